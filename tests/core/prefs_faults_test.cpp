// Saving that fails: the game keeps its values in memory, the log says so once, nothing half
// written is left behind, and saving picks up again by itself once the disk behaves.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "prefs_testing.h"

namespace slap {
namespace {

using namespace prefs_testing;

SLAPDUEL_FOR_EACH_PREFS_WRITING(PrefsFaults);
using namespace std::chrono_literals;

constexpr const char* kFailed = "Could not save progress (";
constexpr const char* kRecovered = "Saving works again";

bool NoTempFiles(const fs::path& dir) {
  return NamesContaining(dir, ".tmp.").empty();
}

// One fault, made either for real (a tmpfs we can fill or remount) or through the seam.
struct Fault {
  std::string expectedText;  // in the failure log line
  std::function<void()> start;
  std::function<void()> stop;
};

// The story every fault must pass: saved once, then the fault hits while the game keeps
// changing values for a while, then it goes away and the newest values land on disk.
void ExpectSavingSurvives(PrefsWriting writing, const fs::path& folder,
                          std::shared_ptr<FaultyPrefsFileOps> ops, const Fault& fault) {
  CapturedLog captured;
  Prefs prefs(captured.log);
  prefs.SetWriting(writing);
  ASSERT_TRUE(prefs.Open(folder, ops));
  prefs.SetInt(keys::Coin, 1);
  ASSERT_TRUE(prefs.Flush(kLongWait));

  auto attempts = [&] { return ops->Calls(PrefsOp::Create) + ops->Calls(PrefsOp::Lock); };
  fault.start();
  const uint64_t attemptsBefore = attempts();
  const auto faultStart = std::chrono::steady_clock::now();
  int32_t coin = 1;
  // Keep playing, a new snapshot every frame, until the writer has tried and failed a few times.
  ASSERT_TRUE(Eventually([&] {
    prefs.SetInt(keys::Coin, ++coin);
    prefs.EndFrame();
    return attempts() >= attemptsBefore + 4;
  })) << captured.Dump();
  // New snapshots must not cut the backoff short: attempt n+1 comes at least 50 ms * (2^n - 1)
  // after the first, so however slow this machine is, no more attempts than this fit in.
  const double elapsedMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - faultStart)
          .count();
  EXPECT_LE(static_cast<double>(attempts() - attemptsBefore), 2 + std::log2(1 + elapsedMs / 50))
      << "after " << elapsedMs << " ms";
  EXPECT_EQ(prefs.GetInt(keys::Coin), coin);
  EXPECT_TRUE(prefs.saving());
  EXPECT_LT(prefs.durableGeneration(), prefs.latestGeneration());
  EXPECT_EQ(captured.CountContaining(kFailed), 1u) << captured.Dump();
  EXPECT_TRUE(captured.sink->Contains(fault.expectedText)) << captured.Dump();
  EXPECT_EQ(captured.CountContaining(kRecovered), 0u);

  fault.stop();
  ASSERT_TRUE(prefs.Flush(kLongWait)) << captured.Dump();
  EXPECT_EQ(prefs.durableGeneration(), prefs.latestGeneration());
  EXPECT_EQ(captured.CountContaining(kFailed), 1u) << captured.Dump();
  EXPECT_EQ(captured.CountContaining(kRecovered), 1u) << captured.Dump();
  EXPECT_TRUE(NoTempFiles(folder)) << testing::PrintToString(ListNames(folder));

  // The newest values are what a fresh start finds.
  const PrefsFileData a = ParseOrDie(folder / kSlotA);
  const PrefsFileData b = ParseOrDie(folder / kSlotB);
  const PrefsFileData& newest = a.generation > b.generation ? a : b;
  EXPECT_EQ(newest.generation, prefs.durableGeneration());
  EXPECT_EQ(newest.entries, (std::vector<PrefsEntry>{{"Coin", coin}}));

