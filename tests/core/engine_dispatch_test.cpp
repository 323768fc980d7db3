// Reports from other threads (ad SDK callbacks) are queued and run on the frame-loop thread, in the
// order they were posted, at one point of the frame: after a finished scene load, before the
// start steps and ticks.
#include <atomic>
#include <thread>
#include <vector>

#include "core/engine_fixture.h"

namespace slap::testing {
namespace {

struct Ran {
  int id;
  std::thread::id thread;
  uint64_t frame;
};

class DispatchTest : public EngineTest {};

TEST_F(DispatchTest, ReportsFromAnotherThreadRunOnTheLoopThreadInOrder) {
  Load([](Engine& e) { e.CreateObject("Anything"); });
  Frames(1);
  std::vector<Ran> ran;  // touched only by the reports, on the loop thread
  constexpr int kCount = 500;
  std::thread sdk([&] {
    for (int i = 0; i < kCount; ++i) {
      engine.Post([&ran, i, this] { ran.push_back({i, std::this_thread::get_id(), frame()}); });
    }
  });
  sdk.join();
  EXPECT_TRUE(ran.empty());  // nothing runs until the loop gets there
  Frames(1);

  ASSERT_EQ(ran.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(ran[i].id, i);
    EXPECT_EQ(ran[i].thread, std::this_thread::get_id());
    EXPECT_EQ(ran[i].frame, 2u);
  }
  EXPECT_EQ(engine.loopThread(), std::this_thread::get_id());
}

TEST_F(DispatchTest, ReportsPostedWhileTheLoopRunsKeepTheirOrder) {
  Load([](Engine& e) { e.CreateObject("Anything"); });
  std::vector<Ran> ran;
  std::atomic<bool> done{false};
  constexpr int kCount = 2000;
  std::thread sdk([&] {
    for (int i = 0; i < kCount; ++i) {
      engine.Post([&ran, i, this] { ran.push_back({i, std::this_thread::get_id(), frame()}); });
      if (i % 100 == 0) std::this_thread::yield();
    }
    done = true;
  });
  while (!done) Frames(1);
  sdk.join();
  Frames(1);
  ASSERT_EQ(ran.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(ran[i].id, i);
    EXPECT_EQ(ran[i].thread, std::this_thread::get_id());
    if (i > 0) {
      EXPECT_LE(ran[i - 1].frame, ran[i].frame);
    }
  }
}

TEST_F(DispatchTest, ReportsRunAfterTheSceneLoadAndBeforeStartsAndTicks) {
  Register("Second", [this](Engine& e) { AddProbe(e.CreateObject("New")); });
  Load([this](Engine& e) { AddProbe(e.CreateObject("Old")); });
  Frames(2);
  engine.LoadSceneAsync("Second");  // replaced at the start of frame 3
  bool sawNewScene = false, newStarted = true;
  engine.Post([&] {
    journal.Add(frame(), "report");
    sawNewScene = engine.sceneName() == "Second" && engine.Find("New") != nullptr;
    newStarted = Object("New").Require<Probe>().started();
    // A report posted by a report waits for the next frame.
    engine.Post([&] { journal.Add(frame(), "follow-up"); });
  });
  Frames(2);
  EXPECT_TRUE(sawNewScene);
  EXPECT_FALSE(newStarted);
  EXPECT_EQ(journal.FrameOf("report"), 3u);
  EXPECT_EQ(journal.IndexOf("New.OnCreate") + 2, journal.IndexOf("report"));  // after OnEnable
  EXPECT_LT(journal.IndexOf("report"), journal.IndexOf("New.OnStart"));
  EXPECT_EQ(journal.FrameOf("follow-up"), 4u);
  EXPECT_LT(journal.IndexAt(4, "follow-up"), journal.IndexAt(4, "New.OnPhysicsStep"));
}

}  // namespace
}  // namespace slap::testing
