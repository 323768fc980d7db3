// The store's way of writing without threads (the browser's): the write happens at the end of
// the frame that changed something, and a failed one is retried at a later frame once its
// backoff is over. The suites that run for both ways cover everything they share.
#include <gtest/gtest.h>

#include <thread>

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "prefs_testing.h"

namespace slap {
namespace {

using namespace prefs_testing;
using namespace std::chrono_literals;

TEST(PrefsBetweenFrames, TheSaveIsOnDiskWhenTheFrameEnds) {
  TempDir dir;
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  Log log;
  Prefs prefs(log);
  prefs.SetWriting(PrefsWriting::BetweenFrames);
  ASSERT_TRUE(prefs.Open(dir.path(), ops));
  for (int32_t frame = 1; frame <= 3; ++frame) {
    prefs.SetInt(keys::Coin, frame);
    prefs.SetInt(keys::Level, frame * 2);  // one frame, one generation
    prefs.EndFrame();
    EXPECT_EQ(prefs.durableGeneration(), static_cast<uint64_t>(frame));
    const PrefsFileData saved = ParseOrDie(dir / (frame % 2 ? kSlotA : kSlotB));
    EXPECT_EQ(saved.generation, static_cast<uint64_t>(frame));
    EXPECT_EQ(saved.entries, (std::vector<PrefsEntry>{{"Coin", frame}, {"Level", frame * 2}}));
  }
  // A frame without changes touches nothing.
  const uint64_t creates = ops->Calls(PrefsOp::Create);
  prefs.EndFrame();
  EXPECT_EQ(ops->Calls(PrefsOp::Create), creates);
}

TEST(PrefsBetweenFrames, AFailedWriteWaitsForItsBackoffAcrossFrames) {
  TempDir dir;
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  CapturedLog captured;
  Prefs prefs(captured.log);
  prefs.SetWriting(PrefsWriting::BetweenFrames);
  ASSERT_TRUE(prefs.Open(dir.path(), ops));
  ops->FailNext(PrefsOp::Rename, EIO);
  prefs.SetInt(keys::Coin, 5);
  prefs.EndFrame();
  EXPECT_EQ(prefs.durableGeneration(), 0u);
  EXPECT_EQ(captured.CountContaining("Could not save progress ("), 1u) << captured.Dump();

  // The frames right after it do not hammer the disk, even with new values.
  const uint64_t creates = ops->Calls(PrefsOp::Create);
  prefs.SetInt(keys::Coin, 6);
  prefs.EndFrame();
  EXPECT_EQ(ops->Calls(PrefsOp::Create), creates);

  // Once the backoff is over, the next frame saves the newest values.
  std::this_thread::sleep_for(80ms);
  prefs.EndFrame();
  EXPECT_EQ(ops->Calls(PrefsOp::Create), creates + 1);
  EXPECT_EQ(prefs.durableGeneration(), prefs.latestGeneration());
  EXPECT_EQ(ParseOrDie(dir / kSlotA).entries, (std::vector<PrefsEntry>{{"Coin", 6}}));
  EXPECT_EQ(captured.CountContaining("Saving works again"), 1u) << captured.Dump();
}

TEST(PrefsBetweenFrames, TheWayOfWritingIsFixedOnceTheSaveIsOpen) {
  TempDir dir;
  CapturedLog captured;
  Prefs prefs(captured.log);
  ASSERT_TRUE(prefs.Open(dir.path()));
  prefs.SetWriting(PrefsWriting::BetweenFrames);
  EXPECT_EQ(prefs.writing(), PrefsWriting::Thread);
  EXPECT_TRUE(captured.sink->Contains("its way of writing cannot change")) << captured.Dump();
}

}  // namespace
}  // namespace slap