  // And later saves go on normally, without another word in the log.
  prefs.SetInt(keys::Level, 2);
  ASSERT_TRUE(prefs.Flush(kLongWait));
  EXPECT_EQ(captured.CountContaining(kFailed), 1u);
}

TEST_P(PrefsFaults, AFailureOfAnySingleStepIsRetriedAndLoggedOnce) {
  struct Case {
    PrefsOp op;
    int err;
    const char* text;
  };
  const Case cases[] = {
      {PrefsOp::Create, EACCES, "creating prefs-b.txt.tmp."},
      {PrefsOp::Write, ENOSPC, "writing prefs-b.txt.tmp."},
      {PrefsOp::Write, EIO, "Input/output error"},
      {PrefsOp::Fsync, EIO, "syncing prefs-b.txt.tmp."},
      {PrefsOp::Close, EIO, "closing prefs-b.txt.tmp."},
      {PrefsOp::Rename, EXDEV, "renaming prefs-b.txt.tmp."},
      {PrefsOp::FsyncDir, EIO, "syncing the folder after writing prefs-b.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TempDir dir;
    auto ops = std::make_shared<FaultyPrefsFileOps>();
    CapturedLog captured;
    Prefs prefs(captured.log);
    prefs.SetWriting(GetParam());
    ASSERT_TRUE(prefs.Open(dir.path(), ops));
    prefs.SetInt(keys::Coin, 1);
    ASSERT_TRUE(prefs.Flush(kLongWait));

    ops->FailNext(c.op, c.err);
    prefs.SetInt(keys::Coin, 2);
    ASSERT_TRUE(prefs.Flush(kLongWait)) << captured.Dump();
    EXPECT_EQ(ops->Failures(c.op), 1u);
    EXPECT_EQ(captured.CountContaining(kFailed), 1u) << captured.Dump();
    EXPECT_TRUE(captured.sink->Contains(c.text)) << captured.Dump();
    EXPECT_EQ(captured.CountContaining(kRecovered), 1u) << captured.Dump();
    EXPECT_TRUE(NoTempFiles(dir.path())) << testing::PrintToString(ListNames(dir.path()));
    EXPECT_EQ(ParseOrDie(dir / kSlotB).entries, (std::vector<PrefsEntry>{{"Coin", 2}}));
    EXPECT_EQ(ParseOrDie(dir / kSlotB).generation, 2u);
    EXPECT_EQ(ParseOrDie(dir / kSlotA).entries, (std::vector<PrefsEntry>{{"Coin", 1}}));
  }
}

TEST_P(PrefsFaults, AnOngoingFailureOfEachStepIsLoggedOnceAndRecovers) {
  struct Case {
    PrefsOp op;
    int err;
  };
  for (const Case c : {Case{PrefsOp::Write, EIO}, Case{PrefsOp::Fsync, EIO},
                       Case{PrefsOp::Rename, EIO}, Case{PrefsOp::FsyncDir, EIO}}) {
    SCOPED_TRACE(static_cast<int>(c.op));
    TempDir dir;
    auto ops = std::make_shared<FaultyPrefsFileOps>();
    ExpectSavingSurvives(
        GetParam(), dir.path(), ops,
        {"Input/output error", [&] { ops->FailFromNow(c.op, c.err); }, [&] { ops->Heal(); }});
  }
}

TEST_P(PrefsFaults, AFullFileSystem) {
  TempDir dir;
  const fs::path folder = dir / "save";
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  Fault fault{"No space left on device", nullptr, nullptr};
  if (dir.MountTmpfs(folder, 64 * 1024)) {
    const fs::path filler = folder / "filler";
    fault.start = [filler] {
      const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ASSERT_GE(fd, 0);
      const std::string block(4096, 'x');
      while (::write(fd, block.data(), block.size()) > 0) {
      }
      ::close(fd);
    };
    fault.stop = [filler] { fs::remove(filler); };
  } else {
    // No mounting on this machine: the seam reports a full disk the same way.
    fault.start = [&] { ops->FailFromNow(PrefsOp::Write, ENOSPC); };
    fault.stop = [&] { ops->Heal(); };
  }
  ExpectSavingSurvives(GetParam(), folder, ops, fault);
}

TEST_P(PrefsFaults, AFolderThatTurnsReadOnly) {
  TempDir dir;
  const fs::path folder = dir / "save";
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  Fault fault{"Read-only file system", nullptr, nullptr};
  if (dir.MountTmpfs(folder, 1024 * 1024)) {
    fault.start = [folder] { ASSERT_TRUE(TempDir::Remount(folder, true)); };
    fault.stop = [folder] { ASSERT_TRUE(TempDir::Remount(folder, false)); };
  } else {
    fault.start = [&] { ops->FailFromNow(PrefsOp::Create, EROFS); };
    fault.stop = [&] { ops->Heal(); };
  }
  ExpectSavingSurvives(GetParam(), folder, ops, fault);
}

TEST_P(PrefsFaults, AFolderReadOnlyFromTheStartIsSavedToOnceItIsWritable) {
  TempDir dir;
  const fs::path folder = dir / "save";
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  std::function<void()> heal;
  if (dir.MountTmpfs(folder, 1024 * 1024)) {
    WriteAll(folder / kSlotA, FormatPrefsFile(3, std::vector<PrefsEntry>{{"Level", 8}}));
    WriteAll(folder / "prefs-a.txt.tmp.99.1", "left over");
    ASSERT_TRUE(TempDir::Remount(folder, true));
    heal = [folder] { ASSERT_TRUE(TempDir::Remount(folder, false)); };
  } else {
    fs::create_directories(folder);
    WriteAll(folder / kSlotA, FormatPrefsFile(3, std::vector<PrefsEntry>{{"Level", 8}}));
    WriteAll(folder / "prefs-a.txt.tmp.99.1", "left over");
    ops->FailFromNow(PrefsOp::Lock, EROFS);
    heal = [&] { ops->Heal(); };
  }
  CapturedLog captured;
  Prefs prefs(captured.log);
  prefs.SetWriting(GetParam());
  ASSERT_TRUE(prefs.Open(folder, ops));
  EXPECT_TRUE(prefs.saving());
  EXPECT_EQ(prefs.GetInt(keys::Level), 8);
  EXPECT_TRUE(captured.sink->Contains("Cannot lock the save in")) << captured.Dump();
  EXPECT_TRUE(captured.sink->Contains("Read-only file system")) << captured.Dump();

  int32_t coin = 0;
  ASSERT_TRUE(Eventually([&] {
    prefs.SetInt(keys::Coin, ++coin);
    prefs.EndFrame();
    return ops->Calls(PrefsOp::Lock) >= 4;
  }));
  // Open already said it; the retries stay quiet.
  EXPECT_EQ(captured.CountContaining(kFailed), 0u) << captured.Dump();
  EXPECT_EQ(ops->Calls(PrefsOp::Create), 0u);

  heal();
  ASSERT_TRUE(prefs.Flush(kLongWait)) << captured.Dump();
  EXPECT_EQ(captured.CountContaining(kRecovered), 1u) << captured.Dump();
  EXPECT_TRUE(NoTempFiles(folder)) << testing::PrintToString(ListNames(folder));
  EXPECT_TRUE(fs::exists(folder / "prefs.lock"));
  EXPECT_EQ(ParseOrDie(folder / kSlotA).generation, 3u);
  const PrefsFileData saved = ParseOrDie(folder / kSlotB);
  EXPECT_GT(saved.generation, 3u);
  EXPECT_EQ(saved.entries, (std::vector<PrefsEntry>{{"Coin", coin}, {"Level", 8}}));
}

TEST_P(PrefsFaults, QuittingWhileTheDiskKeepsFailingGivesUpInBoundedTime) {
  TempDir dir;
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  CapturedLog captured;
  {
    Prefs prefs(captured.log);
    prefs.SetWriting(GetParam());
    ASSERT_TRUE(prefs.Open(dir.path(), ops));
    prefs.SetInt(keys::Coin, 1);
    ASSERT_TRUE(prefs.Flush(kLongWait));
    ops->FailFromNow(PrefsOp::Rename, EIO);
    prefs.SetInt(keys::Coin, 2);
    prefs.EndFrame();
  }  // must return although the save never succeeds
  EXPECT_TRUE(captured.sink->Contains(
      "Could not save the latest progress before exit; the save on disk is generation 1."))
      << captured.Dump();
  EXPECT_TRUE(NoTempFiles(dir.path()));
  ops->Heal();
  Log log;
  Prefs again(log);
  again.SetWriting(GetParam());
  ASSERT_TRUE(again.Open(dir.path()));
  EXPECT_EQ(again.GetInt(keys::Coin), 1);
}

}  // namespace
}  // namespace slap
