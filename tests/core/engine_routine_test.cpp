// Timed routines: the first segment runs inside StartRoutine, waits count scaled time and always
// last at least until the next frame, and a routine ends with its object.
#include <ostream>
#include <string>

#include "core/engine_fixture.h"
#include "support/Names.h"

namespace slap::testing {
namespace {

// Runs coroutines on a probe and checks in which frame, and in what order, their segments execute.
// Each coroutine notes its progress through the probe, and the journal stores those notes with the
// frame number, so the tests compare counts, frames and positions. Most tests build one object,
// start a routine between two frames or from a hook, and then step a counted number of frames.
// Changing any Frames call shifts the frame numbers expected after it.
class RoutineTest : public EngineTest {
 protected:
  // One object "Owner" with a probe; returns the probe.
  Probe& BuildOwner() {
    Load([&](Engine& e) { AddProbe(e.CreateObject("Owner")); });
    return Object("Owner").Require<Probe>();
  }
};

// The parameters are copied into the coroutine and survive the wait, but p is a plain pointer.
// Using it after the wait is sound only because a routine is not resumed once its object is gone.
Routine TwoSegments(Probe* p, double seconds) {
  p->Note("first");
  co_await Wait(seconds);
  p->Note("second");
}

TEST_F(RoutineTest, FirstSegmentRunsInsideStartRoutineAndWaitZeroResumesNextFrame) {
  Probe& owner = BuildOwner();
  Frames(2);
  owner.StartRoutine(TwoSegments(&owner, 0));
  EXPECT_EQ(journal.Count("Owner.first"), 1u);
  EXPECT_EQ(journal.Count("Owner.second"), 0u);
  // The routine is already counted while it waits, although no frame has run since it was started.
  EXPECT_EQ(owner.routineCount(), 1);

  // Started inside a frame tick: still not resumed in the frame that started it.
  journal.Clear();
  owner.onFrame = [](Probe& p) {
    if (p.engine().time().frameCount == 4) p.StartRoutine(TwoSegments(&p, 0));
  };
  // Runs frames 3, 4 and 5. The routine started above resumes in 3; the one started in the tick of
  // frame 4 resumes in 5.
  Frames(3);
  EXPECT_EQ(journal.FrameOf("Owner.second"), 3u);  // the routine started between frames 2 and 3
  // The journal was cleared after the first start, so this single note belongs to the routine
  // started in frame 4.
  ASSERT_EQ(journal.Count("Owner.first"), 1u);
  EXPECT_EQ(journal.FrameOf("Owner.first"), 4u);
  int resumes = 0;
  // FrameOf answers for the earliest match, so the second resume has to be found by walking the
  // entries.
  for (const auto& e : journal.entries()) {
    if (e.what == "Owner.second") {
      ++resumes;
      if (resumes == 2) {
        EXPECT_EQ(e.frame, 5u);
      }
    }
  }
  EXPECT_EQ(resumes, 2);
  EXPECT_EQ(owner.routineCount(), 0);
}

struct WaitCase {
  double seconds;
  // Never below 1, even for a zero or negative wait, since a routine does not resume in the frame
  // that started it.
  uint64_t frames;  // frames after the starting frame until the resume
};
void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << "Wait(" << c.seconds << ")";
}

class WaitLength : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitLength, ResumesAtFirstFrameWhoseScaledTimeReachesTheEnd) {
  const WaitCase& c = GetParam();
  Probe& owner = BuildOwner();
  Frames(5);
  const double startTime = engine.time().time;
  const uint64_t startFrame = frame();
  double resumedAt = -1;
  // The lambda is a temporary that is gone after this statement, while its coroutine lives on.
  // Captures would go with it, so everything is passed as parameters, which the coroutine copies.
  owner.StartRoutine([](Probe* p, double s, double* at) -> Routine {
    co_await Wait(s);
    *at = p->engine().time().time;
    p->Note("resumed");
  }(&owner, c.seconds, &resumedAt));
  // Five frames beyond the due one, so a late resume is still recorded and the failure shows the
  // frame it came in.
  RunUntilFrame(startFrame + c.frames + 5);

  EXPECT_EQ(journal.FrameOf("Owner.resumed"), startFrame + c.frames);
  // Waits of up to one frame end at the next frame whatever their length, so only longer ones are
  // bounded. The first check says the time was reached, the second that it had not been one frame
  // earlier. The small tolerance absorbs rounding in the summed time.
  if (c.seconds > kFrameDelta) {
    EXPECT_GE(resumedAt - startTime, c.seconds - 1e-6);
    EXPECT_LT(resumedAt - kFrameDelta - startTime, c.seconds - 1e-6);
  }
}

