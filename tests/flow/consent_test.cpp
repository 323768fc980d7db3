// The first screen: consent once, then on to "Main" 3 s later with the input gate closed; the
// policy link; the background object that outlives every load; loading a scene by build index.
#include "flow/SceneFlow.h"
#include "flow_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

using Consent = FlowFixture;

int CountBackgrounds(Engine& e) {
  int n = 0;
  for (Component* c : e.ObjectsOfType<bgScript>()) {
    n += !c->object().destroyPending() && c->object().keptAcrossLoads();
  }
  return n;
}

TEST_F(Consent, TheFirstSceneIsTheConsentSceneAndMainComesNext) {
  EXPECT_EQ(engine.SceneName(0), "Consent");
  EXPECT_EQ(engine.SceneName(1), "Main");
}

TEST_F(Consent, FirstLaunchWaitsForAcceptThenMainLoadsThreeSecondsLaterWithTheGateClosed) {
  engine.prefs().SetInt(keys::TapToSlap, 1);  // left open by an earlier run
  engine.LoadSceneNow("Consent");
  Run(20);
  EXPECT_EQ(engine.sceneName(), "Consent");
  ASSERT_TRUE(engine.Find("PanelPolicy"));
  EXPECT_EQ(Pref(keys::acc), 0);
  Click("BtnAccept");  // released in the second of the two frames
  EXPECT_EQ(Pref(keys::acc), 1);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_FALSE(engine.Find("PanelPolicy"));
  const double accepted = engine.time().time - kFrame;
  ASSERT_TRUE(RunUntil([&] { return engine.sceneName() == "Main"; }, 5));
  // Asked for at 3 s, replaced at the start of the next frame.
  EXPECT_NEAR(engine.time().time - accepted, 3.0, 2.5 * kFrame);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  EXPECT_EQ(Pref(keys::acc), 1);
  EXPECT_TRUE(engine.FindObjectOfType<GameController>());
}

struct LaunchCase {
  int32_t acc;
  bool panel;  // shown, waiting for the player
};

class Launches : public FlowFixture, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(Launches, OnlyAGivenConsentSkipsThePanel) {
  const LaunchCase& c = GetParam();
  engine.prefs().SetInt(keys::acc, c.acc);
  engine.prefs().SetInt(keys::TapToSlap, 1);
  engine.LoadSceneNow("Consent");
  Frames(1);
  EXPECT_EQ(engine.Find("PanelPolicy") != nullptr, c.panel);
  Run(2.9);
  EXPECT_EQ(engine.sceneName(), "Consent");
  Run(0.2);
  EXPECT_EQ(engine.sceneName(), c.panel ? "Consent" : "Main");
  EXPECT_EQ(Pref(keys::TapToSlap), c.panel ? 1 : 0);
  EXPECT_EQ(Pref(keys::acc), c.acc);
}

INSTANTIATE_TEST_SUITE_P(Consent, Launches,
                         ::testing::Values(LaunchCase{0, true}, LaunchCase{1, false},
                                           LaunchCase{2, true}, LaunchCase{-1, true}),
                         [](const auto& info) {
                           return TestName("Acc" + std::to_string(info.param.acc));
                         });

TEST_F(Consent, PolicyLinkOpensThroughTheDeviceOnlyAndThePanelStays) {
  engine.LoadSceneNow("Consent");
  Frames(1);
  auto& splash = engine.RequireObjectOfType<SplashManager>();
  EXPECT_EQ(splash.policyLink.rfind("https://", 0), 0u);
  Click("BtnPolicy");
  EXPECT_EQ(engine.device().openedUrls(), std::vector<std::string>{splash.policyLink});
  EXPECT_TRUE(engine.Find("PanelPolicy"));
  // Whatever else a scene put there goes nowhere.
  for (const char* link :
       {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "; rm -rf ~", ""}) {
    splash.policyLink = link;
    Click("BtnPolicy");
  }
  EXPECT_EQ(engine.device().openedUrls().size(), 1u);
  EXPECT_EQ(log->Count("Refused to open address \"file:///etc/passwd\": only http and https "
                       "addresses are opened"),
            1u);
  EXPECT_EQ(engine.sceneName(), "Consent");
  EXPECT_EQ(Pref(keys::acc), 0);
}

TEST_F(Consent, OneBackgroundObjectLastsTheWholeRun) {
  engine.prefs().SetInt(keys::acc, 1);
  engine.LoadSceneNow("Consent");
  ASSERT_TRUE(RunUntil([&] { return engine.sceneName() == "Main"; }, 5));
  EXPECT_EQ(CountBackgrounds(engine), 1);
  SceneObject* background = engine.Find("Background");
  ASSERT_TRUE(background);
  // Match after match, the same one.
  for (int i = 0; i < 3; ++i) {
    gc().LoseNoThanks();
    Frames(2);
    EXPECT_EQ(CountBackgrounds(engine), 1);
    EXPECT_EQ(engine.Find("Background"), background);
  }
  // It does not look for an earlier copy: loading the consent scene again keeps a second one.
  engine.LoadSceneNow("Consent");
  Frames(1);
  EXPECT_EQ(CountBackgrounds(engine), 2);
}

TEST_F(Consent, DemoLoadsASceneByBuildIndexAtTheEndOfTheFrame) {
  engine.RegisterScene("Launcher", [](Engine& e) {
    SceneObject& canvas = e.CreateObject("Canvas");
    canvas.AddComponent<UiRect>().size = {kCanvasWidth, kCanvasHeight};
    SceneObject& button = e.CreateObject("BtnMain", &canvas);
    button.AddComponent<UiRect>().size = {300, 120};
    SceneObject& demo = e.CreateObject("Demo");
    demo.AddComponent<Demo>();
    demo.AddComponent<GameManager>();
    demo.AddComponent<LevelManager>();
    button.AddComponent<UiButton>().AddListener(
        [ref = Ref<SceneObject>(&demo)] { SendOperation(*ref, "LoadScene", 1); });
  });
  engine.LoadSceneNow("Launcher");
  Frames(1);
  input.Tap(now(), {540, 960});
  Frames(1);
  EXPECT_EQ(engine.sceneName(), "Launcher");
  Frames(1);  // released here: the handler runs, the scene is replaced as this frame ends
  EXPECT_EQ(engine.sceneName(), "Main");
  EXPECT_EQ(engine.sceneBuildIndex(), 1);
}

}  // namespace
}  // namespace slap::testing
