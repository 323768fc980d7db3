// Lifecycle order: creation and start steps, the phases of one frame, and objects switched on
// while a frame is running.
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/engine_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

// Drives small scenes through a known number of frames and reads the journal to pin down when
// hooks run and how often. Probes write their hook calls with the frame number, Rank turns those
// texts into positions within a frame, and the tests compare positions, frames and counts. Later
// tests switch objects on or off at awkward moments: in the middle of a phase, while a scene is
// being built, or while a parent is passing the change on to its children. Some expected frames
// rest on the 1/60 s step, so a different step would move them.
Routine NoteEveryFrame(Probe* p) {
  for (;;) {
    co_await NextFrame();
    p->Note("resume");
  }
}

// Where a hook sits in the frame order; entries of one frame must never go down in rank.
int Rank(const std::string& what) {
  static const std::map<std::string, int> kRanks = {
      {"OnStart", 0}, {"OnPhysicsStep", 1}, {"OnFrame", 2},
      {"resume", 3},  {"OnLateFrame", 4},   {"OnInterfacePass", 5},
  };
  // Takes the text after the first dot, so "A.OnFrame" gives "OnFrame"; with no dot, npos + 1
  // wraps to 0 and the whole text is kept.
  const std::string hook = what.substr(what.find('.') + 1);
  auto it = kRanks.find(hook);
  // Hooks without a rank, such as OnCreate, get -1 and so sort before the ranked ones.
  return it == kRanks.end() ? -1 : it->second;
}

class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, CreationForWholeSceneThenStartsThenPhasesInFrameOrder) {
  Load([&](Engine& e) {
    SceneObject& a = e.CreateObject("A");
    // Started in frame 1, this routine first resumes in frame 2, which gives five notes in six
    // frames.
    AddProbe(a).onStart = [](Probe& p) { p.StartRoutine(NoteEveryFrame(&p)); };
    AddProbe(e.CreateObject("B", &a));
    AddProbe(e.CreateObject("C"));
  });
  Frames(6);

  const auto& entries = journal.entries();
  int lastCreate = -1, firstStart = -1;
  // Keeps the last creation and the first start, so one comparison of the two covers the whole
  // scene.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].what.ends_with(".OnCreate")) lastCreate = static_cast<int>(i);
    if (firstStart < 0 && entries[i].what.ends_with(".OnStart")) firstStart = static_cast<int>(i);
  }
  ASSERT_GE(firstStart, 0);
  EXPECT_LT(lastCreate, firstStart) << ::testing::PrintToString(journal.Texts());

  for (const char* name : {"A", "B", "C"}) {
    const std::string n = name;
    EXPECT_EQ(journal.Count(n + ".OnCreate"), 1u) << n;
    EXPECT_EQ(journal.Count(n + ".OnStart"), 1u) << n;
    EXPECT_EQ(journal.FrameOf(n + ".OnStart"), 1u) << n;
    EXPECT_LT(journal.IndexOf(n + ".OnStart"), journal.IndexOf(n + ".OnFrame")) << n;
    // 1/60 s frames reach the first 0.02 s physics step in frame 2.
    EXPECT_LT(journal.IndexOf(n + ".OnStart"), journal.IndexOf(n + ".OnPhysicsStep")) << n;
    EXPECT_EQ(journal.FrameOf(n + ".OnPhysicsStep"), 2u) << n;
  }
  EXPECT_EQ(journal.Count("A.resume"), 5u);

  // Within every frame: physics, frame ticks, routines, late ticks, interface pass.
  for (size_t i = 1; i < entries.size(); ++i) {
    // Frame 0 holds what was noted before the first step, where this order does not apply.
    // Comparing neighbours is enough: if no pair goes down, the whole frame is in order.
    if (entries[i].frame != entries[i - 1].frame || entries[i].frame == 0) continue;
    EXPECT_LE(Rank(entries[i - 1].what), Rank(entries[i].what))
        << "frame " << entries[i].frame << ": " << entries[i - 1].what << " then "
        << entries[i].what;
  }
}

// Behaviours that do not define a tick stay off the tick lists.
struct StartsOnly : Behaviour {
  void OnStart() override {}
};
struct Counter : Behaviour {
  int frames = 0;
  void OnFrame() override { ++frames; }
};
// Defines no hook itself, so its tick must be found through Counter.
struct InheritsTick : Counter {};
struct LateAndPhysics : Behaviour {
  void OnLateFrame() override {}
  void OnPhysicsStep() override {}
};
// Not a Behaviour at all; HooksOf still has to accept it and give 0.
struct PlainComponent : Component {};

