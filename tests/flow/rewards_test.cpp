// The result panels: banking and the next match, the doubling and the reward slap through
// rewarded videos, what happens when no video completes, and completions that arrive late.
#include "flow_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

using adsim::Outcome;
using Rewards = FlowFixture;

struct BankCase {
  bool win;
  int32_t temp, coin, banked;
};

class Banking : public FlowFixture, public ::testing::WithParamInterface<BankCase> {};

TEST_P(Banking, AddsTheRewardReloadsMainAndAsksForAnInterstitial) {
  const BankCase& c = GetParam();
  if (c.win) {
    WinMatch();
  } else {
    LoseMatch();
  }
  OrviaReady("video");
  engine.prefs().SetInt(keys::TempCoin, c.temp);
  engine.prefs().SetInt(keys::Coin, c.coin);
  const Ref<GameController> before(&gc());
  Click(c.win ? "BtnWinNoThanks" : "BtnLoseNoThanks");
  Frames(1);
  // The interstitial went out in the same call; the next match has replaced this one.
  EXPECT_EQ(sim.orvia().shows("video"), 1);
  EXPECT_TRUE(sim.CurrentAdvert().has_value());
  EXPECT_EQ(Pref(keys::Coin), c.banked);
  EXPECT_EQ(Pref(keys::TempCoin), c.temp);  // kept until the next panel overwrites it
  EXPECT_FALSE(before);
  EXPECT_FALSE(gc().PanelWin->activeSelf());
  EXPECT_FALSE(gc().PanelLose->activeSelf());
  EXPECT_EQ(CoinText(), std::to_string(c.banked));
}

INSTANTIATE_TEST_SUITE_P(
    Rewards, Banking,
    ::testing::Values(BankCase{true, 0, 500, 500},  // nothing to bank: still the next match
                      BankCase{false, 0, 0, 0}, BankCase{true, 70, 500, 570},
                      BankCase{false, 25, 10, 35},
                      // Saturates instead of wrapping, either way (an edited save).
                      BankCase{true, kIntMax - 10, kIntMax - 5, kIntMax},
                      BankCase{false, -100, kIntMin + 5, kIntMin}),
    [](const ::testing::TestParamInfo<BankCase>& info) {
      const BankCase& c = info.param;
      return TestName(YesNo(c.win, "Win", "Lose") + "_Temp" + std::to_string(c.temp) + "_Coin" +
                      std::to_string(c.coin));
    });

TEST_F(Rewards, ContinuingShowsTheLoadingCoverAndNothingElseUntilTheNextMatch) {
  WinMatch();
  SceneObject& panel = *gc().PanelWin;
  // The scene is replaced at the start of a later frame: look at the panel in between.
  Obj("BtnWinNoThanks").Require<UiButton>().Click();
  EXPECT_TRUE(panel.transform().GetChild(0).activeSelf());
  for (int i = 1; i < panel.transform().childCount(); ++i) {
    EXPECT_FALSE(panel.transform().GetChild(i).activeSelf()) << i;
  }
  // So the continue control cannot bank twice.
  EXPECT_FALSE(Obj("BtnWinNoThanks").Require<UiButton>().acceptsPointer());
}

TEST_F(Rewards, DoublingTwiceThenBanking) {
  WinMatch();
  engine.prefs().SetInt(keys::TempCoin, 70);
  engine.prefs().SetInt(keys::Coin, 500);
  OrviaReady();
  Frames(1);
  ASSERT_TRUE(Interactable("BtnCoinX2"));
  Click("BtnCoinX2");
  ASSERT_EQ(sim.orvia().shows("rewardedVideo"), 1);
  EndAdvert(Outcome::Watched);
  EXPECT_EQ(Pref(keys::TempCoin), 140);
  EXPECT_EQ(Pref(keys::Coin), 640);
  EXPECT_EQ(WinRewardText(), "140");
  EXPECT_EQ(CoinText(), "640");
  EXPECT_TRUE(gc().PanelWin->activeSelf());  // the panel stays for the player to continue

  // Nothing limits the doublings: each doubles TempCoin again and adds the new amount.
  sim.orvia().SetReady("rewardedVideo", true);
  Frames(1);
  Click("BtnCoinX2");
  EndAdvert(Outcome::Watched);
  EXPECT_EQ(Pref(keys::TempCoin), 280);
  EXPECT_EQ(Pref(keys::Coin), 920);
  EXPECT_EQ(WinRewardText(), "280");

  Click("BtnWinNoThanks");
  EXPECT_EQ(Pref(keys::Coin), 1200);
}

