// Damaged saves: whatever state the files are found in, the newest sound generation is loaded,
// damaged files are kept aside (never deleted or overwritten) and the log says what happened.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "core/PrefKeys.h"
#include "core/Prefs.h"
#include "prefs_testing.h"

namespace slap {
namespace {

using namespace prefs_testing;

// Coin and Level differ between the two generations, so the entries alone show which was loaded.
// Both lists are in key order, since they are compared directly with Entries().
const std::vector<PrefsEntry> kOlder = {{"Coin", 100}, {"Level", 4}, {"acc", -2}};
const std::vector<PrefsEntry> kNewer = {{"Coin", 180}, {"Level", 5}, {"acc", -2}};

struct Outcome {
  std::vector<PrefsEntry> entries;
  uint64_t generation = 0;
  std::string log;
};

// Opens the folder, copies what was loaded and closes the store again. The result is built before
// the store's destructor runs, so the log text ends with the opening. No value is set, so the
// close has nothing to save and the slots stay as Open left them.
Outcome OpenAndClose(const fs::path& folder, std::shared_ptr<PrefsFileOps> ops = nullptr) {
  CapturedLog captured;
  Prefs prefs(captured.log);
  EXPECT_TRUE(prefs.Open(folder, std::move(ops)));
  EXPECT_TRUE(prefs.saving());
  return {prefs.Entries(), prefs.durableGeneration(), captured.Dump()};
}

// Slot A holds generation 1 (older), slot B generation 2 (newer), as two saves leave them.
class PrefsCorruption : public testing::Test {
 protected:
  void SetUp() override {
    newerText_ = FormatPrefsFile(2, kNewer);
    olderText_ = FormatPrefsFile(1, kOlder);
  }
  // Clears the folder first, including lock and kept-aside files from an earlier pass. Otherwise
  // KeptAside would find several copies when a test calls this in a loop.
  void Lay(const std::string& a, const std::string& b) {
    for (const std::string& name : ListNames(dir_.path())) fs::remove_all(dir_ / name);
    WriteAll(dir_ / kSlotA, a);
    WriteAll(dir_ / kSlotB, b);
  }
  // The single file kept aside from `slot`, with its content.
  std::string KeptAside(const char* slot) {
    // Expects exactly one match. With none it records the failure and returns an empty string, so
    // there is no access to a first element that does not exist.
    const std::vector<std::string> kept =
        NamesContaining(dir_.path(), std::string(slot) + ".damaged-");
    EXPECT_EQ(kept.size(), 1u) << testing::PrintToString(ListNames(dir_.path()));
    return kept.empty() ? std::string() : ReadAll(dir_ / kept[0]);
  }