TEST_F(LifecycleTest, OnlyHooksATypeDefinesAreTicked) {
  EXPECT_EQ(detail::HooksOf<StartsOnly>(), 0);
  EXPECT_EQ(detail::HooksOf<Counter>(), Behaviour::kFrame);
  EXPECT_EQ(detail::HooksOf<InheritsTick>(), Behaviour::kFrame);
  EXPECT_EQ(detail::HooksOf<LateAndPhysics>(), Behaviour::kLateFrame | Behaviour::kPhysics);
  EXPECT_EQ(detail::HooksOf<PlainComponent>(), 0);
  EXPECT_EQ(detail::HooksOf<Probe>(), Behaviour::kFrame | Behaviour::kLateFrame |
                                          Behaviour::kPhysics | Behaviour::kInterface);

  // A tick inherited from a base class is still a tick.
  InheritsTick* inherited = nullptr;
  Load([&](Engine& e) { inherited = &e.CreateObject("X").AddComponent<InheritsTick>(); });
  Frames(3);
  EXPECT_EQ(inherited->frames, 3);
}

enum class SwitchPoint { Report, PhysicsStep, Frame, Routine, LateFrame };

// Reports run before the start steps of their frame, so a target switched on by one starts at once
// (delay 0); the other points come after those steps and wait for the next frame (delay 1).
struct MidFrameCase {
  const char* name;
  SwitchPoint point;
  bool targetBuiltFirst;  // its ticks come before or after the switcher's in each phase
  uint64_t startDelay;    // frames from the switch to the target's start step
};

void PrintTo(const MidFrameCase& c, std::ostream* os) {
  *os << c.name;
}

class MidFrameActivation : public EngineTest, public ::testing::WithParamInterface<MidFrameCase> {};

Routine SwitchOnAtFrame(Probe* p, SceneObject* target, uint64_t at) {
  while (p->engine().time().frameCount < at) co_await NextFrame();
  target->SetActive(true);
}

