// Scripted input as the frame loop sees it: a tap is a press, then a release in the next frame; a
// press and a release can share one frame when the script says so.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/engine_fixture.h"

namespace slap::testing {
namespace {

// Feeds timed pointer and key events to the engine through a scripted backend and checks what game
// code reads frame by frame. Each case pairs a script with five strings, one per frame; the
// parameterised test builds the same strings in a probe's frame tick and compares the two lists. A
// second test reads the engine's input state directly between steps, to cover keys, position and
// delta. Expected frames follow from the 1/60 s step: an event shows up in the first frame whose
// time has reached it.
struct InputCase {
  const char* name;
  std::function<void(ScriptedInput&)> script;
  // What frames 5 to 9 see (frame 6 starts at 0.1 s): D pressed, U released, H held at the end.
  std::vector<std::string> seen;
};
void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptedPointer : public EngineTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(ScriptedPointer, FramesSeeTheScriptedPresses) {
  ScriptedInput script;
  GetParam().script(script);
  engine.SetInputBackend(&script);
  std::vector<std::string> seen;
  Load([&](Engine& e) {
    AddProbe(e.CreateObject("Reader")).onFrame = [&seen](Probe& p) {
      const Input& in = p.engine().input();
      const uint64_t f = p.engine().time().frameCount;
      if (f < 5 || f > 9) return;
      std::string s;
      if (in.GetPointerDown()) s += 'D';
      if (in.GetPointerUp()) s += 'U';
      if (in.GetPointerHeld()) s += 'H';
      seen.push_back(s);
    };
  });
  Frames(10);
  EXPECT_EQ(seen, GetParam().seen);
  // Shows that the script was used up, which matters for the lone release that leaves no trace in
  // the strings.
  EXPECT_TRUE(script.Done());
}

const Vec2 kAt{300, 700};

INSTANTIATE_TEST_SUITE_P(Core, ScriptedPointer,
                         ::testing::Values(InputCase{"Tap",
                                                     [](ScriptedInput& s) { s.Tap(0.1, kAt); },
                                                     {"", "DH", "U", "", ""}},
                                           InputCase{"PressAndReleaseInOneFrame",
                                                     [](ScriptedInput& s) {
                                                       s.Down(0.1, kAt);
                                                       s.Up(0.1, kAt);
                                                     },
                                                     {"", "DU", "", "", ""}},
                                           InputCase{"SecondPressWaitsAFrame",
                                                     [](ScriptedInput& s) {
                                                       s.Down(0.1, kAt);
                                                       s.Up(0.1, kAt);
                                                       // This second press carries the same time but is
                                                       // held back to frame 7; with no release after it, H
                                                       // lasts to frame 9.
                                                       s.Down(0.1, kAt);
                                                     },
                                                     {"", "DU", "DH", "H", "H"}},
                                           InputCase{"Hold",
                                                     [](ScriptedInput& s) {
                                                       s.Down(0.1, kAt);
                                                       // 0.14 s falls between frame 8 (0.133 s) and frame 9
                                                       // (0.15 s), so the release shows up in frame 9.
                                                       s.Up(0.14, kAt);
                                                     },
                                                     {"", "DH", "H", "H", "U"}},
                                           InputCase{"ReleaseWithoutPress",
                                                     [](ScriptedInput& s) { s.Up(0.1, kAt); },
                                                     {"", "", "", "", ""}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ScriptedPositionAndKeys) {
  ScriptedInput script;
  // Events play in order: a key after a tap would wait for the tap's release frame.
  script.KeyPress(0.1, Key::Space);
  script.Tap(0.1, kAt);
  // 0.12 s lies just past frame 7 (0.117 s), so the move waits for frame 8.
  script.Add({0.12, ScriptedInput::Kind::Move, Vec2(10, 20)});
  engine.SetInputBackend(&script);
  Load([](Engine& e) { e.CreateObject("Nothing"); });
  RunUntilFrame(6);
  // Read between steps: the input state of frame 6 stays in place until the next step.
  EXPECT_TRUE(engine.input().GetPointerDown());
  EXPECT_TRUE(engine.input().GetKeyDown(Key::Space));
  EXPECT_FALSE(engine.input().GetKeyDown(Key::R));
  EXPECT_EQ(engine.input().pointerPosition(), kAt);
  Frames(1);
  EXPECT_TRUE(engine.input().GetPointerUp());
  EXPECT_FALSE(engine.input().GetKeyDown(Key::Space));
  Frames(1);  // 0.133 s: the move
  EXPECT_EQ(engine.input().pointerPosition(), Vec2(10, 20));
  // The delta runs from the position of the frame before: (10, 20) - (300, 700) = (-290, -680).
  EXPECT_EQ(engine.input().pointerDelta(), Vec2(10, 20) - kAt);
}

}  // namespace
}  // namespace slap::testing