TEST_F(Rewards, DoublingSaturatesAtTheIntRange) {
  WinMatch();
  engine.prefs().SetInt(keys::TempCoin, (1 << 30) + 1);
  engine.prefs().SetInt(keys::Coin, 5);
  OrviaReady();
  gc().CoinX2();
  EndAdvert(Outcome::Watched);
  EXPECT_EQ(Pref(keys::TempCoin), kIntMax);
  EXPECT_EQ(Pref(keys::Coin), kIntMax);
  EXPECT_EQ(WinRewardText(), std::to_string(kIntMax));
}

// No network, no video ready, a video skipped or closed: the completion never runs and the panel
// stays.
enum class NoReward { Offline, NothingReady, Skipped, Closed };

class NoCompletion : public FlowFixture,
                     public ::testing::WithParamInterface<std::tuple<bool, NoReward>> {};

TEST_P(NoCompletion, WithoutAWatchedVideo) {
  const auto [win, why] = GetParam();
  if (win) {
    WinMatch();
  } else {
    LoseMatch();
  }
  engine.prefs().SetInt(keys::TempCoin, 40);
  engine.prefs().SetInt(keys::Coin, 300);
  if (why != NoReward::NothingReady) OrviaReady();
  if (why == NoReward::Offline) SetOnline(false);
  // Called as the control would, whether or not the control is greyed out.
  if (win) {
    gc().CoinX2();
  } else {
    gc().GetOnSlapReward();
  }
  const bool shown = why == NoReward::Skipped || why == NoReward::Closed;
  EXPECT_EQ(sim.CurrentAdvert().has_value(), shown);
  if (shown) EndAdvert(why == NoReward::Skipped ? Outcome::Skipped : Outcome::Closed);
  Run(4);
  EXPECT_EQ(Pref(keys::TempCoin), 40);
  EXPECT_EQ(Pref(keys::Coin), 300);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_TRUE((win ? gc().PanelWin : gc().PanelLose)->activeSelf());
  EXPECT_FALSE(player().PlayerReady);
  // Banking needs no network.
  Click(win ? "BtnWinNoThanks" : "BtnLoseNoThanks");
  EXPECT_EQ(Pref(keys::Coin), 340);
}

// "CoinX2_Skipped": the offer taken and why it paid nothing.
std::string NoCompletionName(const ::testing::TestParamInfo<std::tuple<bool, NoReward>>& info) {
  static constexpr const char* kWhy[] = {"Offline", "NothingReady", "Skipped", "Closed"};
  return YesNo(std::get<0>(info.param), "CoinX2_", "RewardSlap_") +
         kWhy[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Rewards, NoCompletion,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(NoReward::Offline,
                                                              NoReward::NothingReady,
                                                              NoReward::Skipped, NoReward::Closed)),
                         NoCompletionName);

struct AvailabilityCase {
  bool online, admob, orvia, available;
};

class Availability : public FlowFixture, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(Availability, AnswersAndGreysTheOffersOut) {
  const AvailabilityCase& c = GetParam();
  WinMatch();
  if (c.admob) AdmobVideoReady();
  if (c.orvia) OrviaReady();
  SetOnline(c.online);
  EXPECT_EQ(gc().IsRewardedVideoAvailable(), c.available);
  Frames(1);
  EXPECT_EQ(Interactable("BtnCoinX2"), c.available);
  EXPECT_TRUE(Interactable("BtnWinNoThanks"));
  // A greyed-out offer takes no press.
  Click("BtnCoinX2");
  EXPECT_EQ(sim.CurrentAdvert().has_value(), c.available);
}

