// The save at the edges of what it can hold: a file near or over its size limit, a generation
// counter at its largest value, a lock file that is not a file, a file-size limit on the process.
// Each of these once lost progress or reported a save that never happened.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "prefs_testing.h"

namespace slap {
namespace {

using namespace prefs_testing;
using namespace std::chrono_literals;

// Keys of "another version" that bring a save to about `bytes`.
std::vector<PrefsEntry> ForeignKeys(size_t bytes) {
  std::vector<PrefsEntry> entries;
  for (size_t n = 0, size = 0; size < bytes; ++n) {
    entries.emplace_back(fmt::format("Other{:07}", n), 1000000);
    size += entries.back().first.size() + 9;
  }
  return entries;
}

std::vector<PrefsEntry> With(std::vector<PrefsEntry> entries, const char* key, int32_t value) {
  entries.emplace_back(key, value);
  std::sort(entries.begin(), entries.end());
  return entries;
}

TEST(PrefsLimits, ASaveNearTheSizeLimitStaysReadableAfterTheGameAddsItsKeys) {
  TempDir dir;
  // A few bytes short of the limit, then the game adds keys of its own.
  std::vector<PrefsEntry> foreign = ForeignKeys(kPrefsMaxFileSize - 200);
  const std::string near = FormatPrefsFile(7, foreign);
  ASSERT_LE(near.size(), kPrefsMaxFileSize);
  WriteAll(dir / kSlotA, near);
  CapturedLog captured;
  {
    Prefs prefs(captured.log);
    ASSERT_TRUE(prefs.Open(dir.path()));
    for (const char* key : keys::kAll) prefs.SetInt(key, 2000000000);
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  for (const char* slot : {kSlotA, kSlotB}) {
    EXPECT_LE(fs::file_size(dir / slot), kPrefsMaxFileSize) << slot;
  }
  EXPECT_EQ(captured.CountContaining("left out"), 1u) << captured.Dump();
  CapturedLog reloadLog;
  Prefs reloaded(reloadLog.log);
  ASSERT_TRUE(reloaded.Open(dir.path()));
  for (const char* key : keys::kAll) EXPECT_EQ(reloaded.GetInt(key), 2000000000) << key;
  EXPECT_FALSE(reloadLog.sink->Contains("damaged")) << reloadLog.Dump();
}

TEST(PrefsLimits, AnOversizedSaveOfAnEarlierBuildStillGivesBackTheGamesKeys) {
  TempDir dir;
  std::vector<PrefsEntry> entries = ForeignKeys(kPrefsMaxFileSize + 4096);
  entries = With(With(std::move(entries), keys::Level, 12), keys::Coin, 345);
  const std::string over = FormatPrefsFile(9, entries);
  ASSERT_GT(over.size(), kPrefsMaxFileSize);
  WriteAll(dir / kSlotA, over);
  WriteAll(dir / kSlotB, FormatPrefsFile(8, {{{keys::Level, 11}, {keys::Coin, 300}}}));

  CapturedLog captured;
  {
    Prefs prefs(captured.log);
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_EQ(prefs.GetInt(keys::Level), 12);  // the newest, not the older generation
    EXPECT_EQ(prefs.GetInt(keys::Coin), 345);
    EXPECT_EQ(captured.CountContaining("over the size limit"), 1u) << captured.Dump();
    prefs.SetInt(keys::Coin, 346);
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  Prefs reloaded(captured.log);
  ASSERT_TRUE(reloaded.Open(dir.path()));
  EXPECT_EQ(reloaded.GetInt(keys::Coin), 346);
  EXPECT_EQ(reloaded.GetInt(keys::Level), 12);
}

TEST(PrefsLimits, TheGenerationWrapsAtItsLargestValueAndTheSaveStillLands) {
  // Slot A holds the given generation, slot B the one before it.
  for (const uint64_t top : {UINT64_MAX, UINT64_MAX - 1}) {
    SCOPED_TRACE(top);
    TempDir dir;
    WriteAll(dir / kSlotA, FormatPrefsFile(top, {{{keys::Coin, 10}}}));
    WriteAll(dir / kSlotB, FormatPrefsFile(top - 1, {{{keys::Coin, 9}}}));
    CapturedLog captured;
    {
      Prefs prefs(captured.log);
      ASSERT_TRUE(prefs.Open(dir.path()));
      ASSERT_EQ(prefs.GetInt(keys::Coin), 10);
      for (int32_t coin = 11; coin <= 13; ++coin) {
        prefs.SetInt(keys::Coin, coin);
        ASSERT_TRUE(prefs.Flush(kLongWait)) << captured.Dump();
      }
    }
    for (const char* slot : {kSlotA, kSlotB}) EXPECT_NE(ParseOrDie(dir / slot).generation, 0u);
    Prefs reloaded(captured.log);
    ASSERT_TRUE(reloaded.Open(dir.path()));
    EXPECT_EQ(reloaded.GetInt(keys::Coin), 13);
  }
}

TEST(PrefsLimits, GenerationsCompareAcrossTheWrap) {
  EXPECT_EQ(NextPrefsGeneration(UINT64_MAX), 1u);
  EXPECT_EQ(NextPrefsGeneration(41), 42u);
  EXPECT_TRUE(PrefsGenerationNewer(1, UINT64_MAX));
  EXPECT_TRUE(PrefsGenerationNewer(UINT64_MAX, UINT64_MAX - 1));
  EXPECT_FALSE(PrefsGenerationNewer(UINT64_MAX, 1));
  EXPECT_FALSE(PrefsGenerationNewer(5, 5));
}

TEST(PrefsLimits, ALockThatIsADirectoryOrALinkIsSaidOnceAndNothingCountsAsSaved) {
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "symbolic link" : "directory");
    TempDir dir;
    if (link) {
      WriteAll(dir / "elsewhere", "");
      fs::create_symlink(dir / "elsewhere", dir / "prefs.lock");
    } else {
      fs::create_directory(dir / "prefs.lock");
    }
    CapturedLog captured;
    Prefs prefs(captured.log);
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_TRUE(prefs.allSaved());  // nothing to save yet
    for (int32_t coin = 1; coin <= 20; ++coin) {
      prefs.SetInt(keys::Coin, coin);
      prefs.EndFrame();
      std::this_thread::sleep_for(5ms);
    }
    EXPECT_FALSE(prefs.Flush(200ms));
    EXPECT_FALSE(prefs.allSaved());
    EXPECT_EQ(captured.CountContaining("cannot be saved"), 1u) << captured.Dump();
    EXPECT_EQ(captured.CountContaining(link ? "is a symbolic link" : "is a directory"), 1u);
    EXPECT_FALSE(fs::exists(dir / kSlotA));
  }
}

TEST(PrefsLimits, AllSavedTellsWhetherTheValuesReachedTheDisk) {
  TempDir dir;
  CapturedLog captured;
  Prefs prefs(captured.log);
  ASSERT_TRUE(prefs.Open(dir.path()));
  prefs.SetInt(keys::Coin, 5);
  EXPECT_FALSE(prefs.allSaved());
  ASSERT_TRUE(prefs.Flush(kLongWait));
  EXPECT_TRUE(prefs.allSaved());
  // A second copy plays along in memory: what it changes is not saved.
  Prefs second(captured.log);
  ASSERT_TRUE(second.Open(dir.path()));
  EXPECT_TRUE(second.allSaved());
  second.SetInt(keys::Coin, 6);
  second.EndFrame();
  EXPECT_FALSE(second.allSaved());
}

TEST(PrefsLimits, AFileSizeLimitFailsTheSaveInsteadOfKillingTheGame) {
  TempDir dir;
  WriteAll(dir / kSlotA, FormatPrefsFile(3, {{{keys::Coin, 10}}}));
  const std::string before = ReadAll(dir / kSlotA);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Smaller than any save: the first write past it would raise SIGXFSZ.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Log log;
    int status = 0;
    {
      Prefs prefs(log);
      if (!prefs.Open(dir.path())) status = 3;
      prefs.SetInt(keys::Coin, 11);
      if (prefs.Flush(300ms)) status = 4;  // it cannot have been saved
      if (prefs.GetInt(keys::Coin) != 11) status = 5;
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(dir / kSlotA), before);
  EXPECT_TRUE(NamesContaining(dir.path(), ".tmp.").empty());
}

}  // namespace
}  // namespace slap
