// The match scene's outgoing controls and its presentation bindings: NO ADS, RATE US and the
// three links on the settings panel, a press on a control that is not a slap, and what the
// effects service and the idle effects do on the real "Main".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "effects/ButtonEffect.h"
#include "effects/Helper.h"
#include "effects/Rotstion.h"
#include "effects/ScaleBtnEffect.h"
#include "flow/flow_fixture.h"
#include "scenes/MainSceneUi.h"

namespace slap::testing {
namespace {

class Links : public FlowFixture {};

TEST_F(Links, NoAdsTwiceRemovesTheBannerForGoodButNotTheRewardedVideos) {
  Load();
  Frames(2);
  auto banner = Simulated(AdmobAdsController::Instance().bannerView);
  ASSERT_TRUE(banner);
  banner->CompleteLoad();
  Frames(1);
  Click("BtnAds");
  Click("BtnAds");  // the banner is already gone: asking again does no harm
  EXPECT_EQ(Pref(keys::RemoveAds), 1);
  EXPECT_TRUE(banner->destroyed());
  EXPECT_EQ(sim.admob().liveBanners(), 0);
  EXPECT_EQ(FaultLines(), 0u);

  // The next match: NO ADS folded to nothing, no banner asked for, videos still on offer.
  engine.LoadSceneNow("Main");
  Frames(2);
  EXPECT_EQ(Obj("BtnAds").transform().localScale(), Vec3(0, 0, 0));
  EXPECT_EQ(sim.admob().liveBanners(), 0);
  EXPECT_EQ(Simulated(AdmobAdsController::Instance().bannerView), banner);
  OrviaReady();
  EXPECT_TRUE(gc().IsRewardedVideoAvailable());
  AdsManager::ShowRewardedVideo(RewardedVideoAdPriority::Orvia, [] {});
  EXPECT_TRUE(sim.CurrentAdvert().has_value());
}

TEST_F(Links, SettingsPanelRatesAndOpensTheThreeLinks) {
  Load();
  Frames(1);
  Click("BtnSetting");
  const Helper& service = Obj("Helper").Require<Helper>();
  log->Clear();
  for (const char* button : {"BtnRateUs", "BtnPolicyLink", "BtnMoreGames", "BtnRateLink"}) {
    Click(button);
  }
  const std::string own =
      std::string(Device::kStoreAddress) + "/store/apps/details?id=" + engine.device().identifier();
  EXPECT_EQ(
      engine.device().openedUrls(),
      (std::vector<std::string>{own, service.PolicyLink, service.MoreGameLink, service.RateLink}));
  EXPECT_EQ(log->Lines(), (std::vector<std::string>{
                              "_QV Privacy Policy Link {" + service.PolicyLink + "}",
                              "_QV More Games Link {" + service.MoreGameLink + "}",
                              "_QV More Games Link {" + service.RateLink + "}",
                          }));
  // RATE US follows the identifier the device reports.
  engine.device().SetIdentifier("org.example.other");
  Click("BtnRateUs");
  EXPECT_EQ(engine.device().openedUrls().back(),
            std::string(Device::kStoreAddress) + "/store/apps/details?id=org.example.other");
  EXPECT_TRUE(Obj("Setting").activeSelf()) << "a link closed the panel";
}

TEST_F(Links, AReleaseOnAControlDuringTheMeterIsNotASlap) {
  StartDuel();
  ASSERT_TRUE(player().SliderFlag);
  Click("BtnAds");
  EXPECT_EQ(Pref(keys::RemoveAds), 1) << "the control took the press";
  EXPECT_TRUE(player().PlayerReady) << "and the release slapped too";
  EXPECT_TRUE(player().SliderFlag);
  // Pressed on the control, released beside it: still the control's press, still no slap.
  const Vec2 onIt = Obj("BtnAds").Require<UiRect>().canvasRect().center();
  input.Down(now(), onIt);
  input.Up(now() + 0.1, {540, 960});
  Run(0.3);
  EXPECT_TRUE(player().PlayerReady);
  // A press on the open screen slaps as before.
  input.Tap(now(), {540, 960});
  Frames(2);
  EXPECT_FALSE(player().PlayerReady);
}

TEST_F(Links, IdleEffectsAndTheShieldOnThePreMatchScreen) {
  Load();
  EXPECT_NE(Obj("BtnTabToPlay").GetComponent<ButtonEffect>(), nullptr);
  EXPECT_NE(Obj("LevelText").GetComponent<Rotstion>(), nullptr);
  EXPECT_EQ(engine.Find("BtnShieldAd"), nullptr) << "a control that offers nothing is hidden";
  EXPECT_EQ(Helper::Instance(), &Obj("Helper").Require<Helper>());
  Frames(10);
  const float z = Obj("BtnTabToPlay").transform().localEulerAngles().z;
  Frames(5);
  EXPECT_NE(Obj("BtnTabToPlay").transform().localEulerAngles().z, z) << "not wobbling";
  // The start button still folds away, wobble or not, and the duel starts as before.
  Click("BtnTabToPlay");
  Run(1.2);
  EXPECT_EQ(Obj("BtnTabToPlay").transform().localScale().y, 0);
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
}

TEST_F(Links, WinPanelComesInThroughTheService) {
  WinMatch();
  Run(1.5);
  SceneObject& title = Obj("WinTitle");
  EXPECT_FLOAT_EQ(title.transform().localPosition().y, 0);
  EXPECT_EQ(Obj("WinReward").transform().localScale(), Vec3(1, 1, 0));
  EXPECT_GE(Obj("PanelThud").Require<AudioSource>().playSerial(), 1u);
  EXPECT_NE(Obj("BtnCoinX2").GetComponent<ScaleBtnEffect>(), nullptr);
  EXPECT_EQ(FaultLines(), 0u);
}

TEST_F(Links, LosePanelStartsItsOfferPulsingLate) {
  LoseMatch();
  EXPECT_EQ(Obj("BtnSlapReward").GetComponent<ScaleBtnEffect>(), nullptr);
  Run(1.5);
  EXPECT_NE(Obj("BtnSlapReward").GetComponent<ScaleBtnEffect>(), nullptr);
  EXPECT_FLOAT_EQ(Obj("LoseTitle").transform().localPosition().y, 0);
  EXPECT_EQ(FaultLines(), 0u);
}

TEST_F(Links, AWrongOperationInABindingStopsTheSceneBuild) {
  engine.RegisterScene("Broken", [](Engine& e) {
    SceneObject& target = e.CreateObject("Target");
    target.AddComponent<Helper>();
    SceneObject& button = ui::Button(e, "Btn", nullptr, {}, Color{1, 1, 1, 1}, "GO", 30);
    ui::Bind(button, target, "CallBackPolicyLink");
    ui::Bind(button, target, "MoveObjectY", {std::string("Target"), 1.0f, 1.0f});  // one short
    e.CreateObject("AfterTheMistake");
  });
  engine.LoadSceneNow("Broken");
  EXPECT_EQ(engine.Find("AfterTheMistake"), nullptr);
  bool reported = false;
  for (const std::string& l : log->Lines()) {
    reported |= l.find(
                    "operation \"MoveObjectY\" taking (a string, a float, a float) on "
                    "\"Target\"") != std::string::npos;
  }
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace slap::testing
