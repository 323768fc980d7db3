// Escape on the keyboard opens and closes the settings panel the way its buttons do, also while
// the open panel holds game time still.
#include "flow/SettingsKey.h"
#include "flow_fixture.h"

namespace slap::testing {
namespace {

using SettingsKeyTest = FlowFixture;

TEST_F(SettingsKeyTest, EscapeOpensThenClosesAndTheGateReopensHalfASecondLater) {
  StartDuel();
  SceneObject& setting = Obj("Setting");
  ASSERT_FALSE(setting.activeSelf());

  input.KeyPress(now(), Key::Escape);
  Frames(1);
  EXPECT_TRUE(setting.activeSelf());
  EXPECT_EQ(engine.time().timeScale, 0);
  EXPECT_EQ(Pref(keys::TapToSlap), 0);
  // Held still: a second of frames changes nothing and the panel stays.
  Run(1);
  EXPECT_TRUE(setting.activeSelf());
  EXPECT_EQ(Pref(keys::TapToSlap), 0);

  input.KeyPress(now(), Key::Escape);
  Frames(1);
  EXPECT_FALSE(setting.activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1);
  Run(0.4);
  EXPECT_EQ(Pref(keys::TapToSlap), 0) << "gate reopened early";
  Run(0.2);
  EXPECT_EQ(Pref(keys::TapToSlap), 1);

  // And again: the key keeps working after a round trip.
  input.KeyPress(now(), Key::Escape);
  Frames(1);
  EXPECT_TRUE(setting.activeSelf());
}

TEST_F(SettingsKeyTest, EscapeClosesThePanelThePauseButtonOpened) {
  StartDuel();
  Click("BtnSetting");
  ASSERT_TRUE(Obj("Setting").activeSelf());
  input.KeyPress(now(), Key::Escape);
  Frames(1);
  EXPECT_FALSE(Obj("Setting").activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(SettingsKeyTest, NoPanelOverAResultPanel) {
  WinMatch();
  input.KeyPress(now(), Key::Escape);
  Frames(1);
  EXPECT_FALSE(Obj("Setting").activeSelf());
  EXPECT_NE(engine.time().timeScale, 0);
}

TEST_F(SettingsKeyTest, OtherKeysLeaveThePanelAlone) {
  StartDuel();
  for (Key k : {Key::R, Key::Space, Key::M, Key::F11}) {
    input.KeyPress(now(), k);
    Frames(1);
    EXPECT_FALSE(Obj("Setting").activeSelf()) << static_cast<int>(k);
  }
}

}  // namespace
}  // namespace slap::testing