// Zero, negative and shorter-than-a-frame waits all take one frame. Longer ones round up: 0.02 s
// is more than one frame of 1/60 s, so it takes 2, while 0.5 s takes exactly 30.
INSTANTIATE_TEST_SUITE_P(Core, WaitLength,
                         ::testing::Values(WaitCase{0, 1}, WaitCase{-1, 1}, WaitCase{0.001, 1},
                                           WaitCase{1.0 / 60.0, 1}, WaitCase{0.02, 2},
                                           WaitCase{0.5, 30}, WaitCase{1.5, 90},
                                           WaitCase{2.0, 120}),
                         PrintedName());

TEST_F(RoutineTest, WaitsStandStillAtTimeScaleZero) {
  Probe& owner = BuildOwner();
  Frames(1);
  owner.StartRoutine(TwoSegments(&owner, 1.0));
  Frames(30);
  engine.time().timeScale = 0;
  Frames(200);
  EXPECT_EQ(journal.Count("Owner.second"), 0u);
  engine.time().timeScale = 1;
  // The 30 frames before the pause plus these 29 make 59 of the 60 that one second needs; the next
  // frame completes it.
  Frames(29);
  EXPECT_EQ(journal.Count("Owner.second"), 0u);
  Frames(1);
  EXPECT_EQ(journal.Count("Owner.second"), 1u);
  // Started after frame 1, then 30 running, 200 paused and 30 running frames: frame 261.
  EXPECT_EQ(journal.FrameOf("Owner.second"), 1u + 30 + 200 + 30);
}

// Ways a routine's object can go away while the routine waits.
enum class End { Destroy, SwitchOff, LoadAsync, LoadByIndex };

struct EndCase {
  const char* name;
  End end;
  bool atDueFrame;  // done by another behaviour's frame tick in the frame the wait ends
};
void PrintTo(const EndCase& c, std::ostream* os) {
  *os << c.name;
}

