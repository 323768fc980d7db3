// Click dispatch of UiButtons: what counts as a click, who gets it where buttons overlap, when
// handlers run in the frame, and what happens when a handler stops on a missing object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/ui_fixture.h"

namespace slap::testing {
namespace {

// Plays scripted pointer input through the headless engine and checks which button listeners run,
// and in which frame. A typical test builds rects and buttons, schedules input at a time taken
// from Soon(), steps frames until the script has played out, and then compares a counter or a list
// of names that the listeners filled. Input times are measured from the engine's current time, so
// Soon() has to be read just before the input is scripted. Tests with several cases reuse one
// engine and must undo or rebuild their scene between cases.
constexpr CanvasRect kButtonRect{100, 100, 200, 100};
// The button spans x 100..300 and y 100..200, so this is its centre.
constexpr Vec2 kOver{200, 150};
constexpr Vec2 kOverEdge{300, 200};  // the bottom-right corner still counts
constexpr Vec2 kElsewhere{800, 1500};

// GoogleTest creates a new fixture for each test, so clicks starts at zero there. The three
// pointers stay null in tests that make their own buttons instead of calling
// BuildPanelWithButton().
class UiButtons : public UiFixture {
 protected:
  // Canvas > Panel > Button, the button counting its clicks.
  void BuildPanelWithButton() {
    canvas = &MakeRect("Canvas", {0, 0, kCanvasWidth, kCanvasHeight});
    panel = &MakeRect("Panel", {0, 0, kCanvasWidth, kCanvasHeight}, canvas);
    button = &MakeButton("BtnTabToPlay", kButtonRect, panel);
    // The listener captures the fixture, not the scene, so clicks keeps adding up over rebuilt
    // scenes until a test resets it.
    button->AddListener([this] { ++clicks; });
  }

