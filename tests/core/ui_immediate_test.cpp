// UiImmediate-mode label and button drawn in the interface pass: the kept list of the last frame
// and a click reported once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui_fixture.h"

namespace slap::testing {
namespace {

constexpr CanvasRect kNext{700, 1700, 300, 120};
constexpr CanvasRect kPrevious{80, 1700, 300, 120};
constexpr Vec2 kOverNext{850, 1760};
constexpr Vec2 kElsewhere{540, 400};

// Draws a clip-name label and two step buttons every interface pass, as the animation stepper of
// the customization screen does, and notes the frames in which a button reported a click.
class StepperPanel : public Behaviour {
 public:
  std::vector<uint64_t> nextClicks, previousClicks;
  size_t itemsVisibleWhileDrawing = 0;
  std::string firstVisibleText;
  bool twiceOverNext = false;  // a second button at the same place, drawn after "Next"
  std::vector<uint64_t> secondClicks;

  void OnInterfacePass() override {
    const uint64_t frame = engine().time().frameCount;
    const auto& shown = engine().System<UiSystem>().immediateItems();
    itemsVisibleWhileDrawing = shown.size();
    firstVisibleText = shown.empty() ? "" : shown.front().text;
    gui::Label({340, 1500, 400, 80}, "Idle " + std::to_string(frame));
    if (gui::Button(kNext, "Next")) nextClicks.push_back(frame);
    if (gui::Button(kPrevious, "Previous")) previousClicks.push_back(frame);
    if (twiceOverNext && gui::Button(kNext, "Again")) secondClicks.push_back(frame);
  }
};

class UiImmediate : public UiFixture {
 protected:
  StepperPanel& panel = engine.CreateObject("Animations").AddComponent<StepperPanel>();
};

TEST_F(UiImmediate, ItemsOfTheLastFinishedFrameAreKeptForDrawing) {
  Frames();
  const UiSystem& ui = engine.System<UiSystem>();
  const uint64_t frame = engine.time().frameCount;
  ASSERT_EQ(ui.immediateItems().size(), 3u);
  EXPECT_EQ(ui.immediateItems()[0].text, "Idle " + std::to_string(frame));
  EXPECT_FALSE(ui.immediateItems()[0].isButton);
  EXPECT_EQ(ui.immediateItems()[1].text, "Next");
  EXPECT_TRUE(ui.immediateItems()[1].isButton);
  EXPECT_FLOAT_EQ(ui.immediateItems()[1].rect.x, kNext.x);
  EXPECT_EQ(ui.immediateItems()[2].text, "Previous");

  // While the next frame is being drawn, the finished one is still what is shown.
  Frames();
  EXPECT_EQ(panel.itemsVisibleWhileDrawing, 3u);
  EXPECT_EQ(panel.firstVisibleText, "Idle " + std::to_string(frame));
  EXPECT_EQ(ui.immediateItems()[0].text, "Idle " + std::to_string(frame + 1));

  // A frame that draws nothing shows nothing.
  panel.object().SetActive(false);
  Frames();
  EXPECT_TRUE(ui.immediateItems().empty());
}

TEST_F(UiImmediate, ButtonReportsAClickOnceInTheFrameOfTheRelease) {
  struct Case {
    const char* name;
    Vec2 down, up;
    int framesHeld;
    bool clicked;
  };
  const Case cases[] = {
      {"tap", kOverNext, kOverNext, 1, true},
      {"press and release in one frame", kOverNext, kOverNext, 0, true},
      {"held, released inside", kOverNext, {701, 1701}, 10, true},
      {"released elsewhere", kOverNext, kElsewhere, 4, false},
      {"pressed elsewhere, released over it", kElsewhere, kOverNext, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.nextClicks.clear();
    const double t = Soon();
    input.Down(t, c.down);
    input.Up(t + c.framesHeld * kFrame, c.up);
    StepUntilScriptDone();
    const uint64_t releaseFrame = engine.time().frameCount - 1;
    Frames(5);
    if (c.clicked) {
      EXPECT_EQ(panel.nextClicks, std::vector<uint64_t>{releaseFrame});
    } else {
      EXPECT_TRUE(panel.nextClicks.empty());
    }
    EXPECT_TRUE(panel.previousClicks.empty());
  }
}

TEST_F(UiImmediate, OverlappingButtonsTheFirstDrawnTakesTheClick) {
  panel.twiceOverNext = true;
  input.Tap(Soon(), kOverNext);
  StepUntilScriptDone();
  EXPECT_EQ(panel.nextClicks.size(), 1u);
  EXPECT_TRUE(panel.secondClicks.empty());
}

TEST_F(UiImmediate, PressedLookWhileHeldOverTheButton) {
  const double t = Soon();
  input.Down(t, kOverNext);
  input.Add({t + 2 * kFrame, ScriptedInput::Kind::Move, kElsewhere});
  input.Up(t + 4 * kFrame, kElsewhere);
  auto nextPressed = [&] { return engine.System<UiSystem>().immediateItems()[1].pressed; };
  Frames();
  EXPECT_TRUE(nextPressed());
  Frames(2);
  EXPECT_FALSE(nextPressed());  // dragged off
  Frames(3);
  EXPECT_FALSE(nextPressed());
  EXPECT_TRUE(panel.nextClicks.empty());
}

}  // namespace
}  // namespace slap::testing
