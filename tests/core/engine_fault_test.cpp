// A missing object stops only the callback that touched it: the engine logs what was missing and
// where, and the next callback and the next frame run as usual.
#include <ostream>
#include <string>
#include <tuple>
#include <typeinfo>

#include "core/engine_fixture.h"

namespace slap::testing {
namespace {

// Runs each pairing of a place where game code executes (start hook, frame tick, routine, queued
// report) with a kind of missing object, and checks that just the callback at fault is cut short.
// The parameterised test builds a faulty probe followed by a healthy one, lets TouchMissing fail
// at the chosen place, then reads the journal for what ran and the log for the expected line. A
// note placed right after the failing call would show up in the journal if the callback had
// carried on. A last test covers a fault in a hook set off by another hook.
class Target : public Behaviour {};

enum class Where { Start, Frame, Routine, Report };
enum class Cause { AbsentRef, MissingComponent, MissingName };

const char* WhereName(Where w) {
  switch (w) {
    case Where::Start:
      return "OnStart";
    case Where::Frame:
      return "OnFrame";
    case Where::Routine:
      return "Routine";
    case Where::Report:
      return "Report";
  }
  return "?";
}
const char* CauseName(Cause c) {
  switch (c) {
    case Cause::AbsentRef:
      return "AbsentRef";
    case Cause::MissingComponent:
      return "MissingComponent";
    case Cause::MissingName:
      return "MissingName";
  }
  return "?";
}

void PrintTo(Where w, std::ostream* os) {
  *os << WhereName(w);
}
void PrintTo(Cause c, std::ostream* os) {
  *os << CauseName(c);
}

// What the log names for each cause.
std::string Missing(Cause c) {
  switch (c) {
    case Cause::AbsentRef:
      return ReadableTypeName(typeid(Target)) + " (destroyed)";
    case Cause::MissingComponent:
      return ReadableTypeName(typeid(Target)) + " (on \"Holder\")";
    case Cause::MissingName:
      return "scene object \"Nowhere\"";
  }
  return "?";
}

// "Holder" exists in the scene but gets no Target, and "Nowhere" is never created, so each branch
// fails in the access itself and the value is discarded.
void TouchMissing(Cause cause, Engine& e, const Ref<Target>& gone) {
  switch (cause) {
    case Cause::AbsentRef:
      (void)gone->name();
      break;
    case Cause::MissingComponent:
      (void)e.Require("Holder").Require<Target>();
      break;
    case Cause::MissingName:
      (void)e.Require("Nowhere");
      break;
  }
}

// The Ref is taken by value so that the coroutine frame holds its own copy across suspensions.
// Started in frame 1, the routine waits there and fails when it resumes in frame 2.
Routine FaultsInFrameTwo(Probe* p, Cause cause, Ref<Target> gone) {
  while (p->engine().time().frameCount < 2) co_await NextFrame();
  TouchMissing(cause, p->engine(), gone);
  p->Note("not reached");
}

Routine NotesEveryFrame(Probe* p) {
  for (;;) {
    co_await NextFrame();
    p->Note("tick");
  }
}

class MissingObject : public EngineTest,
                      public ::testing::WithParamInterface<std::tuple<Where, Cause>> {};

TEST_P(MissingObject, IsLoggedAndOnlyStopsTheCurrentCallback) {
  const auto [where, cause] = GetParam();
  // A target from a scene that has since been replaced.
  Ref<Target> gone = &engine.CreateObject("Old").AddComponent<Target>();
  Load([&](Engine& e) {
    e.CreateObject("Holder");
    Probe& faulty = AddProbe(e.CreateObject("Faulty"));
    // Built straight after Faulty, so its hooks are the next entries; the +1 index checks below
    // depend on it.
    AddProbe(e.CreateObject("Next"));
    faulty.onStart = [&, where, cause](Probe& p) {
      if (where == Where::Routine) {
        p.StartRoutine(FaultsInFrameTwo(&p, cause, gone));
        p.StartRoutine(NotesEveryFrame(&p));
      }
      if (where != Where::Start) return;
      TouchMissing(cause, p.engine(), gone);
      p.Note("not reached");
    };
    faulty.onFrame = [&, where, cause](Probe& p) {
      // Limited to frame 2: a fault in frame 3 as well would log the line twice and break the
      // count of one.
      if (where != Where::Frame || p.engine().time().frameCount != 2) return;
      TouchMissing(cause, p.engine(), gone);
      p.Note("not reached");
    };
  });
  // Without this the AbsentRef cases could touch a live target, and their result would prove
  // nothing.
  ASSERT_FALSE(gone);
  Frames(1);
  if (where == Where::Report) {
    engine.Post([&, cause] {
      TouchMissing(cause, engine, gone);
      journal.Add(frame(), "report not reached");
    });
    engine.Post([&] { journal.Add(frame(), "Next.report"); });
  }
  Frames(2);

  // A hook is joined to the type name with a dot and a routine with a space, as in "Probe.OnStart"
  // and "Probe routine".
  const std::string hookName = where == Where::Start     ? ".OnStart"
                               : where == Where::Frame   ? ".OnFrame"
                               : where == Where::Routine ? " routine"
                                                         : "";
  const std::string stopped = where == Where::Report
                                  ? std::string("queued report")
                                  : Object("Faulty").Require<Probe>().typeName() + hookName;
  const std::string line = "Missing object: " + Missing(cause) + " (" + stopped + " stopped)";
  EXPECT_EQ(log->Count(line), 1u) << line << "\n" << ::testing::PrintToString(log->Lines());
  EXPECT_EQ(journal.Count("Faulty.not reached"), 0u);
  EXPECT_EQ(journal.Count("report not reached"), 0u);

  // The next callback of the same kind ran, right after the one that stopped.
  const uint64_t faultFrame = where == Where::Start ? 1 : 2;
  switch (where) {
    case Where::Start:
      // Run notes the hook before it calls the handler, so the stopped callback still has its
      // entry.
      EXPECT_EQ(journal.IndexOf("Faulty.OnStart") + 1, journal.IndexOf("Next.OnStart"));
      break;
    case Where::Frame: {
      const int at = journal.IndexAt(2, "Faulty.OnFrame");
      ASSERT_GE(at, 0);
      EXPECT_EQ(journal.IndexAt(2, "Next.OnFrame"), at + 1);
      break;
    }
    case Where::Routine:
      EXPECT_GE(journal.IndexAt(2, "Faulty.tick"), 0);
      break;
    case Where::Report:
      EXPECT_EQ(journal.FrameOf("Next.report"), faultFrame);
      break;
  }
  // The frame after runs normally for the behaviour that stopped.
  int faultyTicksAfter = 0, routineTicksAfter = 0;
  for (const auto& e : journal.entries()) {
    // Leaves frames 2 and 3 for Start, and frame 3 alone for the others.
    if (e.frame <= faultFrame) continue;
    if (e.what == "Faulty.OnFrame") ++faultyTicksAfter;
    if (e.what == "Faulty.tick") ++routineTicksAfter;
  }
  EXPECT_GE(faultyTicksAfter, 1);
  if (where == Where::Routine) {
    EXPECT_EQ(routineTicksAfter, 1);  // the other routine of the same behaviour goes on
    EXPECT_EQ(journal.Count("Faulty.tick"), 2u);
    // The failed routine is gone from the behaviour and the endless one stays.
    EXPECT_EQ(Object("Faulty").Require<Probe>().routineCount(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Core, MissingObject,
    ::testing::Combine(::testing::Values(Where::Start, Where::Frame, Where::Routine, Where::Report),
                       ::testing::Values(Cause::AbsentRef, Cause::MissingComponent,
                                         Cause::MissingName)),
    [](const auto& info) {
      return std::string(WhereName(std::get<0>(info.param))) + CauseName(std::get<1>(info.param));
    });

// A fault inside a hook that another hook caused (a creation step run by SetActive inside a frame
// tick) stops only the inner one.
TEST_F(EngineTest, FaultInNestedCallbackStopsOnlyThatCallback) {
  Load([&](Engine& e) {
    SceneObject& panel = e.CreateObject("Panel", nullptr, false);
    AddProbe(panel).onCreate = [](Probe& p) { (void)p.engine().Require("Nowhere"); };
    AddProbe(e.CreateObject("Opener")).onFrame = [target = &panel](Probe& p) {
      if (p.engine().time().frameCount != 1) return;
      target->SetActive(true);
      p.Note("after switch-on");
    };
  });
  Frames(2);
  EXPECT_EQ(journal.Count("Opener.after switch-on"), 1u);
  EXPECT_TRUE(log->Contains("Probe.OnCreate stopped"));
  // The failed creation step does not cost Panel its start step, which comes a frame later because
  // the start steps of frame 1 were already over.
  EXPECT_EQ(journal.FrameOf("Panel.OnStart"), 2u);
}

}  // namespace
}  // namespace slap::testing
