// The preference store as the game sees it: values in memory, saved and loaded back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <optional>

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "prefs_testing.h"

namespace slap {
namespace {

using namespace prefs_testing;

// The PrefsSave tests get their way of writing from GetParam() and pass it to SetWriting before
// Open, because it can no longer change once the save is open. Their bodies must therefore hold
// both with a writer thread and with writes between frames.
SLAPDUEL_FOR_EACH_PREFS_WRITING(PrefsSave);
using namespace std::chrono_literals;

TEST(PrefsMemory, AbsentKeysReadZeroAndSetsAreVisibleAtOnce) {
  Log log;
  Prefs prefs(log);
  for (const char* key : keys::kAll) EXPECT_EQ(prefs.GetInt(key), 0) << key;

  prefs.SetInt(keys::Coin, 120);
  EXPECT_EQ(prefs.GetInt(keys::Coin), 120);
  // A second set replaces the value rather than adding to it, and negative numbers are allowed.
  prefs.SetInt(keys::Coin, -5);
  EXPECT_EQ(prefs.GetInt(keys::Coin), -5);
  prefs.SetInt(keys::Level, INT32_MAX);
  prefs.SetInt(keys::acc, INT32_MIN);
  EXPECT_EQ(prefs.GetInt(keys::Level), INT32_MAX);
  EXPECT_EQ(prefs.GetInt(keys::acc), INT32_MIN);
  // TempCoin was not set, so it still reads zero after its neighbours were filled in.
  EXPECT_EQ(prefs.GetInt(keys::TempCoin), 0);
}

// Guards against a lookup that remembers a key by its address or an entry by its position. Either
// would return another key's value here.
TEST(PrefsMemory, ReadsFollowTheKeysTextWhereverItLies) {
  Log log;
  Prefs prefs(log);
  prefs.SetInt(keys::Coin, 7);
  prefs.SetInt(keys::acc, 1);
  // One buffer, three keys.
  char key[8] = "Coin";
  // The buffer keeps its address while its text changes. A lookup by address would answer 7 for
  // "acc" and "Level" as well.
  EXPECT_EQ(prefs.GetInt(key), 7);
  std::strcpy(key, "acc");
  EXPECT_EQ(prefs.GetInt(key), 1);
  std::strcpy(key, "Level");
  EXPECT_EQ(prefs.GetInt(key), 0);
  // A key that sorts first moves the entries after it.
  EXPECT_EQ(prefs.GetInt(keys::acc), 1);
  // Before this, Coin is entry 0 and acc entry 1; afterwards Aaa is 0, Coin 1 and acc 2. A
  // remembered position would now give 7 for acc and 3 for Coin.
  prefs.SetInt("Aaa", 3);
  EXPECT_EQ(prefs.GetInt(keys::acc), 1);
  EXPECT_EQ(prefs.GetInt(keys::Coin), 7);
  EXPECT_EQ(prefs.GetInt("Aaa"), 3);
}

TEST(PrefsMemory, KeysAreCaseSensitiveAndEntriesComeSorted) {
  Log log;
  Prefs prefs(log);
  prefs.SetInt("coin", 1);
  prefs.SetInt("Coin", 2);
  prefs.SetInt("COIN", 3);
  prefs.SetInt("Level", 4);
  prefs.SetInt("acc", 5);
  EXPECT_EQ(prefs.GetInt("coin"), 1);
  EXPECT_EQ(prefs.GetInt("Coin"), 2);
  EXPECT_EQ(prefs.GetInt("COIN"), 3);
  EXPECT_EQ(prefs.GetInt("cOin"), 0);
  // Plain byte order puts capitals before small letters: "COIN" precedes "Coin" because 'O' is
  // less than 'o', and "acc" comes after "Level".
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"COIN", 3}, {"Coin", 2}, {"Level", 4}, {"acc", 5}, {"coin", 1}};
  EXPECT_EQ(prefs.Entries(), expected);
}