INSTANTIATE_TEST_SUITE_P(Rewards, Availability,
                         ::testing::Values(AvailabilityCase{true, false, false, false},
                                           AvailabilityCase{true, true, false, true},
                                           AvailabilityCase{true, false, true, true},
                                           AvailabilityCase{true, true, true, true},
                                           // Loaded earlier, offline now.
                                           AvailabilityCase{false, true, true, false}),
                         [](const ::testing::TestParamInfo<AvailabilityCase>& info) {
                           const AvailabilityCase& c = info.param;
                           return YesNo(c.online, "Online", "Offline") +
                                  YesNo(c.admob, "_Admob", "") + YesNo(c.orvia, "_Orvia", "") +
                                  YesNo(!c.admob && !c.orvia, "_NothingReady", "");
                         });

TEST_F(Rewards, PlainRewardedVideoChangesNothing) {
  WinMatch();
  engine.prefs().SetInt(keys::TempCoin, 60);
  engine.prefs().SetInt(keys::Coin, 100);
  for (int i = 0; i < 2; ++i) {
    OrviaReady();
    gc().ShowRewardedVideo();
    EndAdvert(Outcome::Watched);
  }
  EXPECT_EQ(sim.orvia().shows("rewardedVideo"), 2);
  EXPECT_EQ(log->Count("Rewarded ad finished successfully"), 2u);
  EXPECT_EQ(Pref(keys::TempCoin), 60);
  EXPECT_EQ(Pref(keys::Coin), 100);
  EXPECT_EQ(FaultLines(), 0u);
}

const Vec3 kPlayerSidePos(-3.24f, 2.13f, -3.83f);
const Vec3 kPlayerSideRot(16.85f, 37.426f, -1.916f);

bool CameraAt(Engine& e, Vec3 pos, Vec3 rot) {
  const Transform& cam = e.Require("Main Camera").transform();
  return glm::length(cam.localPosition() - pos) < 1e-3f && SameAngles(cam.localEulerAngles(), rot);
}

// Lost, then one more slap through a video, and the duel goes on from there to a win.
TEST_F(Rewards, RewardSlapEndToEnd) {
  for (const bool paused : {false, true}) {
    SCOPED_TRACE(paused ? "completed at time scale 0" : "at normal speed");
    log->Clear();
    LoseMatch();
    const int32_t level = Pref(keys::Level);
    ASSERT_FALSE(CameraAt(engine, kPlayerSidePos, kPlayerSideRot));  // on the opponent's side
    OrviaReady();
    Frames(1);
    ASSERT_TRUE(Interactable("BtnSlapReward"));
    Click("BtnSlapReward");
    if (paused) {
      gc().OpenPenelSetting();
      ASSERT_EQ(engine.time().timeScale, 0.0f);
    }
    EndAdvert(Outcome::Watched);
    // At once: normal speed, the lose panel gone, the gate open, the player back on its feet.
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_FALSE(gc().PanelLose->activeSelf());
    EXPECT_EQ(Pref(keys::TapToSlap), 1);
    EXPECT_EQ(playerAnim().currentState(0), "Idle");
    EXPECT_FALSE(player().PlayerReady);
    EXPECT_FALSE(gc().PowerSlider->activeSelf());
    // 3 s later: the meter, the player's readiness, the opponent braced, the camera coming back.
    Run(2.9);
    EXPECT_FALSE(player().PlayerReady);
    Run(0.2);
    EXPECT_TRUE(player().PlayerReady);
    EXPECT_TRUE(player().SliderFlag);
    EXPECT_TRUE(gc().PowerSlider->activeSelf());
    Frames(1);
    EXPECT_EQ(enemyAnim().currentState(0), "RewardedSlap");
    EXPECT_EQ(playerAnim().currentState(0), "SlapReady");
    Run(2.1);
    EXPECT_TRUE(CameraAt(engine, kPlayerSidePos, kPlayerSideRot));
    // Nothing else was restored: the level, and the player's number still at 0.
    EXPECT_EQ(Pref(keys::Level), level);
    EXPECT_EQ(HealthText(gc().PlayerHealth), "0");

    // An ordinary player turn from here: a slap big enough wins the duel.
    engine.prefs().SetInt(keys::SlapPowerBooster, 100000);
    ASSERT_GT(PlayerSlapLands(100), 0);
    EXPECT_EQ(LinesStartingWith("PlayerWin"), 1u);
    EXPECT_EQ(Pref(keys::Level), level + 1);
    EXPECT_TRUE(RunUntil([&] { return PanelShownAndCounted("PanelWin", "WinReward"); }, 8));
    EXPECT_EQ(FaultLines(), 0u);
  }
}

