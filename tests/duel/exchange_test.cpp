// Slaps landing: damage on both sides, the turn passing back and forth with the camera, and the
// two ways a duel ends.
#include "duel_fixture.h"

namespace slap::testing {
namespace {

using Exchange = DuelFixture;

const Vec3 kEnemySidePos(2.43f, 2.13f, -3.83f);
const Vec3 kEnemySideRot(16.85f, -30.2f, -1.916f);
const Vec3 kPlayerSidePos(-3.24f, 2.13f, -3.83f);
const Vec3 kPlayerSideRot(16.85f, 37.426f, -1.916f);

bool CameraAt(Engine& e, Vec3 pos, Vec3 rot) {
  const Transform& cam = e.Require("Main Camera").transform();
  return glm::length(cam.localPosition() - pos) < 1e-3f && SameAngles(cam.localEulerAngles(), rot);
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

int Suffix(const std::string& state, const char* prefix) {
  return StartsWith(state, prefix) ? std::stoi(state.substr(std::string(prefix).size())) : -1;
}

TEST_F(Exchange, NonLethalExchangeEndToEnd) {
  StartDuel();
  EXPECT_EQ(LinesStartingWith("LPCd"), 0u);  // the opponent received the first hand-over
  EXPECT_EQ(enemyAnim().currentState(0), "GetSlap");
  EXPECT_TRUE(CameraAt(engine, kPlayerSidePos, kPlayerSideRot));

  // The player's slap lands: 60 on the meter is 30 power.
  ASSERT_GT(PlayerSlapLands(60), 0);
  EXPECT_EQ(log->Lines().back(), "LPCd");
  EXPECT_EQ(log->Count("Power Bar 0.3"), 1u);
  EXPECT_EQ(HealthText(gc().EnemyHealth), "70");
  EXPECT_NEAR(HealthFill(gc().EnemyHealth), 0.7f, 1e-5f);
  EXPECT_EQ(HealthText(gc().PlayerHealth), "100");
  EXPECT_TRUE(gc().myTurn);  // the player's hand-over: now to receive
  EXPECT_FALSE(player().PlayerReady);
  EXPECT_FALSE(gc().PowerSlider->activeSelf());
  EXPECT_EQ(slider().value(), 0.0f);
  EXPECT_EQ(gc().TextHandle->Require<UiText>().text, "");
  EXPECT_TRUE(engine.Require("p_hit1").Require<ParticleEffect>().isPlaying() ||
              engine.Require("p_hit2").Require<ParticleEffect>().isPlaying());
  Frames(1);
  const int reaction = Suffix(enemyAnim().currentState(0), "Reaction");
  EXPECT_TRUE(reaction >= 1 && reaction <= 6) << enemyAnim().currentState(0);
  EXPECT_TRUE(StartsWith(playerAnim().currentState(0), "Slap"));  // follow-through first

  // The camera waits a second, then swings to the opponent's side within the next.
  Run(0.98);
  EXPECT_TRUE(CameraAt(engine, kPlayerSidePos, kPlayerSideRot));
  Run(0.5);
  EXPECT_EQ(enemyAnim().currentState(0), "SlapReady");  // after the reaction
  Run(0.55);
  EXPECT_TRUE(CameraAt(engine, kEnemySidePos, kEnemySideRot));
  Run(0.35);
  EXPECT_EQ(playerAnim().currentState(0), "GetSlap");  // after "Sad"
  EXPECT_EQ(LinesStartingWith("Enemy power -"), 0u);   // the opponent waits at least 2 s

  // The opponent's slap lands.
  const int power = OpponentSlapLands();
  ASSERT_GE(power, 15);
  ASSERT_LE(power, 24);
  EXPECT_EQ(log->Lines().back(), "EnemyWinelse");
  EXPECT_EQ(HealthText(gc().PlayerHealth), std::to_string(100 - power));
  EXPECT_NEAR(HealthFill(gc().PlayerHealth), 1.0f - power / 100.0f, 1e-5f);
  EXPECT_TRUE(gc().PowerSlider->activeSelf());
  EXPECT_EQ(slider().value(), 0.0f);
  EXPECT_EQ(gc().TextHandle->Require<UiText>().text, "");
  EXPECT_EQ(Pref(keys::Slider), 1);  // rising from 0
  EXPECT_TRUE(player().PlayerReady);
  EXPECT_TRUE(player().SliderFlag);
  EXPECT_FALSE(gc().myTurn);
  Frames(1);
  const int hit = Suffix(playerAnim().currentState(0), "Reaction");
  EXPECT_TRUE(hit >= 1 && hit <= 18) << playerAnim().currentState(0);
  EXPECT_TRUE(StartsWith(enemyAnim().currentState(0), "Slap"));
  Run(0.2);
  EXPECT_GT(slider().value(), 0.0f);
  const float rising = slider().value();
  Run(0.1);
  EXPECT_GT(slider().value(), rising);
  Run(2.3);
  EXPECT_TRUE(CameraAt(engine, kPlayerSidePos, kPlayerSideRot));
  EXPECT_EQ(playerAnim().currentState(0), "SlapReady");
  EXPECT_EQ(enemyAnim().currentState(0), "GetSlap");
  EXPECT_EQ(LinesStartingWith("LPCd"), 1u);  // exactly one slap each
  EXPECT_FALSE(log->Contains("Missing object"));
  EXPECT_FALSE(log->Contains("not found"));
}

TEST_F(Exchange, PlayerCanSlapAgainAtOnceAfterBeingHit) {
  StartDuel();
  ASSERT_GT(PlayerSlapLands(60), 0);
  ASSERT_GT(OpponentSlapLands(), 0);
  ASSERT_GT(PlayerSlapLands(100), 0);  // 50 more
  EXPECT_EQ(HealthText(gc().EnemyHealth), "20");
  EXPECT_NEAR(HealthFill(gc().EnemyHealth), 0.2f, 1e-5f);
}

TEST_F(Exchange, LethalOrNotAtTheBoundary) {
  struct Case {
    const char* health;
    float meter;
    const char* after;
    bool kills;
  };
  const Case cases[] = {{"30", 60, "0", true},     // equal to the health left
                        {"31", 60, "1", false},    // one short
                        {"20", 60, "0", true},     // overkill shows 0, never negative
                        {"100", 0, "100", false},  // power 0 on a living opponent
                        {"0", 0, "0", true}};      // nothing left, nothing needed
  for (const Case& c : cases) {
    SCOPED_TRACE(c.health);
    StartDuel({{keys::Level, 1}});
    gc().EnemyHealth->transform().GetChild(0).Require<UiText>().text = c.health;
    ASSERT_GT(PlayerSlapLands(c.meter), 0);
    Frames(1);
    EXPECT_EQ(HealthText(gc().EnemyHealth), c.after);
    EXPECT_EQ(log->Count("PlayerWin"), c.kills ? 1u : 0u);
    if (c.kills) {
      EXPECT_EQ(enemyAnim().currentState(0), "Die");
    } else {
      EXPECT_GT(Suffix(enemyAnim().currentState(0), "Reaction"), 0);
    }
    EXPECT_EQ(Pref(keys::Level), c.kills ? 2 : 1);
    log->Clear();
  }
}

TEST_F(Exchange, PlayerWinsOpensTheWinPanelFourSecondsLater) {
  StartDuel();
  gc().EnemyHealth->transform().GetChild(0).Require<UiText>().text = "20";
  ASSERT_GT(PlayerSlapLands(60), 0);
  // At the landing: the level is up, the gate shut, the reward stored, the panel still closed.
  EXPECT_EQ(LinesStarting("PlayerWin").size(), 1u);
  EXPECT_EQ(HealthText(gc().EnemyHealth), "0");
  EXPECT_NEAR(HealthFill(gc().EnemyHealth), 0.7f, 1e-5f);  // lowered by the share, not zeroed
  EXPECT_EQ(Pref(keys::Level), 2);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  const int32_t reward = Pref(keys::TempCoin);
  EXPECT_GE(reward, 50);
  EXPECT_LE(reward, 99);
  EXPECT_EQ(enemyAnim().currentState(0), "Die");
  EXPECT_FALSE(gc().PanelWin->activeSelf());
  EXPECT_TRUE(engine.Require("p1").Require<ParticleEffect>().isPlaying());
  EXPECT_FALSE(engine.Require("p5").Require<ParticleEffect>().isPlaying());
  const bool cheering = engine.Require("cheer1").Require<AudioSource>().isPlaying() ||
                        engine.Require("cheer2").Require<AudioSource>().isPlaying() ||
                        engine.Require("cheer3").Require<AudioSource>().isPlaying();
  EXPECT_TRUE(cheering);

  Run(0.45);  // the confetti cascade ends with p5 at 0.4 s
  EXPECT_TRUE(engine.Require("p5").Require<ParticleEffect>().isPlaying());
  EXPECT_TRUE(engine.Require("p5").transform().GetChild(0).Require<ParticleEffect>().isPlaying());
  Run(1.45);  // 1.9 s: the opponent has slid to where it lies (by 1.8 s)
  const Vec3 lies = gc().Enemy->transform().localPosition();
  EXPECT_LT(glm::length(lies - Vec3(1.37f, -1.6569f, 0.228f)), 1e-4f);
  EXPECT_TRUE(StartsWith(playerAnim().currentState(0), "Victory"));

  Frames(240 - 27 - 87 - 1);  // one frame before 4 s
  EXPECT_FALSE(gc().PanelWin->activeSelf());
  Frames(1);
  EXPECT_TRUE(gc().PanelWin->activeSelf());
  EXPECT_EQ(log->Count("11111111111111 counter " + std::to_string(reward)), 1u);
  EXPECT_TRUE(engine.Require("coin").Require<AudioSource>().isPlaying());
  // One step a frame: 1, 2, ... ending exactly on the stored reward.
  int last = 0;
  for (int i = 1; i <= reward; ++i) {
    Frames(1);
    const int shown = std::stoi(gc().WinReward->Require<UiText>().text);
    EXPECT_EQ(shown, last + 1);
    last = shown;
  }
  EXPECT_EQ(gc().WinReward->Require<UiText>().text, std::to_string(reward));
  EXPECT_FALSE(engine.Require("coin").Require<AudioSource>().isPlaying());
  Run(3);
  EXPECT_EQ(gc().WinReward->Require<UiText>().text, std::to_string(reward));
  EXPECT_EQ(log->Count("11111111111111"), static_cast<size_t>(reward));
  // Nothing reacts to the pointer any more.
  TapNow();
  Run(1);
  EXPECT_EQ(LinesStartingWith("Power Bar "), 1u);
  EXPECT_FALSE(log->Contains("Missing object"));
}

TEST_F(Exchange, OpponentWinsOpensTheLosePanelTwoSecondsLater) {
  StartDuel();
  ASSERT_GT(PlayerSlapLands(60), 0);
  gc().PlayerHealth->transform().GetChild(0).Require<UiText>().text = "1";
  const int power = OpponentSlapLands();
  ASSERT_GT(power, 0);
  EXPECT_EQ(log->Lines().back(), "EnemyWin");
  EXPECT_EQ(HealthText(gc().PlayerHealth), "0");
  EXPECT_NEAR(HealthFill(gc().PlayerHealth), 1.0f - power / 100.0f, 1e-5f);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_EQ(Pref(keys::Level), 1);
  const int32_t reward = Pref(keys::TempCoin);
  EXPECT_GE(reward, 10);
  EXPECT_LE(reward, 29);
  EXPECT_FALSE(gc().PowerSlider->activeSelf());  // stays hidden: no turn comes back
  Frames(119);
  EXPECT_EQ(playerAnim().currentState(0), "Die");
  EXPECT_FALSE(gc().PanelLose->activeSelf());
  Frames(1);
  EXPECT_TRUE(gc().PanelLose->activeSelf());
  EXPECT_TRUE(engine.Require("coin").Require<AudioSource>().isPlaying());
  Frames(reward);
  EXPECT_EQ(gc().LoseReward->Require<UiText>().text, std::to_string(reward));
  EXPECT_FALSE(engine.Require("coin").Require<AudioSource>().isPlaying());
  Run(1);
  EXPECT_TRUE(StartsWith(enemyAnim().currentState(0), "Victory"));
  EXPECT_EQ(playerAnim().currentState(0), "Die");
}

TEST_F(Exchange, OpponentPowerGrowsWithTheLevel) {
  struct Case {
    int32_t level;
    int lo, hi;
  };
  const Case cases[] = {{1, 15, 24}, {2, 20, 29},  {3, 25, 34},   {4, 30, 39},
                        {5, 45, 64}, {10, 70, 89}, {37, 205, 224}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    StartDuel({{keys::setter, 1}, {keys::Level, c.level}});
    gc().PlayerHealth->transform().GetChild(0).Require<UiText>().text = "2000000000";
    log->Clear();
    std::set<int> seen;
    for (int i = 0; i < 600; ++i) enemy().CheckEnemyWin();
    for (const auto& line : LinesStarting("Enemy power -")) seen.insert(std::stoi(line.substr(13)));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(*seen.begin(), c.lo);
    EXPECT_EQ(*seen.rbegin(), c.hi);
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1);
  }
}

TEST_F(Exchange, SlapLightBlinksFiveTimesAndEndsLit) {
  StartDuel();
  gc().PlayerHealth->transform().GetChild(0).Require<UiText>().text = "100000";
  Light& light = engine.Require("SLAPLIGHT").Require<Light>();
  // Twice in a row: the count is back at 0 after each sequence.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(light.enabled());
    enemy().OnSlapHit();
    int offs = 0;
    bool was = light.enabled();
    for (int f = 0; f < 45; ++f) {
      Frames(1);
      if (was && !light.enabled()) ++offs;
      was = light.enabled();
      if (f == 30) {
        EXPECT_EQ(offs, 5);  // all five within 0.5 s
      }
    }
    EXPECT_EQ(offs, 5);
    EXPECT_TRUE(light.enabled());
  }
}

TEST_F(Exchange, QuickFirstSlapStillGivesTheOpponentOneSlap) {
  // The player lands a slap before the opponent's own first hand-over (3 s after the start).
  Load();
  Frames(1);
  Click("BtnTabToPlay");
  Run(1.55);
  ASSERT_TRUE(player().PlayerReady);
  ASSERT_GT(PlayerSlapLands(60), 0);
  ASSERT_LT(engine.time().time, 3.0);
  EXPECT_EQ(LinesStartingWith("LPCd"), 1u);
  Run(8);
  EXPECT_EQ(LinesStartingWith("LPCd"), 1u);
  EXPECT_EQ(LinesStartingWith("Enemy power -"), 1u);
  EXPECT_TRUE(player().PlayerReady);
}

}  // namespace
}  // namespace slap::testing