  SceneObject* canvas = nullptr;
  SceneObject* panel = nullptr;
  // A raw pointer that is not cleared when the object is destroyed. After a destroy it is still
  // non-null, so look the object up by name before using it.
  UiButton* button = nullptr;
  int clicks = 0;
};

// One row of the click table. setup changes the freshly built scene, input then scripts the
// pointer from time t on, and clicks is the number expected once the script is done.
struct ClickCase {
  std::string name;
  std::function<void(ScriptedInput&, double t)> input;
  std::function<void(SceneObject& panel, UiButton& button)> setup;
  int clicks;
};

void NoSetup(SceneObject&, UiButton&) {}

std::vector<ClickCase> ClickCases() {
  using Kind = ScriptedInput::Kind;
  // The point is captured by value because the returned function runs after tapAt has returned and
  // its parameter is gone.
  auto tapAt = [](Vec2 p) { return [p](ScriptedInput& s, double t) { s.Tap(t, p); }; };
  auto pressThenRelease = [](Vec2 down, Vec2 up) {
    return [down, up](ScriptedInput& s, double t) {
      s.Down(t, down);
      // Five frames separate press and release, so the button has to remember the press across
      // frames.
      s.Up(t + 5 * kFrame, up);
    };
  };
  return {
      {"tap over the button", tapAt(kOver), NoSetup, 1},
      {"press and release in the same frame",
       [](ScriptedInput& s, double t) {
         // Both events carry the same time, so one frame has to handle the press and the release
         // in order and still count a click.
         s.Down(t, kOver);
         s.Up(t, kOver);
       },
       NoSetup, 1},
      {"held a while, released over it", pressThenRelease(kOver, kOverEdge), NoSetup, 1},
      {"dragged off and back before the release",
       [](ScriptedInput& s, double t) {
         s.Down(t, kOver);
         // The pointer is away from frame 2 to frame 4 and back before the release at frame 6.
         // Only the places of the press and the release decide the click.
         s.Add({t + 2 * kFrame, Kind::Move, kElsewhere});
         s.Add({t + 4 * kFrame, Kind::Move, kOver});
         s.Up(t + 6 * kFrame, kOver);
       },
       NoSetup, 1},
      {"released elsewhere", pressThenRelease(kOver, kElsewhere), NoSetup, 0},
      {"pressed elsewhere, released over it", pressThenRelease(kElsewhere, kOver), NoSetup, 0},
      {"tap elsewhere", tapAt(kElsewhere), NoSetup, 0},
      {"object switched off", tapAt(kOver),
       [](SceneObject&, UiButton& b) { b.object().SetActive(false); }, 0},
      {"parent switched off", tapAt(kOver), [](SceneObject& p, UiButton&) { p.SetActive(false); },
       0},
      {"not interactable", tapAt(kOver), [](SceneObject&, UiButton& b) { b.interactable = false; },
       0},
      {"button component disabled", tapAt(kOver),
       [](SceneObject&, UiButton& b) { b.SetEnabled(false); }, 0},
      {"zero scale along y, as the start button is left", tapAt(kOver),
       [](SceneObject&, UiButton& b) {
         // The rect shrinks about its top-left pivot to 200 x 0 at y 100, which leaves the pointer
         // at y 150 outside.
         b.transform().SetLocalScale({1, 0, 1});
       },
       0},
      {"zero scale, pointer right on the collapsed edge", tapAt({200, 100}),
       [](SceneObject&, UiButton& b) {
         // Here the pointer lies at y 100, exactly on what is left of the rect. Edges normally
         // count as inside, as kOverEdge shows, so this row needs an empty rect to be refused as
         // such.
         b.transform().SetLocalScale({1, 0, 1});
       },
       0},
      {"parent at zero scale", tapAt(kOver),
       [](SceneObject& p, UiButton&) {
         p.transform().SetLocalScale({0, 0, 0});
       },
       0},
      {"shrunk but still under the pointer", tapAt({110, 110}),
       [](SceneObject&, UiButton& b) {
         // Half scale about the top-left pivot leaves x 100..200 and y 100..150, which still holds
         // (110, 110) but no longer the old corner (300, 200) used in the next row.
         b.transform().SetLocalScale({0.5f, 0.5f, 1});
       },
       1},
      {"shrunk away from the pointer", tapAt(kOverEdge),
       [](SceneObject&, UiButton& b) {
         b.transform().SetLocalScale({0.5f, 0.5f, 1});
       },
       0},
      {"destroyed before the tap", tapAt(kOver),
       [](SceneObject&, UiButton& b) { b.engine().Destroy(b.object()); }, 0},
  };
}

TEST_F(UiButtons, ClickOnlyOnPressAndReleaseOverAnActiveInteractableButton) {
  for (const ClickCase& c : ClickCases()) {
    SCOPED_TRACE(c.name);
    BuildPanelWithButton();
    c.setup(*panel, *button);
    // Soon() is read again for each case, since the frames of the earlier cases have moved the
    // time on.
    c.input(input, Soon());
    StepUntilScriptDone();
    EXPECT_EQ(clicks, c.clicks);
    // The order of the conditions matters: in the case that destroys the button the pointer is
    // stale, and the failed lookup by name keeps pressed() from being called on it.
    EXPECT_FALSE(button && engine.Find("BtnTabToPlay") && button->pressed());
    // Fresh scene for the next case.
    engine.Destroy(*canvas);
    // The next case builds objects with the same names, and the check above finds one by name, so
    // the old scene has to be gone by then.
    Frames();
    clicks = 0;
  }
}

TEST_F(UiButtons, UiSystemComesWithTheFirstButton) {
  // Nothing asks for the UI system here: adding the button is enough for clicks to arrive.
  UiButton& b = MakeButton("Only", kButtonRect);
  int n = 0;
  b.AddListener([&] { ++n; });
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();
  EXPECT_EQ(n, 1);
}

TEST_F(UiButtons, PressedWhileHeldOnTheButton) {
  BuildPanelWithButton();
  using Kind = ScriptedInput::Kind;
  // An event at t + n frames shows up in seen[n]: the press in seen[0], the moves in seen[3] and
  // seen[6], the release in seen[9].
  const double t = Soon();
  input.Down(t, kOver);
  input.Add({t + 3 * kFrame, Kind::Move, kElsewhere});
  input.Add({t + 6 * kFrame, Kind::Move, kOver});
  input.Up(t + 9 * kFrame, kOver);

  std::vector<bool> seen;
  for (int i = 0; i < 12; ++i) {
    Frames();
    seen.push_back(button->pressed());
  }
  // Frames 0..2 held on it, 3..5 off it, 6..8 back on it, 9 released.
  const std::vector<bool> expected = {true, true, true, false, false, false,
                                      true, true, true, false, false, false};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiButtons, TheButtonDrawnLastTakesTheClick) {
  // Canvas > [Panel > InPanel, Top > OnTop]; OnTop is created before InPanel but drawn after it.
  SceneObject& root = MakeRect("Canvas", {0, 0, kCanvasWidth, kCanvasHeight});
  SceneObject& panelObj = MakeRect("Panel", {0, 0, kCanvasWidth, kCanvasHeight}, &root);
  SceneObject& top = MakeRect("Top", {0, 0, kCanvasWidth, kCanvasHeight}, &root);
  UiButton& onTop = MakeButton("OnTop", kButtonRect, &top);
  UiButton& inPanel = MakeButton("InPanel", kButtonRect, &panelObj);
  // Keeping names rather than a count shows both a wrong receiver and a click delivered to two
  // buttons.
  std::vector<std::string> got;
  onTop.AddListener([&] { got.push_back("OnTop"); });
  inPanel.AddListener([&] { got.push_back("InPanel"); });

  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"both take it: the one drawn last wins", [] {}, {"OnTop"}},
      {"top one not interactable: the one beneath gets it",
       [&] { onTop.interactable = false; },
       {"InPanel"}},
      {"top one switched off", [&] { onTop.object().SetActive(false); }, {"InPanel"}},
      {"a later root covers both",
       [&] { MakeButton("Overlay", kButtonRect).AddListener([&] { got.push_back("Overlay"); }); },
       {"Overlay"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    got.clear();
    c.setup();
    input.Tap(Soon(), kOver);
    StepUntilScriptDone();
    EXPECT_EQ(got, c.expected);
    // Undoes whatever the case changed, so that each one starts with both buttons able to take the
    // click.
    onTop.interactable = true;
    onTop.object().SetActive(true);
    if (SceneObject* overlay = engine.Find("Overlay")) engine.Destroy(*overlay);
    Frames();
  }
}

TEST_F(UiButtons, BlockingPanelOverAButtonSwallowsThePress) {
  BuildPanelWithButton();
  // The button's own backdrop blocks nothing of its own button.
  auto& backdrop = button->object().AddComponent<UiImage>();
  backdrop.blocksPointer = true;
  // A child is drawn after its parent, so this blocking image lies over the whole button. The
  // press must still reach the button because the image belongs to it.
  auto& label = MakeRect("Label", {0, 0, 200, 100}, &button->object()).AddComponent<UiImage>();
  label.blocksPointer = true;
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();
  EXPECT_EQ(clicks, 1);

  // A settings panel drawn over it takes the press, unless it is switched off or does not block.
  auto& setting = MakeRect("Setting", {0, 0, kCanvasWidth, kCanvasHeight}).AddComponent<UiImage>();
  // This root is created after the canvas and so drawn over it. It has no button of its own, so a
  // press it takes reaches nobody and the count stays at 1.
  setting.blocksPointer = true;
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();
  EXPECT_EQ(clicks, 1);
  setting.object().SetActive(false);
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();
  EXPECT_EQ(clicks, 2);
  setting.object().SetActive(true);
  setting.blocksPointer = false;
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();
  EXPECT_EQ(clicks, 3);
}

// Records the frame in which it sees the flag its button's handler raises, and the frame of its
// own start step.
class FrameWatcher : public Behaviour {
 public:
  // Must be set before the first frame, because OnFrame reads through it without a null check.
  bool* flag = nullptr;
  // Zero means not seen yet. Only the first sighting is stored, so later frames with the flag
  // still raised do not overwrite it.
  uint64_t seenInFrame = 0;
  uint64_t startedInFrame = 0;
  void OnStart() override { startedInFrame = engine().time().frameCount; }
  void OnFrame() override {
    if (*flag && seenInFrame == 0) seenInFrame = engine().time().frameCount;
  }
};

TEST_F(UiButtons, HandlersRunBeforeStartStepsAndFrameTicks) {
  bool flag = false;
  auto& watcher = engine.CreateObject("Watcher").AddComponent<FrameWatcher>();
  watcher.flag = &flag;
  // Created inactive, so its start step has not run when the handler switches it on.
  SceneObject& hidden = engine.CreateObject("Setting", nullptr, /*active=*/false);
  auto& late = hidden.AddComponent<FrameWatcher>();
  late.flag = &flag;

  UiButton& b = MakeButton("OpenPenelSetting", kButtonRect);
  uint64_t clickFrame = 0;
  b.AddListener([&] {
    clickFrame = engine.time().frameCount;
    flag = true;
    hidden.SetActive(true);
  });
  // Lets the active watcher start and moves frameCount on from its initial value, so that a
  // recorded zero can only mean that nothing happened.
  Frames(3);
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();

  // Without this check a click that never arrived would leave all the recorded frames at zero, and
  // the comparisons below would pass.
  ASSERT_NE(clickFrame, 0u);
  EXPECT_EQ(watcher.seenInFrame, clickFrame);  // the frame tick saw the handler's effect
  EXPECT_EQ(late.startedInFrame, clickFrame);  // switched on by the handler, started at once
  EXPECT_EQ(late.seenInFrame, clickFrame);     // and ticked in the same frame
}

TEST_F(UiButtons, AHandlerStoppedByAMissingObjectIsLoggedAndTheOthersRun) {
  UiButton& b = MakeButton("BtnAds", kButtonRect);
  std::vector<std::string> ran;
  b.AddListener([&] { ran.push_back("first"); });
  b.AddListener([&] {
    ran.push_back("second");
    // The failed lookup leaves the handler at this point, so the entry after it must not appear in
    // ran.
    engine.Require("TextPerfect");  // not in this scene
    ran.push_back("second, after the lookup");
  });
  b.AddListener([&] {
    Ref<UiText> never;
    // Dereferencing an empty Ref stops the handler in the same way as the failed lookup above.
    never->text = "x";
    ran.push_back("third, after the deref");
  });
  b.AddListener([&] { ran.push_back("fourth"); });

  input.Tap(Soon(), kOver);
  StepUntilScriptDone();

  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "fourth"}));
  EXPECT_EQ(log->Count("Missing object: scene object \"TextPerfect\" (click handler of "
                       "\"BtnAds\" stopped)"),
            1u);
  const auto lines = log->Lines();
  // Two lines are expected, one for the failed lookup and one for the empty Ref. Comparing with 0
  // counts only lines that begin with the text.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("Missing object") == 0; }),
            2);

  // The button still works afterwards.
  input.Tap(Soon(), kOver);
  StepUntilScriptDone();
  // The second tap adds the same three names to the first three. The handlers that stopped are
  // still registered and run again.
  EXPECT_EQ(ran.size(), 6u);
}

TEST_F(UiButtons, HandlersAddedDuringAClickCountFromTheNextClick) {
  UiButton& b = MakeButton("Btn", kButtonRect);
  int extra = 0;
  // Every click adds one more listener. The second click runs the one added by the first, and a
  // third click without the removal below would bring extra to 3.
  b.AddListener([&] { b.AddListener([&] { ++extra; }); });
  b.Click();
  EXPECT_EQ(extra, 0);
  b.Click();
  EXPECT_EQ(extra, 1);
  b.RemoveAllListeners();
  b.Click();
  EXPECT_EQ(extra, 1);
}

}  // namespace
}  // namespace slap::testing