// The video's report comes after the player has moved on and "Main" was loaded anew.
// Paused and resumed while the win panel is on its way: the gate must stay shut into the next
// match, which waits for TAP TO SLAP like any other.
TEST_F(Rewards, PausingBeforeTheResultPanelLeavesTheNextMatchWaitingForTheStartButton) {
  StartDuel({{keys::SlapPowerBooster, 500}, {keys::Level, 1}, {keys::setter, 1}});
  ASSERT_GT(PlayerSlapLands(100), 0);
  ASSERT_EQ(LinesStartingWith("PlayerWin"), 1u);
  Run(1);  // the panel is 4 s away
  gc().OpenPenelSetting();
  Run(1);
  gc().ClosePenelSetting();
  ASSERT_TRUE(RunUntil([&] { return PanelShownAndCounted("PanelWin", "WinReward"); }, 8));
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  Click("BtnWinNoThanks");
  Frames(2);
  Run(3.1);  // the new match's player is aiming, the start button not pressed
  ASSERT_TRUE(player().PlayerReady);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  ReleaseAt(100);
  EXPECT_LT(FramesUntilLog("Power Bar ", 3), 0) << "slapped through a closed gate";
}

TEST_F(Rewards, LateCompletionsAfterTheMatchIsGone) {
  WinMatch();
  engine.prefs().SetInt(keys::TempCoin, 70);
  engine.prefs().SetInt(keys::Coin, 500);
  OrviaReady();
  gc().CoinX2();
  ASSERT_TRUE(sim.CurrentAdvert());
  gc().WinNoThanks();
  Frames(2);
  ASSERT_EQ(CoinText(), "570");
  EndAdvert(Outcome::Watched);
  // What the player earned is credited, and the new match's coin counter shows it at once; its
  // panels are not touched.
  EXPECT_EQ(Pref(keys::TempCoin), 140);
  EXPECT_EQ(Pref(keys::Coin), 710);
  EXPECT_EQ(CoinText(), "710");
  EXPECT_EQ(WinRewardText(), "0");
  EXPECT_EQ(FaultLines(), 0u);

  // The reward slap of a match that is gone gives the new one nothing.
  log->Clear();
  LoseMatch();
  OrviaReady();
  gc().GetOnSlapReward();
  gc().LoseNoThanks();
  Frames(2);
  engine.time().timeScale = 0.5f;
  EndAdvert(Outcome::Watched);
  // The reward's 3 s are 6 s at half speed; give them more.
  Run(7);
  EXPECT_EQ(engine.time().timeScale, 0.5f);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_FALSE(gc().PowerSlider->activeSelf());
  EXPECT_NE(enemyAnim().currentState(0), "RewardedSlap");
  EXPECT_EQ(FaultLines(), 0u);
}

}  // namespace
}  // namespace slap::testing
