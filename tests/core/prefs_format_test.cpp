// The save file's text format on its own: what the writer produces and what the loader accepts.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/PrefsFile.h"

namespace slap {
namespace {

// Recomputes the checksum line so a test can hand the parser a body that only the structural
// checks can reject.
std::string WithChecksum(const std::string& body) {
  // The longest line is 9 characters of label, 8 hex digits and a newline, 19 bytes with the
  // terminator, so 32 is enough.
  char line[32];
  // The zero padding and lowercase matter: the parser turns down a checksum such as 1234 or
  // ABCDEF01 as malformed before any comparison.
  std::snprintf(line, sizeof line, "checksum %08x\n", PrefsCrc32(body));
  // The sum covers every byte of the body, its last newline included. A body must therefore end in
  // a newline, or the checksum text would run on from its last line.
  return body + line;
}

// Fixed values are needed here because WithChecksum calls PrefsCrc32 itself: a changed algorithm
// would alter both sides of most other tests alike and go unnoticed.
TEST(PrefsFormat, Crc32MatchesTheStandardCheckValues) {
  EXPECT_EQ(PrefsCrc32(""), 0x00000000u);
  EXPECT_EQ(PrefsCrc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(PrefsCrc32("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(PrefsFormat, WritesOneReadableLinePerEntry) {
  // Keys are in byte order, where capitals come before small letters, hence "acc" after "Level".
  const std::vector<PrefsEntry> entries = {{"Coin", 250}, {"Level", 7}, {"acc", -3}};
  const std::string text = FormatPrefsFile(42, entries);
  const std::string body =
      "slapduel-prefs 1\n"
      "generation 42\n"
      "entries 3\n"
      "Coin 250\n"
      "Level 7\n"
      "acc -3\n";
  // This comparison pins the text but shares the checksum function with the writer; the literal
  // below also pins the checksum.
  EXPECT_EQ(text, WithChecksum(body));
  // The same file as docs/save-format.md shows it, checksum worked out with zlib.
  EXPECT_EQ(text, body + "checksum df4bf1d0\n");
}

TEST(PrefsFormat, RoundTripsEveryShapeOfContent) {
  struct Case {
    const char* name;
    uint64_t generation;
    std::vector<PrefsEntry> entries;
  };
  const std::vector<Case> cases = {
      {"empty", 1, {}},
      {"extremes", 7, {{"max", INT32_MAX}, {"min", INT32_MIN}, {"zero", 0}, {"neg1", -1}}},
      {"odd keys", 99, {{"!", 1}, {"A.b-c_d/e", 2}, {"a~", 3}, {std::string(128, 'k'), 4}}},
      {"huge generation", UINT64_MAX, {{"Level", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PrefsEntry> sorted = c.entries;
    // The parser refuses keys that are out of order, so the cases may be listed freely but must be
    // sorted before formatting; "extremes" becomes max, min, neg1, zero.
    std::sort(sorted.begin(), sorted.end());
    const PrefsParseResult r = ParsePrefsFile(FormatPrefsFile(c.generation, sorted));
    // A failed parse ends the whole test here, as the data compared below would mean nothing.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.data.generation, c.generation);
    EXPECT_EQ(r.data.entries, sorted);
  }
}

TEST(PrefsFormat, RejectsSoundLookingFilesWithBadContent) {
  struct Case {
    const char* name;
    // Owns its text, since WithChecksum returns a temporary that a plain pointer would outlive.
    std::string text;
    // A piece of the expected error, not the whole message.
    const char* reason;
  };
  const std::string head = "slapduel-prefs 1\ngeneration 5\n";
  const std::vector<Case> cases = {
      {"value above int32", WithChecksum(head + "entries 1\nk 2147483648\n"), "line 4: bad value"},
      {"value below int32", WithChecksum(head + "entries 1\nk -2147483649\n"), "line 4: bad value"},
      {"plus sign", WithChecksum(head + "entries 1\nk +5\n"), "bad value"},
      {"leading zero", WithChecksum(head + "entries 1\nk 05\n"), "bad value"},
      {"minus zero", WithChecksum(head + "entries 1\nk -0\n"), "bad value"},
      {"hex value", WithChecksum(head + "entries 1\nk 0x10\n"), "bad value"},
      {"trailing space", WithChecksum(head + "entries 1\nk 5 \n"), "bad value"},
      {"empty value", WithChecksum(head + "entries 1\nk \n"), "bad value"},
      {"no value", WithChecksum(head + "entries 1\nk\n"), "no value"},
      {"empty key", WithChecksum(head + "entries 1\n 5\n"), "bad key"},
      {"tab in key", WithChecksum(head + "entries 1\nk\tx 5\n"), "bad key"},
      {"control char in key", WithChecksum(head + "entries 1\nk\x01 5\n"), "bad key"},
      {"non-ascii key", WithChecksum(head + "entries 1\nk\xc3\xa9 5\n"), "bad key"},
      {"overlong key", WithChecksum(head + "entries 1\n" + std::string(129, 'k') + " 5\n"),
       "bad key"},
      {"repeated key", WithChecksum(head + "entries 2\nk 1\nk 2\n"), "repeated"},
      {"unsorted keys", WithChecksum(head + "entries 2\nz 1\na 2\n"), "out of order"},
      {"count too high", WithChecksum(head + "entries 2\nk 1\n"), "count"},
      {"count too low", WithChecksum(head + "entries 0\nk 1\n"), "count"},
      {"generation zero", WithChecksum("slapduel-prefs 1\ngeneration 0\nentries 0\n"),
       "generation"},
      {"generation missing", WithChecksum("slapduel-prefs 1\nentries 0\n"), "missing header"},
      {"newer format", WithChecksum("slapduel-prefs 2\ngeneration 5\nentries 0\n"),
       "newer version of the game (format 2)"},
      {"format zero", WithChecksum("slapduel-prefs 0\ngeneration 5\nentries 0\n"), "format 0"},
      {"uppercase checksum", "slapduel-prefs 1\ngeneration 1\nentries 0\nchecksum ABCDEF01\n",
       "malformed checksum"},
      {"short checksum", "slapduel-prefs 1\ngeneration 1\nentries 0\nchecksum 1234\n",
       "malformed checksum"},
      {"wrong checksum", "slapduel-prefs 1\ngeneration 1\nentries 0\nchecksum 00000000\n",
       "checksum mismatch"},
      {"text after checksum", WithChecksum(head + "entries 0\n") + "extra\n", "no checksum"},
      {"carriage returns", WithChecksum("slapduel-prefs 1\r\ngeneration 5\r\nentries 0\r\n"),
       "format line"},
      {"empty", "", "empty"},
      {"not ours", "[settings]\nvolume=3\n", "not a slapduel save file"},
      {"magic prefix only", "slapduel-pr", "truncated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrefsParseResult r = ParsePrefsFile(c.text);
    EXPECT_FALSE(r.ok);
    // Being refused is not enough: without this check, a case could pass because some other rule
    // tripped first.
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << "got: " << r.error;
  }
}

// A space ends the key and a newline ends the entry, so neither may occur inside a key. The cases
// accept lengths from 1 to 128 and reject 0 and 129.
TEST(PrefsFormat, KeyRulesKeepEveryKeyOnOneParseableLine) {
  struct Case {
    // A std::string so that a key can hold a NUL: built with length 4, "nul\0" keeps it, while a
    // plain C string would shrink to the valid key "nul".
    std::string key;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"Level", true},
      {"playerHealthCalculator", true},
      {"a", true},
      {std::string(128, 'x'), true},
      {"~!@#$%^&*()", true},
      {"", false},
      {std::string(129, 'x'), false},
      {"two words", false},
      {"line\nbreak", false},
      {"tab\t", false},
      {std::string("nul\0", 4), false},
      {"\x7f", false},
      {"caf\xc3\xa9", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidPrefsKey(c.key), c.valid) << "key: " << c.key;
  }
}

}  // namespace
}  // namespace slap