  TempDir dir_;
  std::string newerText_;
  std::string olderText_;
};

TEST_F(PrefsCorruption, EveryTruncationOfTheNewestFallsBackToTheOlderGeneration) {
  // Stops one short of the full size because the complete text is a sound file. The longest cut
  // lacks just its last byte and must still be recognised as truncated.
  for (size_t length = 0; length < newerText_.size(); ++length) {
    SCOPED_TRACE(testing::Message() << "length " << length);
    const std::string cut = newerText_.substr(0, length);
    Lay(olderText_, cut);
    const Outcome out = OpenAndClose(dir_.path());
    EXPECT_EQ(out.entries, kOlder);
    EXPECT_EQ(out.generation, 1u);
    EXPECT_NE(out.log.find("Save file prefs-b.txt is damaged"), std::string::npos) << out.log;
    // Length 0 has its own reason in the log; all other cuts are reported as truncated.
    EXPECT_NE(out.log.find(length == 0 ? "(the file is empty)" : "truncated"), std::string::npos)
        << out.log;
    EXPECT_NE(out.log.find("Using generation 1 from prefs-a.txt"), std::string::npos) << out.log;
    EXPECT_EQ(KeptAside(kSlotB), cut);
    // The damaged file was moved, not copied, so its slot is free again.
    EXPECT_FALSE(fs::exists(dir_ / kSlotB));
    // Falling back must not rewrite the older generation, which is now the sole sound copy.
    EXPECT_EQ(ReadAll(dir_ / kSlotA), olderText_);
  }
}

TEST_F(PrefsCorruption, EverySingleBitFlipOfTheNewestFallsBackToTheOlderGeneration) {
  for (size_t byte = 0; byte < newerText_.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(testing::Message() << "byte " << byte << " bit " << bit);
      std::string flipped = newerText_;
      // XOR with 1 << bit changes exactly one bit, wherever it lies: header, entries or the
      // checksum itself. The arithmetic is done in int, hence the cast back to char.
      flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
      Lay(olderText_, flipped);
      const Outcome out = OpenAndClose(dir_.path());
      // Stops at the first wrong load, since this loop opens the store eight times for each byte
      // of the file.
      ASSERT_EQ(out.entries, kOlder) << out.log;
      EXPECT_EQ(out.generation, 1u);
      EXPECT_NE(out.log.find("Save file prefs-b.txt is damaged"), std::string::npos) << out.log;
      EXPECT_EQ(KeptAside(kSlotB), flipped);
      EXPECT_EQ(ReadAll(dir_ / kSlotA), olderText_);
    }
  }
}

TEST_F(PrefsCorruption, EachKindOfDamageIsKeptAsideAndNamedInTheLog) {
  // The fixed seed gives the same bytes in each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::string garbage(300, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  struct Case {
    const char* name;
    std::string content;  // laid in place of the newest slot
    const char* reason;
  };
  // The last two cases claim generations 9 and 3, both above the older slot's 1. A high number
  // must not win over content that cannot be read or fails its checksum. A file of a newer format
  // is kept aside as well, so that a newer build's save is not lost.
  const std::vector<Case> cases = {
      {"zero-length file", "", "the file is empty"},
      {"random bytes", garbage, "not a slapduel save file"},
      {"someone else's file", "{\"volume\": 3, \"level\": 99}\n", "not a slapduel save file"},
      {"newer format", "slapduel-prefs 7\ngeneration 9\nfancy stuff\n",
       "written by a newer version of the game (format 7)"},
      {"edited by hand",
       "slapduel-prefs 1\ngeneration 3\nentries 1\nCoin 999999\nchecksum 0badf00d\n",
       "checksum mismatch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lay(olderText_, c.content);
    const Outcome out = OpenAndClose(dir_.path());
    EXPECT_EQ(out.entries, kOlder);
    EXPECT_NE(out.log.find(std::string("Save file prefs-b.txt is damaged (") + c.reason + ")"),
              std::string::npos)
        << out.log;
    EXPECT_EQ(KeptAside(kSlotB), c.content);
  }
}

TEST_F(PrefsCorruption, ADirectoryInPlaceOfASaveIsMovedAsideWithItsContent) {
  Lay(newerText_, olderText_);
  // The file has to go first: a directory cannot be created under a name that is already taken.
  fs::remove(dir_ / kSlotA);
  fs::create_directory(dir_ / kSlotA);
  // The directory is not empty, so it has to be moved as a whole; removing it would lose the
  // player's content.
  WriteAll(dir_ / kSlotA / "inside.txt", "keep me");
  const Outcome out = OpenAndClose(dir_.path());
  EXPECT_EQ(out.entries, kOlder);
  EXPECT_NE(out.log.find("Save file prefs-a.txt is damaged (a directory is in its place)"),
            std::string::npos)
      << out.log;
  const std::vector<std::string> kept = NamesContaining(dir_.path(), "prefs-a.txt.damaged-");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadAll(dir_ / kept[0] / "inside.txt"), "keep me");
}