// A saved entry is a line with the key, a space and the value, so a key that is empty or holds a
// space or newline could not be read back. The 129-character key shows that length is limited as
// well.
TEST(PrefsMemory, KeysThatCouldNotBeSavedAreRefusedWithALogLine) {
  CapturedLog captured;
  Prefs prefs(captured.log);
  for (const std::string& key :
       {std::string(""), std::string("two words"), std::string("a\nb"), std::string(129, 'k')}) {
    prefs.SetInt(key, 9);
    EXPECT_EQ(prefs.GetInt(key), 0);
  }
  EXPECT_TRUE(prefs.Entries().empty());
  // Four refused keys give four lines: SetInt reports the refusal, and reading the same key
  // afterwards adds nothing.
  EXPECT_EQ(captured.CountContaining("cannot be saved"), 4u) << captured.Dump();
}

TEST_P(PrefsSave, ValuesSurviveAReload) {
  TempDir dir;
  {
    // The inner scope destroys the first store before the second opens the folder, so the values
    // below can only have come from disk.
    CapturedLog captured;
    Prefs prefs(captured.log);
    prefs.SetWriting(GetParam());
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_TRUE(prefs.saving());
    EXPECT_TRUE(captured.sink->Contains("No save file in")) << captured.Dump();
    int32_t v = 1;
    // Multiplying by -3 gives -3, 9, -27 and so on: a different value for each key with
    // alternating signs, so swapped entries would show. Twelve keys end at 531441, well within
    // int32_t.
    for (const char* key : keys::kAll) prefs.SetInt(key, v *= -3);
    prefs.SetInt(keys::Coin, INT32_MIN);
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  CapturedLog captured;
  Prefs prefs(captured.log);
  prefs.SetWriting(GetParam());
  ASSERT_TRUE(prefs.Open(dir.path()));
  int32_t v = 1;
  for (const char* key : keys::kAll) {
    // Steps for Coin too, although its value was replaced, to stay in line with the sequence
    // written above.
    v *= -3;
    EXPECT_EQ(prefs.GetInt(key), key == std::string(keys::Coin) ? INT32_MIN : v) << key;
  }
  EXPECT_EQ(prefs.Entries().size(), 12u);
  // No frame ended between the sets, so they all went out in one write and the generation is 1.
  EXPECT_TRUE(captured.sink->Contains("Loaded progress (generation 1)")) << captured.Dump();
}

TEST_P(PrefsSave, TheDestructorSavesWhatWasNotFlushed) {
  TempDir dir;
  {
    // Locals are destroyed in reverse order, so the log outlives the store and can still be used
    // while its destructor saves.
    Log log;
    Prefs prefs(log);
    prefs.SetWriting(GetParam());
    ASSERT_TRUE(prefs.Open(dir.path()));
    prefs.SetInt(keys::Level, 3);
    prefs.EndFrame();
    // Level was handed over by EndFrame and Coin was not. The destructor has to collect the
    // pending change first and then write, or the 77 would be lost.
    prefs.SetInt(keys::Coin, 77);  // never handed over by a frame
  }
  Log log;
  Prefs prefs(log);
  prefs.SetWriting(GetParam());
  ASSERT_TRUE(prefs.Open(dir.path()));
  EXPECT_EQ(prefs.GetInt(keys::Level), 3);
  EXPECT_EQ(prefs.GetInt(keys::Coin), 77);
}

TEST_P(PrefsSave, SettingTheSameValueWritesNothing) {
  TempDir dir;
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  Log log;
  Prefs prefs(log);
  prefs.SetWriting(GetParam());
  ASSERT_TRUE(prefs.Open(dir.path(), ops));
  prefs.SetInt(keys::Coin, 10);
  prefs.SetInt(keys::Level, 2);
  ASSERT_TRUE(prefs.Flush(kLongWait));
  // The baseline is taken after a finished flush, so no write is still under way that could change
  // the numbers during the frames below.
  const uint64_t generation = prefs.durableGeneration();
  const std::string before = ReadAll(dir / kSlotA);
  const uint64_t creates = ops->Calls(PrefsOp::Create);

  for (int frame = 0; frame < 20; ++frame) {
    prefs.SetInt(keys::Coin, 10);
    prefs.SetInt(keys::Level, 2);
    prefs.EndFrame();
  }
  EXPECT_TRUE(prefs.Flush(kLongWait));
  EXPECT_EQ(prefs.durableGeneration(), generation);
  EXPECT_EQ(prefs.latestGeneration(), generation);
  EXPECT_EQ(ops->Calls(PrefsOp::Create), creates);
  EXPECT_EQ(ReadAll(dir / kSlotA), before);
  // The next write would go to slot B, so its absence is further proof that none took place.
  EXPECT_FALSE(fs::exists(dir / kSlotB));

  // Changes that cancel out within a frame are no change either.
  prefs.SetInt(keys::Coin, 11);
  // A flag raised by the 11 would still be up at the end of the frame. Comparing the values
  // themselves finds nothing to save.
  prefs.SetInt(keys::Coin, 10);
  prefs.EndFrame();
  EXPECT_TRUE(prefs.Flush(kLongWait));
  EXPECT_EQ(prefs.latestGeneration(), generation);
  EXPECT_EQ(ops->Calls(PrefsOp::Create), creates);

  // And a real change after all that is saved as the very next generation.
  prefs.SetInt(keys::Coin, 12);
  ASSERT_TRUE(prefs.Flush(kLongWait));
  // Frames without a change use up no generation number, so the next save is exactly one higher.
  EXPECT_EQ(prefs.durableGeneration(), generation + 1);
  EXPECT_EQ(ParseOrDie(dir / kSlotB).entries,
            (std::vector<PrefsEntry>{{"Coin", 12}, {"Level", 2}}));
}

TEST_P(PrefsSave, EachSaveGoesToAFreshTempFileThatIsSyncedAndRenamedIntoPlace) {
  TempDir dir;
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  Log log;
  Prefs prefs(log);
  prefs.SetWriting(GetParam());
  ASSERT_TRUE(prefs.Open(dir.path(), ops));
  const std::string folder = dir.path().filename().string();
  // Opening takes the lock before reading either slot and lists the folder last. No file is
  // created until there is something to save.
  EXPECT_EQ(ops->Trace(),
            (std::vector<std::string>{"MakeDirs " + folder, "Lock prefs.lock", "Read prefs-a.txt",
                                      "Read prefs-b.txt", "List " + folder}));
  const std::string pid = std::to_string(::getpid());
  for (int32_t round = 1; round <= 4; ++round) {
    // Remembers where the trace stands, so that each round compares just the steps of its own
    // write. Flush has returned by the time the trace is read, so the write is complete.
    const size_t start = ops->Trace().size();
    prefs.SetInt(keys::Coin, round);
    ASSERT_TRUE(prefs.Flush(kLongWait));
    const std::string slot = round % 2 ? kSlotA : kSlotB;
    // The name holds the slot, the process id and a counter: round 1 uses slot A with a suffix
    // ending in ".1", round 2 slot B with ".2".
    const std::string temp = slot + ".tmp." + pid + "." + std::to_string(round);
    const std::vector<std::string> trace = ops->Trace();
    // The order protects the save. Syncing the file before the rename keeps a crash from putting
    // half-written content under the slot's name, and syncing the folder afterwards makes the
    // rename itself last.
    EXPECT_EQ(std::vector<std::string>(trace.begin() + static_cast<ptrdiff_t>(start), trace.end()),
              (std::vector<std::string>{"Create " + temp, "Write " + temp, "Fsync " + temp,
                                        "Close " + temp, "Rename " + temp + " -> " + slot,
                                        "FsyncDir " + folder}));
  }
}

TEST_P(PrefsSave, KeysThisBuildDoesNotKnowSurviveARewrite) {
  TempDir dir;
  // Two of these keys are unknown to the game. They must be loaded and written back with the rest,
  // or running an older build would erase a newer one's progress.
  const std::vector<PrefsEntry> onDisk = {
      {"Coin", 5}, {"FutureFeature", -77}, {"Level", 1}, {"zz.later", 2}};
  WriteAll(dir / kSlotA, FormatPrefsFile(8, onDisk));
  {
    Log log;
    Prefs prefs(log);
    prefs.SetWriting(GetParam());
    ASSERT_TRUE(prefs.Open(dir.path()));
    prefs.SetInt(keys::Coin, 6);
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  const PrefsFileData saved = ParseOrDie(dir / kSlotB);
  // Slot A held generation 8, so the rewrite is number 9 and goes to slot B.
  EXPECT_EQ(saved.generation, 9u);
  EXPECT_EQ(saved.entries,
            (std::vector<PrefsEntry>{
                {"Coin", 6}, {"FutureFeature", -77}, {"Level", 1}, {"zz.later", 2}}));
}

TEST_P(PrefsSave, WritesAlternateSlotsSoTwoGenerationsAreAlwaysKept) {
  TempDir dir;
  Log log;
  Prefs prefs(log);
  prefs.SetWriting(GetParam());
  ASSERT_TRUE(prefs.Open(dir.path()));
  for (int32_t round = 1; round <= 5; ++round) {
    prefs.SetInt(keys::Level, round);
    ASSERT_TRUE(prefs.Flush(kLongWait));
    EXPECT_EQ(prefs.durableGeneration(), static_cast<uint64_t>(round));
    // Odd rounds land in slot A and even ones in slot B, so after round 3 slot A holds 3 and slot
    // B still holds 2.
    const PrefsFileData newest = ParseOrDie(dir / (round % 2 ? kSlotA : kSlotB));
    EXPECT_EQ(newest.generation, static_cast<uint64_t>(round));
    EXPECT_EQ(newest.entries, (std::vector<PrefsEntry>{{"Level", round}}));
    if (round > 1) {
      const PrefsFileData previous = ParseOrDie(dir / (round % 2 ? kSlotB : kSlotA));
      EXPECT_EQ(previous.generation, static_cast<uint64_t>(round - 1));
      EXPECT_EQ(previous.entries, (std::vector<PrefsEntry>{{"Level", round - 1}}));
    }
  }
  // The complete listing also proves that no temp file is left behind.
  EXPECT_EQ(ListNames(dir.path()), (std::vector<std::string>{kSlotA, kSlotB, "prefs.lock"}));
}

TEST_P(PrefsSave, LoadPicksTheNewestGenerationWhicheverSlotHoldsIt) {
  struct Case {
    uint64_t genA;
    uint64_t genB;
  };
  // The pair 10 and 2 catches a comparison as text, where "10" would sort before "2". The pair 1
  // and 1000 shows that the generations need not be neighbours.
  for (const Case c : {Case{3, 4}, Case{4, 3}, Case{10, 2}, Case{1, 1000}}) {
    SCOPED_TRACE(testing::Message() << c.genA << "/" << c.genB);
    TempDir dir;
    WriteAll(dir / kSlotA,
             FormatPrefsFile(c.genA, std::vector<PrefsEntry>{{"Level", int(c.genA)}}));
    WriteAll(dir / kSlotB,
             FormatPrefsFile(c.genB, std::vector<PrefsEntry>{{"Level", int(c.genB)}}));
    Log log;
    Prefs prefs(log);
    prefs.SetWriting(GetParam());
    ASSERT_TRUE(prefs.Open(dir.path()));
    const uint64_t newest = std::max(c.genA, c.genB);
    EXPECT_EQ(prefs.GetInt(keys::Level), static_cast<int32_t>(newest));
    EXPECT_EQ(prefs.durableGeneration(), newest);
    // The next write replaces the older slot and carries on the numbering.
    prefs.SetInt(keys::Coin, 1);
    ASSERT_TRUE(prefs.Flush(kLongWait));
    // For 10 and 2, slot B is the older: it receives generation 11 while slot A keeps 10.
    const char* older = c.genA < c.genB ? kSlotA : kSlotB;
    const char* kept = c.genA < c.genB ? kSlotB : kSlotA;
    EXPECT_EQ(ParseOrDie(dir / older).generation, newest + 1);
    EXPECT_EQ(ParseOrDie(dir / kept).generation, newest);
  }
}

TEST_P(PrefsSave, ValuesSetBeforeOpenWinAndGetSaved) {
  TempDir dir;
  WriteAll(dir / kSlotA, FormatPrefsFile(4, std::vector<PrefsEntry>{{"Coin", 1}, {"Level", 9}}));
  Log log;
  {
    Prefs prefs(log);
    prefs.SetWriting(GetParam());
    // Coin is in both places, Slider only in memory and Level only in the file, which covers the
    // three ways an entry can reach the merged result.
    prefs.SetInt(keys::Coin, 50);
    prefs.SetInt(keys::Slider, 2);
    prefs.EndFrame();  // before Open there is nowhere to hand it to
    ASSERT_TRUE(prefs.Open(dir.path()));
    EXPECT_EQ(prefs.GetInt(keys::Coin), 50);
    EXPECT_EQ(prefs.GetInt(keys::Level), 9);
    EXPECT_EQ(prefs.GetInt(keys::Slider), 2);
    // Nothing was set after Open, so opening itself has to count the earlier values as changes
    // still to be saved.
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  EXPECT_EQ(ParseOrDie(dir / kSlotB).entries,
            (std::vector<PrefsEntry>{{"Coin", 50}, {"Level", 9}, {"Slider", 2}}));
}

TEST(PrefsWriterThread, ManyChangesWhileAWriteIsInFlightCoalesceIntoOneMoreWrite) {
  TempDir dir;
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  Log log;
  Prefs prefs(log);
  ASSERT_TRUE(prefs.Open(dir.path(), ops));
  // Armed before the first change, so the very first write is the one that gets held.
  ops->HoldNext(PrefsOp::Fsync);
  // Zero is also what an absent key reads as, yet setting it adds an entry and so counts as a
  // change. This becomes generation 1.
  prefs.SetInt(keys::Coin, 0);
  prefs.EndFrame();
  // Without this wait the writer might not have started, and the frames below could merge into the
  // first write.
  ASSERT_TRUE(ops->WaitUntilHeld(20000));

  // The writer is stuck in fsync; the frame loop must go on regardless.
  for (int32_t frame = 1; frame <= 500; ++frame) {
    prefs.SetInt(keys::Coin, frame);
    prefs.SetInt(keys::Level, frame / 10);
    prefs.EndFrame();
    EXPECT_EQ(prefs.GetInt(keys::Coin), frame);
  }
  EXPECT_EQ(ops->Calls(PrefsOp::Create), 1u);
  ops->Release();
  ASSERT_TRUE(prefs.Flush(kLongWait));

  EXPECT_EQ(ops->Calls(PrefsOp::Create), 2u);  // the held write, then only the latest snapshot
  EXPECT_EQ(ops->MaxOpenForWrite(), 1);
  // The held write is generation 1 and the 500 changed frames number 2 to 501, although only the
  // last of those is written. It goes to slot B because slot A was written last; the odd number
  // plays no part.
  EXPECT_EQ(prefs.durableGeneration(), 501u);
  const PrefsFileData saved = ParseOrDie(dir / kSlotB);
  EXPECT_EQ(saved.generation, 501u);
  EXPECT_EQ(saved.entries, (std::vector<PrefsEntry>{{"Coin", 500}, {"Level", 50}}));
}

TEST(PrefsOpen, CreatesAMissingFolderPrivateToTheUser) {
  TempDir dir;
  // Several levels are absent, so the whole chain has to be created.
  const fs::path folder = dir / "deeper/still/slapduel";
  Log log;
  Prefs prefs(log);
  ASSERT_TRUE(prefs.Open(folder));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Owner access only. The mask drops the file type bits, and just the innermost folder is
  // checked.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  prefs.SetInt(keys::Coin, 1);
  EXPECT_TRUE(prefs.Flush(kLongWait));
  EXPECT_TRUE(fs::exists(folder / kSlotA));
}

TEST(PrefsOpen, AnUnusableFolderLeavesTheGameRunningInMemory) {
  TempDir dir;
  WriteAll(dir / "plainfile", "x");
  // Two ways to fail: the path is itself a file, or it leads through one. Neither can become a
  // folder.
  for (const fs::path& folder : {dir / "plainfile", dir / "plainfile/below"}) {
    SCOPED_TRACE(folder);
    CapturedLog captured;
    Prefs prefs(captured.log);
    prefs.SetInt(keys::Coin, 3);
    EXPECT_FALSE(prefs.Open(folder));
    EXPECT_FALSE(prefs.saving());
    EXPECT_TRUE(captured.sink->Contains("Cannot use save folder")) << captured.Dump();
    prefs.SetInt(keys::Level, 4);
    prefs.EndFrame();
    // With no save open there is nothing that could complete, so Flush reports failure, while the
    // values remain readable in memory.
    EXPECT_FALSE(prefs.Flush(10ms));
    EXPECT_EQ(prefs.GetInt(keys::Coin), 3);
    EXPECT_EQ(prefs.GetInt(keys::Level), 4);
  }
  EXPECT_EQ(ListNames(dir.path()), std::vector<std::string>{"plainfile"});
}

TEST(PrefsOpen, ASecondOpenIsRefused) {
  TempDir dir;
  CapturedLog captured;
  Prefs prefs(captured.log);
  ASSERT_TRUE(prefs.Open(dir / "one"));
  EXPECT_FALSE(prefs.Open(dir / "two"));
  EXPECT_TRUE(captured.sink->Contains("already open"));
  // The refusal comes before the disk is touched, so the second folder is not even created, and
  // the first save stays in use.
  EXPECT_FALSE(fs::exists(dir / "two"));
  EXPECT_TRUE(prefs.saving());
}

// Sets or, given null, removes an environment variable for the length of a scope, then restores
// it. The environment belongs to the whole process, so no other thread should read it meanwhile.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string at once, because the pointer from getenv may become invalid when the
    // variable changes.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Kept as a pointer and used again by the destructor, so the name must outlive the object.
  // String literals do.
  const char* name_;
  // Empty optional means the variable was unset, which is restored differently from one set to an
  // empty string.
  std::optional<std::string> old_;
};

TEST(PrefsOpen, DefaultFolderFollowsXdgThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/slapduel"},
      {nullptr, "/home/p", "/home/p/.local/share/slapduel"},
      {"", "/home/p", "/home/p/.local/share/slapduel"},
      {"relative/xdg", "/home/p", "/home/p/.local/share/slapduel"},  // ignored, per XDG rules
  };
  for (const Case& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DefaultSaveFolder(), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
  // Unset or relative (which would put the save under the working folder): the password
  // database's home folder.
  for (const char* relative : {static_cast<const char*>(nullptr), "", "rel", "./home"}) {
    // The cast in the list gives the null entry the same type as the literals, which the braced
    // list needs to have one element type. Both variables get the same unusable value, so neither
    // can help the other out.
    ScopedEnv xdg("XDG_DATA_HOME", relative);
    ScopedEnv home("HOME", relative);
    const fs::path fallback = DefaultSaveFolder();
    // The home folder differs from machine to machine, so only the last component and the path
    // being absolute can be checked.
    EXPECT_EQ(fallback.filename(), "slapduel") << (relative ? relative : "(unset)");
    EXPECT_TRUE(fallback.is_absolute()) << fallback;
  }
}

}  // namespace
}  // namespace slap
