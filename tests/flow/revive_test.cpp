// The revive offer: its countdown, accepting (which freezes every duration tween in the game but
// no looped one), declining, opening it twice, and when a video counts as available.
#include "flow_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

using adsim::Outcome;

class Revive : public FlowFixture {
 protected:
  void SetUp() override {
    Load();
    Frames(1);
  }
  ReviveOfferwall& offer() { return engine.RequireObjectOfType<ReviveOfferwall>(); }
  bool Shown() { return Obj("PanelRevive").activeSelf(); }
  std::string Seconds() { return Text("ReviveSeconds"); }
  float Bar() { return Obj("ReviveBar").Require<UiImage>().fillAmount(); }
};

TEST_F(Revive, CountsDownFromFiveOncePerSecondAndClosesAtFive) {
  offer().ShowOfferwall();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Bar(), 1.0f);
  // Each shown number with the time it first appeared.
  std::vector<std::pair<std::string, double>> shown;
  const double opened = engine.time().time;
  while (Shown() && engine.time().time - opened < 6) {
    Frames(1);
    if (shown.empty() || shown.back().first != Seconds()) {
      shown.emplace_back(Seconds(), engine.time().time - opened);
    }
  }
  ASSERT_EQ(shown.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(shown[i].first, std::to_string(5 - i));
    EXPECT_NEAR(shown[i].second, i == 0 ? kFrame : i, 1.5 * kFrame) << i;
  }
  EXPECT_FALSE(Shown());
  EXPECT_NEAR(engine.time().time - opened, 5.0, 1.5 * kFrame);
  EXPECT_EQ(Bar(), 0.0f);
}

TEST_F(Revive, TheLosePanelOpensItAndItIsDrawnOverThePanel) {
  LoseMatch();
  Click("BtnRevive");
  EXPECT_TRUE(Shown());
  Click("BtnReviveCancel");
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(gc().PanelLose->activeSelf());
}

TEST_F(Revive, AcceptingFreezesEveryDurationTweenButNoLoopedOne) {
  for (const bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    Load();
    Frames(1);
    SetOnline(true);
    AdmobVideoReady();
    offer().ShowOfferwall();
    Run(1.5);
    // A camera move and an effect scale under way, and an idle spin.
    enemy();  // nothing to do with the offer; the match goes on beneath it
    Tweens& tweens = engine.System<Tweens>();
    const size_t idle = tweens.loopedCount();  // the scene's own idle effects
    SceneObject& camera = engine.Require("Main Camera");
    tweens.MoveLocal(camera, Vec3(9, 9, 9), 2);
    SceneObject& label = Obj("TextGood");
    tweens.ScaleY(label, 1, 2);
    SceneObject& spinner = Obj("BtnTabToPlay");
    RotateToArgs spin;
    spin.z = 180;
    spin.duration = 0.7f;
    spin.loop = LoopMode::Restart;
    tweens.RotateTo(spinner, spin);
    Run(0.5);
    SetOnline(online);
    Frames(1);
    ASSERT_EQ(Interactable("BtnReviveAccept"), online);
    offer().ShowRewardedVideo();  // what the control calls
    const Vec3 cameraAt = camera.transform().localPosition();
    const float labelAt = label.transform().localScale().y;
    const float bar = Bar();
    const std::string seconds = Seconds();
    const float angle = spinner.transform().localEulerAngles().z;
    Run(6);
    EXPECT_EQ(tweens.durationCount(), 0u);
    EXPECT_EQ(camera.transform().localPosition(), cameraAt);
    EXPECT_EQ(label.transform().localScale().y, labelAt);
    EXPECT_EQ(Bar(), bar);
    EXPECT_EQ(Seconds(), seconds);
    EXPECT_EQ(seconds, "3");  // 2 s in
    EXPECT_TRUE(Shown());     // the countdown's end never comes
    EXPECT_EQ(tweens.loopedCount(), idle + 1);
    EXPECT_NE(spinner.transform().localEulerAngles().z, angle);
    // AdMob first; the video's reward is the panel closing. Offline nothing was shown.
    EXPECT_EQ(sim.CurrentAdvert().has_value(), online);
    if (online) {
      EXPECT_EQ(sim.CurrentAdvert()->network, adsim::Network::Admob);
      EndAdvert(Outcome::Watched);
      EXPECT_FALSE(Shown());
    }
  }
}

TEST_F(Revive, ASkippedVideoLeavesThePanelOpen) {
  AdmobVideoReady();
  offer().ShowOfferwall();
  Click("BtnReviveAccept");
  EndAdvert(Outcome::Skipped);
  Run(6);
  EXPECT_TRUE(Shown());
}

TEST_F(Revive, DecliningThenWaiting) {
  offer().ShowOfferwall();
  Run(1);
  Click("BtnReviveCancel");
  EXPECT_FALSE(Shown());
  // The countdown goes on behind the hidden panel and ends without showing anything.
  Run(2);
  EXPECT_EQ(Seconds(), "2");
  Run(2.5);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Seconds(), "0");
  EXPECT_EQ(engine.System<Tweens>().durationCount(), 0u);
}

TEST_F(Revive, OpeningTwiceTheFirstCountdownClosesThePanel) {
  offer().ShowOfferwall();
  Run(2);
  offer().ShowOfferwall();
  EXPECT_EQ(Bar(), 1.0f);
  Run(2.9);
  EXPECT_TRUE(Shown());
  Run(0.2);
  EXPECT_FALSE(Shown());      // 5 s after the first opening
  EXPECT_EQ(Seconds(), "2");  // the second countdown, 3 s in, still counting
  Run(2);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(Seconds(), "0");
}

struct ReviveAvailability {
  bool online, admob, orvia, applovinInterstitial, available;
};

class ReviveAvailable : public Revive, public ::testing::WithParamInterface<ReviveAvailability> {};

TEST_P(ReviveAvailable, CountsAnyOfThreeNetworks) {
  const ReviveAvailability& c = GetParam();
  if (c.admob) AdmobVideoReady();
  if (c.orvia) OrviaReady();
  if (c.applovinInterstitial) {
    Run(1.1);  // AppLovin asks for its interstitial a second after start
    sim.applovin().CompleteInterstitialLoad(true);
  }
  SetOnline(c.online);
  EXPECT_EQ(offer().IsRewardedVideoAvailable(), c.available);
  offer().ShowOfferwall();
  EXPECT_EQ(Interactable("BtnReviveAccept"), c.available);  // as soon as the panel is up
}

INSTANTIATE_TEST_SUITE_P(Revive, ReviveAvailable,
                         ::testing::Values(ReviveAvailability{true, false, false, false, false},
                                           ReviveAvailability{true, true, false, false, true},
                                           ReviveAvailability{true, false, true, false, true},
                                           // Although accepting never asks AppLovin.
                                           ReviveAvailability{true, false, false, true, true},
                                           ReviveAvailability{false, true, true, true, false}),
                         [](const ::testing::TestParamInfo<ReviveAvailability>& info) {
                           const ReviveAvailability& c = info.param;
                           return YesNo(c.online, "Online", "Offline") +
                                  YesNo(c.admob, "_Admob", "") + YesNo(c.orvia, "_Orvia", "") +
                                  YesNo(c.applovinInterstitial, "_Applovin", "") +
                                  YesNo(!c.admob && !c.orvia && !c.applovinInterstitial,
                                        "_NothingReady", "");
                         });

}  // namespace
}  // namespace slap::testing