class RoutineEnds : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEnds, CodeAfterTheWaitNeverRuns) {
  const EndCase& c = GetParam();
  Register("Other", [](Engine& e) { e.CreateObject("Other"); });
  Load([&](Engine& e) {
    Probe& killer = AddProbe(e.CreateObject("Killer"));
    AddProbe(e.CreateObject("Owner")).onStart = [](Probe& p) {
      p.StartRoutine(TwoSegments(&p, 0.5));
    };
    killer.onFrame = [&c, this](Probe& k) {
      // Frame 10 falls in the middle of the wait; frame 31 is the one in which it would end.
      const uint64_t when = c.atDueFrame ? 31 : 10;  // started in frame 1, due 30 frames later
      if (k.engine().time().frameCount != when) return;
      Engine& eng = k.engine();
      switch (c.end) {
        case End::Destroy:
          // A destroyed object stays until the end of the frame, so in the due-frame case the
          // pending destroy itself has to hold back the resume.
          eng.Destroy(Object("Owner"));
          break;
        case End::SwitchOff:
          // The object survives this one, so the routine must be dropped rather than paused; the
          // end of the test checks that.
          Object("Owner").SetActive(false);
          break;
        case End::LoadAsync:
          eng.LoadSceneAsync("Other");
          break;
        case End::LoadByIndex:
          eng.LoadScene(eng.SceneIndex("Other"));
          break;
      }
    };
  });
  Frames(80);
  EXPECT_EQ(journal.Count("Owner.first"), 1u);
  EXPECT_EQ(journal.Count("Owner.second"), 0u) << ::testing::PrintToString(journal.Texts());
  if (c.end == End::SwitchOff) {
    Probe& owner = Object("Owner").Require<Probe>();
    EXPECT_EQ(owner.routineCount(), 0);
    Object("Owner").SetActive(true);
    // Longer than the 30 frames of the wait, so a routine that had merely been paused, or had
    // started over, would show up by now.
    Frames(40);
    EXPECT_EQ(journal.Count("Owner.second"), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Core, RoutineEnds,
                         ::testing::Values(EndCase{"Destroy", End::Destroy, false},
                                           EndCase{"DestroyAtDueFrame", End::Destroy, true},
                                           EndCase{"SwitchOff", End::SwitchOff, false},
                                           EndCase{"SwitchOffAtDueFrame", End::SwitchOff, true},
                                           EndCase{"LoadAsync", End::LoadAsync, false},
                                           EndCase{"LoadByIndex", End::LoadByIndex, false}),
                         [](const auto& info) { return std::string(info.param.name); });

Routine Child(Probe* p) {
  p->Note("child");
  co_await NextFrame();
  p->Note("child resumed");
}

Routine Parent(Probe* p) {
  p->Note("parent");
  // The child's first segment runs inside this call, so its note lands between the two notes of
  // the parent.
  p->StartRoutine(Child(p));
  p->Note("parent after start");
  co_await NextFrame();
  p->Note("parent resumed");
}

// Restarts itself one frame later until n runs out.
Routine Chain(Probe* p, int n) {
  p->Note("chain " + std::to_string(n));
  co_await NextFrame();
  // Starts the next link before noting its own end, so a new routine is added while this one is
  // still being resumed. At n = 0 nothing is started and the chain stops.
  if (n > 0) p->StartRoutine(Chain(p, n - 1));
  p->Note("chain end " + std::to_string(n));
}

TEST_F(RoutineTest, RoutineStartsAnotherAndItself) {
  Probe& owner = BuildOwner();
  Frames(1);
  owner.StartRoutine(Parent(&owner));
  EXPECT_EQ(journal.IndexOf("Owner.parent") + 1, journal.IndexOf("Owner.child"));
  EXPECT_EQ(journal.IndexOf("Owner.child") + 1, journal.IndexOf("Owner.parent after start"));
  // Both count as running: each is waiting for the next frame.
  EXPECT_EQ(owner.routineCount(), 2);
  Frames(1);
  EXPECT_EQ(journal.FrameOf("Owner.parent resumed"), 2u);
  EXPECT_EQ(journal.FrameOf("Owner.child resumed"), 2u);
  EXPECT_EQ(owner.routineCount(), 0);

  journal.Clear();
  owner.StartRoutine(Chain(&owner, 3));  // between frames 2 and 3
  Frames(6);
  for (int n = 3; n >= 0; --n) {
    // Each link runs its first segment inside its predecessor's last one.
    EXPECT_EQ(journal.FrameOf("Owner.chain " + std::to_string(n)), 2u + (3 - n)) << n;
    // Link 3 starts while the frame count is still 2 and ends in frame 3, where link 2 starts.
    // Link 0 starts in frame 5 and ends in frame 6.
    EXPECT_EQ(journal.FrameOf("Owner.chain end " + std::to_string(n)), 3u + (3 - n)) << n;
    EXPECT_EQ(journal.Count("Owner.chain " + std::to_string(n)), 1u) << n;
  }
  EXPECT_EQ(owner.routineCount(), 0);
}

Routine SwitchesOwnObjectOff(Probe* p) {
  p->Note("before");
  // The coroutine is executing at this point, so it cannot be torn down yet. It runs on to its
  // next wait and is ended there.
  p->object().SetActive(false);
  p->Note("rest of segment");
  co_await NextFrame();
  p->Note("after wait");
}

Routine DestroysOwnObject(Probe* p) {
  co_await NextFrame();
  // The object goes only at the end of the frame, so p is still valid for the note that follows.
  p->engine().Destroy(p->object());
  p->Note("rest of segment");
  co_await NextFrame();
  p->Note("after wait");
}

TEST_F(RoutineTest, RoutineSwitchingItsOwnObjectOffEndsAfterItsSegment) {
  Probe& owner = BuildOwner();
  Frames(1);
  owner.StartRoutine(SwitchesOwnObjectOff(&owner));
  EXPECT_EQ(journal.Count("Owner.rest of segment"), 1u);
  EXPECT_EQ(journal.Count("Owner.OnDisable"), 1u);
  // Already zero when StartRoutine returns, because the routine ended at its first wait; no frame
  // is needed.
  EXPECT_EQ(owner.routineCount(), 0);
  Frames(3);
  // Switching the object back on must not revive the routine that ended.
  Object("Owner").SetActive(true);
  Frames(3);
  EXPECT_EQ(journal.Count("Owner.after wait"), 0u);
  // The object works normally again: a new routine runs.
  owner.StartRoutine(TwoSegments(&owner, 0));
  Frames(1);
  EXPECT_EQ(journal.Count("Owner.second"), 1u);
}

TEST_F(RoutineTest, RoutineDestroyingItsOwnObjectEndsAfterItsSegment) {
  Probe& owner = BuildOwner();
  Frames(1);
  owner.StartRoutine(DestroysOwnObject(&owner));
  // The routine resumes and asks for the destroy in frame 2. After this line owner refers to a
  // destroyed probe, so the checks use only the journal and the engine.
  Frames(4);
  EXPECT_EQ(journal.Count("Owner.rest of segment"), 1u);
  EXPECT_EQ(journal.Count("Owner.after wait"), 0u);
  EXPECT_EQ(journal.Count("Owner.OnDestroy"), 1u);
  EXPECT_EQ(engine.Find("Owner"), nullptr);
}

TEST_F(RoutineTest, RoutineOnSwitchedOffObjectIsRefusedAndLogged) {
  Probe& owner = BuildOwner();
  Object("Owner").SetActive(false);
  // The Routine object is created before StartRoutine can refuse it, so creating it must not run
  // the body; otherwise "first" would be noted.
  owner.StartRoutine(TwoSegments(&owner, 0));
  Frames(2);
  EXPECT_EQ(journal.Count("Owner.first"), 0u);
  EXPECT_TRUE(log->Contains("Probe not started: \"Owner\" is switched off"))
      << ::testing::PrintToString(log->Lines());
}

}  // namespace
}  // namespace slap::testing
