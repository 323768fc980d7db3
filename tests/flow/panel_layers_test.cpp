// The panels lie over the meter and the HUD: while one is open, its own buttons take the presses
// at their centres, no press anywhere reaches a control beneath it, and its card is opaque, so
// nothing below shows through.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/flow_fixture.h"

namespace slap::testing {
namespace {

class PanelLayers : public FlowFixture {
 protected:
  UiSystem& ui() { return engine.System<UiSystem>(); }

  // Buttons below `panel`, switched on and taking presses.
  std::vector<UiButton*> ButtonsOf(SceneObject& panel) {
    std::vector<UiButton*> buttons;
    panel.GetComponentsInChildren(buttons);
    std::erase_if(buttons, [](UiButton* b) { return !b->acceptsPointer(); });
    return buttons;
  }

  // Each of the panel's buttons is hit at its centre; elsewhere on a grid over the whole canvas
  // a press finds one of the panel's buttons or nothing at all.
  void ExpectOnTop(const std::string& name) {
    SCOPED_TRACE(name);
    SceneObject* panel = engine.Find(name);
    ASSERT_NE(panel, nullptr);
    const std::vector<UiButton*> own = ButtonsOf(*panel);
    ASSERT_FALSE(own.empty());
    for (UiButton* b : own) {
      EXPECT_EQ(ui().ButtonAt(b->object().Require<UiRect>().canvasRect().center()), b)
          << b->object().name();
    }
    for (float y = 10; y < kCanvasHeight; y += 40) {
      for (float x = 10; x < kCanvasWidth; x += 40) {
        UiButton* hit = ui().ButtonAt({x, y});
        if (!hit) continue;
        EXPECT_NE(std::find(own.begin(), own.end(), hit), own.end())
            << hit->object().name() << " takes a press at (" << x << ", " << y << ")";
      }
    }
  }

  void ExpectOpaqueCard(const std::string& card) {
    SceneObject* o = engine.Find(card);
    ASSERT_NE(o, nullptr) << card;
    EXPECT_EQ(o->Require<UiImage>().color.a, 1.0f) << card;
  }
};

TEST_F(PanelLayers, TheWinPanelIsOverTheMeter) {
  WinMatch();
  gc().PowerSlider->SetActive(true);  // the meter at its most intrusive
  ExpectOnTop("PanelWin");
  ExpectOpaqueCard("WinRewardBox");
}

TEST_F(PanelLayers, TheLosePanelAndTheReviveOfferOverIt) {
  LoseMatch();
  gc().PowerSlider->SetActive(true);
  ExpectOnTop("PanelLose");
  ExpectOpaqueCard("LoseRewardBox");
  Click("BtnRevive");
  ExpectOnTop("PanelRevive");
  // The offer hides the lose panel altogether: its backdrop is opaque too.
  ExpectOpaqueCard("PanelRevive");
  ExpectOpaqueCard("ReviveWindow");
}

TEST_F(PanelLayers, ThePausePanelIsOverTheDuel) {
  StartDuel({});
  Click("BtnSetting");
  ExpectOnTop("Setting");
  ExpectOpaqueCard("SettingWindow");
  // Sound on and off sits beside RESUME and flips the game's sound switch.
  SoundSwitch& sound = engine.RequireObjectOfType<SoundSwitch>();
  EXPECT_TRUE(sound.on);
  Click("BtnSound");
  EXPECT_FALSE(sound.on);
  Frames(1);
  EXPECT_EQ(Text("BtnSoundLabel"), "SOUND: OFF");
}

}  // namespace
}  // namespace slap::testing
