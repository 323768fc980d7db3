// Two running copies of the game on one save: the first one saves, the second plays along with
// the loaded values and never touches a file.
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "prefs_testing.h"

namespace slap {
namespace {

using namespace prefs_testing;
using namespace std::chrono_literals;

constexpr const char* kWillNotSave = "this copy will not save progress";

// Every call that could change something in the folder.
uint64_t ChangingCalls(const FaultyPrefsFileOps& ops) {
  uint64_t n = 0;
  for (PrefsOp op : {PrefsOp::Create, PrefsOp::Write, PrefsOp::Fsync, PrefsOp::Rename,
                     PrefsOp::RenameNoReplace, PrefsOp::Unlink, PrefsOp::FsyncDir}) {
    n += ops.Calls(op);
  }
  return n;
}

TEST(PrefsLock, ASecondCopyLoadsTheValuesButNeverWrites) {
  TempDir dir;
  CapturedLog firstLog;
  Prefs first(firstLog.log);
  ASSERT_TRUE(first.Open(dir.path()));
  first.SetInt(keys::Coin, 40);
  ASSERT_TRUE(first.Flush(kLongWait));
  const std::vector<std::string> namesBefore = ListNames(dir.path());
  const std::string savedBefore = ReadAll(dir / kSlotA);

  auto ops = std::make_shared<FaultyPrefsFileOps>();
  CapturedLog secondLog;
  {
    Prefs second(secondLog.log);
    ASSERT_TRUE(second.Open(dir.path(), ops));
    EXPECT_FALSE(second.saving());
    EXPECT_EQ(second.GetInt(keys::Coin), 40);
    EXPECT_EQ(secondLog.CountContaining(kWillNotSave), 1u) << secondLog.Dump();
    EXPECT_TRUE(secondLog.sink->Contains("Another running copy of the game is using the save"));

    for (int32_t frame = 0; frame < 50; ++frame) {
      second.SetInt(keys::Coin, frame);
      second.EndFrame();
    }
    EXPECT_EQ(second.GetInt(keys::Coin), 49);  // still playable, in memory
    EXPECT_FALSE(second.Flush(50ms));
  }
  EXPECT_EQ(ChangingCalls(*ops), 0u);
  EXPECT_EQ(ListNames(dir.path()), namesBefore);
  EXPECT_EQ(ReadAll(dir / kSlotA), savedBefore);

  // The first copy is unaffected and goes on saving.
  EXPECT_TRUE(first.saving());
  first.SetInt(keys::Coin, 41);
  ASSERT_TRUE(first.Flush(kLongWait));
  EXPECT_EQ(ParseOrDie(dir / kSlotB).entries, (std::vector<PrefsEntry>{{"Coin", 41}}));
  EXPECT_EQ(firstLog.CountContaining(kWillNotSave), 0u);
}

TEST(PrefsLock, ASecondCopyLeavesDamagedAndUnfinishedFilesToTheOwner) {
  TempDir dir;
  Log log;
  Prefs first(log);
  ASSERT_TRUE(first.Open(dir.path()));
  first.SetInt(keys::Level, 2);
  ASSERT_TRUE(first.Flush(kLongWait));
  // What the owner may be in the middle of, and a damaged older slot it has not dealt with.
  WriteAll(dir / "prefs-b.txt.tmp.1.1", "being written");
  WriteAll(dir / kSlotB, "damaged\n");

  auto ops = std::make_shared<FaultyPrefsFileOps>();
  CapturedLog captured;
  Prefs second(captured.log);
  ASSERT_TRUE(second.Open(dir.path(), ops));
  EXPECT_EQ(second.GetInt(keys::Level), 2);
  EXPECT_TRUE(captured.sink->Contains(
      "Save file prefs-b.txt is damaged (not a slapduel save file); left in place for now, another "
      "copy of the game owns the save."))
      << captured.Dump();
  EXPECT_EQ(ChangingCalls(*ops), 0u);
  EXPECT_EQ(ReadAll(dir / "prefs-b.txt.tmp.1.1"), "being written");
  EXPECT_EQ(ReadAll(dir / kSlotB), "damaged\n");
}

TEST(PrefsLock, TheSaveIsFreeAgainOnceTheOwnerIsGone) {
  TempDir dir;
  Log log;
  auto owner = std::make_unique<Prefs>(log);
  ASSERT_TRUE(owner->Open(dir.path()));
  owner->SetInt(keys::Coin, 5);
  ASSERT_TRUE(owner->Flush(kLongWait));
  {
    Prefs blocked(log);
    ASSERT_TRUE(blocked.Open(dir.path()));
    EXPECT_FALSE(blocked.saving());
  }
  owner.reset();
  Prefs next(log);
  ASSERT_TRUE(next.Open(dir.path()));
  EXPECT_TRUE(next.saving());
  EXPECT_EQ(next.GetInt(keys::Coin), 5);
  next.SetInt(keys::Coin, 6);
  ASSERT_TRUE(next.Flush(kLongWait));
  EXPECT_EQ(ParseOrDie(dir / kSlotB).entries, (std::vector<PrefsEntry>{{"Coin", 6}}));
}

}  // namespace
}  // namespace slap