TEST_F(PrefsCorruption, AnUnreadableFileIsTreatedAsDamaged) {
  Lay(olderText_, newerText_);
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  // Open reads slot A and then slot B, so the second read is that of the newest save.
  ops->FailCalls(PrefsOp::Read, 2, 1, EIO);  // slot A reads fine, slot B fails
  const Outcome out = OpenAndClose(dir_.path(), ops);
  EXPECT_EQ(out.entries, kOlder);
  EXPECT_NE(out.log.find("Save file prefs-b.txt is damaged (cannot be read: Input/output error)"),
            std::string::npos)
      << out.log;
  // Only the reading failed, so the bytes set aside are still the complete newer save and could be
  // recovered later.
  EXPECT_EQ(KeptAside(kSlotB), newerText_);
}

TEST_F(PrefsCorruption, DamageToTheOlderSlotKeepsTheNewestAndReusesTheFreedSlot) {
  Lay("garbage\n", newerText_);
  CapturedLog captured;
  {
    Prefs prefs(captured.log);
    ASSERT_TRUE(prefs.Open(dir_.path()));
    EXPECT_EQ(prefs.Entries(), kNewer);
    // Generation 2 was loaded from slot B, so this change becomes generation 3 and goes to slot A,
    // freed by moving the garbage away.
    prefs.SetInt(keys::Coin, 181);
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  EXPECT_EQ(KeptAside(kSlotA), "garbage\n");
  EXPECT_EQ(ReadAll(dir_ / kSlotB), newerText_);  // the newest sound one is never touched
  EXPECT_EQ(ParseOrDie(dir_ / kSlotA).generation, 3u);
}

TEST_F(PrefsCorruption, BothGenerationsDamagedStartsFromDefaultsAndKeepsBoth) {
  const std::string a = olderText_.substr(0, 20);
  std::string b = newerText_;
  // One changed bit is enough to make the newer file unsound, while the older one is cut off after
  // 20 characters.
  b[30] ^= 0x04;
  Lay(a, b);
  CapturedLog captured;
  {
    Prefs prefs(captured.log);
    ASSERT_TRUE(prefs.Open(dir_.path()));
    EXPECT_TRUE(prefs.Entries().empty());
    // With no sound file the numbering starts again from zero, whatever numbers the damaged files
    // carried.
    EXPECT_EQ(prefs.durableGeneration(), 0u);
    EXPECT_EQ(captured.CountContaining("is damaged"), 2u) << captured.Dump();
    EXPECT_EQ(captured.CountContaining("No sound save file is left in"), 1u) << captured.Dump();
    EXPECT_EQ(captured.CountContaining("starting with default values"), 1u);
    prefs.SetInt(keys::Level, 1);
    prefs.SetInt(keys::Coin, 2);
    ASSERT_TRUE(prefs.Flush(kLongWait));
    // Flushing twice makes two writes, which fill both slots again: generation 1 in slot A and
    // generation 2 in slot B.
    prefs.SetInt(keys::Coin, 3);
    ASSERT_TRUE(prefs.Flush(kLongWait));
  }
  EXPECT_EQ(KeptAside(kSlotA), a);
  EXPECT_EQ(KeptAside(kSlotB), b);
  EXPECT_EQ(ParseOrDie(dir_ / kSlotB).generation, 2u);
  // The restart reads the new saves, and the two damaged copies beside them do not get in the way.
  EXPECT_EQ(OpenAndClose(dir_.path()).entries,
            (std::vector<PrefsEntry>{{"Coin", 3}, {"Level", 1}}));
}

TEST_F(PrefsCorruption, RepeatedDamageKeepsEveryDamagedCopy) {
  for (int round = 0; round < 3; ++round) {
    // Lay is not used here because it would delete the copies kept in earlier rounds. The three
    // openings follow quickly on each other, so the kept names must be unique even within a short
    // time.
    WriteAll(dir_ / kSlotA, olderText_);
    WriteAll(dir_ / kSlotB, "broken " + std::to_string(round) + "\n");
    EXPECT_EQ(OpenAndClose(dir_.path()).entries, kOlder);
  }
  const std::vector<std::string> kept = NamesContaining(dir_.path(), "prefs-b.txt.damaged-");
  ASSERT_EQ(kept.size(), 3u);
  std::vector<std::string> contents;
  for (const std::string& name : kept) contents.push_back(ReadAll(dir_ / name));
  // The order of the file names need not be the order of the rounds, so the contents are sorted
  // before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"broken 0\n", "broken 1\n", "broken 2\n"}));
}

TEST_F(PrefsCorruption, ADamagedFileThatCannotBeMovedAsideIsNeverOverwritten) {
  Lay(newerText_, "damaged\n");  // newest in A, so the next write would go to B
  auto ops = std::make_shared<FaultyPrefsFileOps>();
  // Moving a file aside uses the rename that refuses to replace an existing one. Failing it from
  // now on leaves the damaged file in slot B.
  ops->FailFromNow(PrefsOp::RenameNoReplace, EIO);
  CapturedLog captured;
  Prefs prefs(captured.log);
  ASSERT_TRUE(prefs.Open(dir_.path(), ops));
  EXPECT_EQ(prefs.GetInt(keys::Coin), 180);
  EXPECT_TRUE(captured.sink->Contains("could not be moved aside")) << captured.Dump();
  prefs.SetInt(keys::Coin, 181);
  prefs.EndFrame();
  // The write is attempted on the writer thread, so the message may appear some time after
  // EndFrame returns.
  ASSERT_TRUE(Eventually([&] { return captured.sink->Contains("Could not save progress"); }));
  EXPECT_FALSE(prefs.Flush(std::chrono::milliseconds(0)));
  EXPECT_EQ(ReadAll(dir_ / kSlotB), "damaged\n");
  EXPECT_EQ(ReadAll(dir_ / kSlotA), newerText_);
  // The attempt ends before a temp file is created, because slot B is not free to receive it.
  EXPECT_EQ(ops->Calls(PrefsOp::Create), 0u);

  ops->Heal();
  // The retry first moves the damaged file aside and then writes generation 3 into the freed slot,
  // so the change made during the failure is not lost.
  ASSERT_TRUE(prefs.Flush(kLongWait));
  EXPECT_EQ(KeptAside(kSlotB), "damaged\n");
  EXPECT_EQ(ParseOrDie(dir_ / kSlotB).entries,
            (std::vector<PrefsEntry>{{"Coin", 181}, {"Level", 5}, {"acc", -2}}));
  EXPECT_EQ(ReadAll(dir_ / kSlotA), newerText_);
  EXPECT_EQ(captured.CountContaining("Saving works again"), 1u) << captured.Dump();
}

TEST_F(PrefsCorruption, TempFilesOfAKilledRunAreRemovedAtTheNextStart) {
  Lay(olderText_, newerText_);
  // Both temp files carry other process ids, as a killed run would leave them. They may be removed
  // even when partly written: the rename had not happened, so the slots still hold the earlier
  // saves.
  WriteAll(dir_ / "prefs-a.txt.tmp.4242.7", newerText_.substr(0, 10));
  WriteAll(dir_ / "prefs-b.txt.tmp.1.1", "");
  WriteAll(dir_ / "notes.txt", "the player's own file");
  // Resembles a temp name but lacks the dot after "tmp", so matching on the beginning alone would
  // wrongly delete it.
  WriteAll(dir_ / "prefs-a.txt.tmpfoo", "not one of our temp names");
  const Outcome out = OpenAndClose(dir_.path());
  EXPECT_EQ(out.entries, kNewer);
  EXPECT_NE(out.log.find("Removed 2 unfinished save file(s)"), std::string::npos) << out.log;
  // The list is in byte order, in which '-' comes before '.', so "prefs.lock" follows both slots.
  EXPECT_EQ(
      ListNames(dir_.path()),
      (std::vector<std::string>{"notes.txt", kSlotA, "prefs-a.txt.tmpfoo", kSlotB, "prefs.lock"}));
}

}  // namespace
}  // namespace slap