TEST_P(MidFrameActivation, StartStepComesBeforeAnyTickOfTheSwitchedOnObject) {
  const MidFrameCase& c = GetParam();
  constexpr uint64_t kSwitchFrame = 3;  // frame 3 has a physics step at 1/60 s
  SceneObject* target = nullptr;
  Load([&](Engine& e) {
    // Built inactive, so its creation step waits for the switch.
    auto makeTarget = [&] {
      target = &e.CreateObject("Target", nullptr, false);
      AddProbe(*target);
    };
    if (c.targetBuiltFirst) makeTarget();
    Probe& sw = AddProbe(e.CreateObject("Switcher"));
    // Each of the three phase hooks below gets a handler, and the one whose point matches the case
    // acts. Handlers outlive the builder, so they copy point and otherwise use just c and this,
    // which last for the whole test.
    auto at = [&](SwitchPoint point) {
      return [point, &c, this](Probe&) {
        // The activeSelf check keeps the switch to one call even if a frame holds several physics
        // steps.
        if (c.point == point && frame() == kSwitchFrame && !Object("Target").activeSelf())
          Object("Target").SetActive(true);
      };
    };
    sw.onPhysics = at(SwitchPoint::PhysicsStep);
    sw.onFrame = at(SwitchPoint::Frame);
    sw.onLateFrame = at(SwitchPoint::LateFrame);
    if (c.point == SwitchPoint::Routine) {
      // target is captured by reference because it is still null here; makeTarget sets it below,
      // before OnStart reads it in frame 1.
      sw.onStart = [&](Probe& p) { p.StartRoutine(SwitchOnAtFrame(&p, target, kSwitchFrame)); };
    }
    if (!c.targetBuiltFirst) makeTarget();
  });
  RunUntilFrame(kSwitchFrame - 1);
  // Posted after frame 2 has ended, so it runs in frame 3.
  if (c.point == SwitchPoint::Report) engine.Post([target] { target->SetActive(true); });
  RunUntilFrame(kSwitchFrame + 3);

  EXPECT_EQ(journal.Count("Target.OnCreate"), 1u);
  EXPECT_EQ(journal.FrameOf("Target.OnCreate"), kSwitchFrame);
  EXPECT_EQ(journal.Count("Target.OnStart"), 1u);
  EXPECT_EQ(journal.FrameOf("Target.OnStart"), kSwitchFrame + c.startDelay);
  const int start = journal.IndexOf("Target.OnStart");
  for (const char* tick :
       {"Target.OnPhysicsStep", "Target.OnFrame", "Target.OnLateFrame", "Target.OnInterfacePass"}) {
    const int first = journal.IndexOf(tick);
    ASSERT_GE(first, 0) << tick;
    EXPECT_LT(start, first) << tick << "\n" << ::testing::PrintToString(journal.Texts());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Core, MidFrameActivation,
    ::testing::Values(MidFrameCase{"Report", SwitchPoint::Report, false, 0},
                      MidFrameCase{"PhysicsBefore", SwitchPoint::PhysicsStep, true, 1},
                      MidFrameCase{"PhysicsAfter", SwitchPoint::PhysicsStep, false, 1},
                      MidFrameCase{"FrameBefore", SwitchPoint::Frame, true, 1},
                      MidFrameCase{"FrameAfter", SwitchPoint::Frame, false, 1},
                      MidFrameCase{"Routine", SwitchPoint::Routine, false, 1},
                      MidFrameCase{"LateBefore", SwitchPoint::LateFrame, true, 1},
                      MidFrameCase{"LateAfter", SwitchPoint::LateFrame, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivationOnly) {
  Load([&](Engine& e) {
    SceneObject& panel = e.CreateObject("Panel", nullptr, false);
    AddProbe(panel);
    // Label is active itself, but its inactive parent keeps it from being created as well.
    AddProbe(e.CreateObject("Label", &panel));
  });
  Frames(3);
  EXPECT_TRUE(journal.entries().empty()) << ::testing::PrintToString(journal.Texts());

  SceneObject& panel = Object("Panel");
  panel.SetActive(true);
  // Checked without a step in between, because creation runs inside SetActive itself.
  EXPECT_EQ(journal.Count("Panel.OnCreate"), 1u);
  EXPECT_EQ(journal.Count("Label.OnCreate"), 1u);
  EXPECT_LT(journal.IndexOf("Panel.OnCreate"), journal.IndexOf("Panel.OnEnable"));
  // This frame runs the start step before the panel goes off again; the later switch-on must not
  // repeat it.
  Frames(1);
  panel.SetActive(false);
  Frames(1);
  panel.SetActive(true);
  Frames(2);

  for (const char* name : {"Panel", "Label"}) {
    const std::string n = name;
    EXPECT_EQ(journal.Count(n + ".OnCreate"), 1u) << n;
    EXPECT_EQ(journal.Count(n + ".OnStart"), 1u) << n;
    EXPECT_EQ(journal.Count(n + ".OnEnable"), 2u) << n;
    EXPECT_EQ(journal.Count(n + ".OnDisable"), 1u) << n;
  }
}

// A creation step that switches on another object of the scene being built: that object is
// created and enabled once, whether it was built before or after the one that switched it on.
class SwitchedOnDuringBuild : public EngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SwitchedOnDuringBuild, CreatedAndEnabledOnce) {
  const bool panelFirst = GetParam();
  SceneObject* panel = nullptr;
  Load([&](Engine& e) {
    auto makePanel = [&] {
      panel = &e.CreateObject("Panel", nullptr, false);
      AddProbe(*panel);
      AddProbe(e.CreateObject("Label", panel));
    };
    if (panelFirst) makePanel();
    // panel is captured by reference since it may be built later; the null pointer is filled in
    // before creation steps run, which wait for the builder.
    AddProbe(e.CreateObject("Controller")).onCreate = [&panel](Probe&) { panel->SetActive(true); };
    if (!panelFirst) makePanel();
  });
  Frames(2);

  for (const char* name : {"Panel", "Label"}) {
    const std::string n = name;
    EXPECT_EQ(journal.Count(n + ".OnCreate"), 1u) << n;
    EXPECT_EQ(journal.Count(n + ".OnEnable"), 1u) << n << ::testing::PrintToString(journal.Texts());
    EXPECT_EQ(journal.Count(n + ".OnStart"), 1u) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Core, SwitchedOnDuringBuild, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "PanelBuiltFirst" : "PanelBuiltAfter");
});

// Switching a parent off reaches every child, also when a child's hook moves a sibling away
// during the walk (the moved one stays on: it is no longer under the parent).
class SwitchOffChildren : public EngineTest, public ::testing::WithParamInterface<int> {};

TEST_P(SwitchOffChildren, EveryChildIsSwitchedOffExceptOneMovedAway) {
  const int count = GetParam();
  Load([&](Engine& e) {
    SceneObject& parent = e.CreateObject("Parent");
    for (int i = 0; i < count; ++i) {
      AddProbe(e.CreateObject("Child" + std::to_string(i), &parent));
    }
  });
  Frames(1);
  Object("Child0").Require<Probe>().onDisable = [this](Probe&) {
    Object("Child1").transform().SetParent(nullptr, true);
  };
  // Child0's hook takes Child1 out from under the parent in mid-walk. A walk by index over the
  // live list would then skip Child2, which slides into the free slot.
  Object("Parent").SetActive(false);
  EXPECT_EQ(journal.Count("Child1.OnDisable"), 0u);
  EXPECT_TRUE(Object("Child1").activeInHierarchy());
  for (int i = 0; i < count; ++i) {
    if (i == 1) continue;
    const std::string n = "Child" + std::to_string(i);
    EXPECT_EQ(journal.Count(n + ".OnDisable"), 1u) << n;
    EXPECT_FALSE(Object(n).activeInHierarchy()) << n;
  }
  Object("Parent").SetActive(true);
  for (int i = 0; i < count; ++i) {
    const std::string n = "Child" + std::to_string(i);
    // Child1 stayed on through the switch-off, so it keeps the single enable from the load; the
    // others have a second one.
    EXPECT_EQ(journal.Count(n + ".OnEnable"), i == 1 ? 1u : 2u) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Core, SwitchOffChildren, ::testing::Values(3, 16, 40),
                         [](const auto& info) { return std::to_string(info.param) + "Children"; });

}  // namespace
}  // namespace slap::testing
