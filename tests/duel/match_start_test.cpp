// The start button and the settings panel: when the player's input counts, and the whole game
// standing still while the settings are open.
#include "duel_fixture.h"

namespace slap::testing {
namespace {

using MatchStart = DuelFixture;

TEST_F(MatchStart, StartButtonShowsTheMeterFoldsThePreMatchControlsAndOpensTheGate) {
  Load();
  Frames(1);
  ASSERT_FALSE(gc().PowerSlider->activeSelf());
  Click("BtnTabToPlay");
  EXPECT_EQ(log->Count("SLAP"), 1u);
  EXPECT_TRUE(gc().PowerSlider->activeSelf());
  EXPECT_EQ(slider().value(), 0.0f);
  // The gate opens 0.5 s after the click, not before.
  Frames(28);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  Frames(2);
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
  // Button at 0.6 s, booster panel at 0.8 s, shield at 1.0 s: each folded flat on its own axis.
  Run(0.6);
  EXPECT_EQ(gc().BtnTabToPlay->transform().localScale(), Vec3(1, 0, 1));
  EXPECT_EQ(gc().PanelBooster->transform().localScale(), Vec3(1, 0, 1));
  EXPECT_EQ(gc().BtnShieldAd->transform().localScale(), Vec3(0, 1, 1));
}

TEST_F(MatchStart, ControlsFoldAwayOneAfterAnother) {
  Load();
  Frames(1);
  Click("BtnTabToPlay");  // the handler ran in the second of these frames
  auto y = [&](Ref<SceneObject>& o) { return o->transform().localScale().y; };
  Run(0.45);  // 0.45 s: the button is halfway, linearly
  EXPECT_NEAR(y(gc().BtnTabToPlay), 0.5f, 0.06f);
  EXPECT_EQ(y(gc().PanelBooster), 1.0f);
  EXPECT_EQ(gc().BtnShieldAd->transform().localScale().x, 1.0f);
  Run(0.2);  // 0.65 s: the panel is halfway
  EXPECT_EQ(y(gc().BtnTabToPlay), 0.0f);
  EXPECT_NEAR(y(gc().PanelBooster), 0.5f, 0.06f);
  Run(0.2);  // 0.85 s: the shield is halfway
  EXPECT_NEAR(gc().BtnShieldAd->transform().localScale().x, 0.5f, 0.06f);
  // Once folded, the start button takes no more presses.
  Run(1);
  Click("BtnTabToPlay");
  EXPECT_EQ(log->Count("SLAP"), 1u);
}

TEST_F(MatchStart, PressingStartTwiceEndsTheSame) {
  Load();
  Frames(1);
  Click("BtnTabToPlay");
  Frames(4);
  Click("BtnTabToPlay");
  EXPECT_EQ(log->Count("SLAP"), 2u);
  Run(2);
  EXPECT_TRUE(gc().PowerSlider->activeSelf());
  EXPECT_EQ(gc().BtnTabToPlay->transform().localScale(), Vec3(1, 0, 1));
  EXPECT_EQ(gc().PanelBooster->transform().localScale(), Vec3(1, 0, 1));
  EXPECT_EQ(gc().BtnShieldAd->transform().localScale(), Vec3(0, 1, 1));
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
}

TEST_F(MatchStart, OpenSettingsFreezesEveryWaitAndTweenAndShutsTheGate) {
  StartDuel();
  ASSERT_GT(PlayerSlapLands(60), 0);
  Run(1.2);
  gc().BarText("TextBad");
  Run(0.1);  // the camera is on its way, the label popping up, the opponent preparing its slap
  Click("BtnSetting");
  EXPECT_TRUE(gc().Setting->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  Frames(1);
  const Vec3 camera = engine.Require("Main Camera").transform().localPosition();
  const float label = Obj("TextBad").transform().localScale().y;
  ASSERT_GT(label, 0.0f);
  ASSERT_LT(label, 1.0f);
  const std::string pose = enemyAnim().currentState(0);
  const float clip = enemyAnim().clipTime(0);
  const double gameTime = engine.time().time;
  Run(12);  // longer than any wait of the duel
  EXPECT_EQ(engine.Require("Main Camera").transform().localPosition(), camera);
  EXPECT_EQ(Obj("TextBad").transform().localScale().y, label);
  EXPECT_EQ(enemyAnim().currentState(0), pose);
  EXPECT_EQ(enemyAnim().clipTime(0), clip);
  EXPECT_EQ(engine.time().time, gameTime);
  EXPECT_EQ(LinesStartingWith("Enemy power -"), 0u);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);

  // Closing: normal speed at once, the gate 0.5 s later, and the duel goes on where it stood.
  Click("BtnSettingClose");
  EXPECT_FALSE(gc().Setting->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  Frames(28);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  Frames(2);
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
  EXPECT_NE(engine.Require("Main Camera").transform().localPosition(), camera);
  EXPECT_GT(OpponentSlapLands(), 0);
}

TEST_F(MatchStart, ClosingSettingsGivesBackTheGateItFound) {
  // Before the start button, and after a lost duel shut the gate for good: pausing and resuming
  // must not open it (once it did, and the player slapped without pressing TAP TO SLAP).
  for (bool afterDefeat : {false, true}) {
    SCOPED_TRACE(afterDefeat);
    if (afterDefeat) {
      StartDuel();
      ASSERT_GT(PlayerSlapLands(60), 0);
      gc().PlayerHealth->transform().GetChild(0).Require<UiText>().text = "1";
      ASSERT_GT(OpponentSlapLands(), 0);
      ASSERT_EQ(Pref(keys::TapToSlap), 0);
    } else {
      Load({{keys::TapToSlap, 0}});
      Frames(1);
    }
    Click("BtnSetting");
    Run(1);
    Click("BtnSetting");  // a second press while it is up changes nothing
    Click("BtnSettingClose");
    Run(2);
    EXPECT_EQ(Pref(keys::TapToSlap), 0);
  }
  // Paused in the half second between the start button and the gate: it still opens.
  Load({{keys::TapToSlap, 0}});
  Frames(1);
  Click("BtnTabToPlay");
  Frames(10);
  Click("BtnSetting");
  Run(1);
  Click("BtnSettingClose");
  Run(0.6);
  EXPECT_EQ(Pref(keys::TapToSlap), 1);
}

TEST_F(MatchStart, OpenSettingsPanelTakesThePressesMeantForTheHudBelow) {
  Load();
  Frames(1);
  Click("BtnSetting");
  Click("BtnTabToPlay");
  EXPECT_EQ(log->Count("SLAP"), 0u);
  Click("BtnSettingClose");
  Click("BtnTabToPlay");
  EXPECT_EQ(log->Count("SLAP"), 1u);
}

}  // namespace
}  // namespace slap::testing
