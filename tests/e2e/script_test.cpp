// The input script language of headless runs, in process.
#include "app/Script.h"

#include <gtest/gtest.h>

#include "app/PrefsTool.h"
#include "core/PrefKeys.h"

namespace slap::app {
namespace {

TEST(Script, ReadsEveryVerbIgnoringCommentsAndBlankLines) {
  // The text also covers a verb in capitals, leading spaces, a comment after an action, a name
  // with a space in it and a last line without a newline.
  const Script s = ParseScript(
      "# a match\n"
      "\n"
      "0.5 tap\n"
      "1 tap 100 200   # somewhere\n"
      "1.25 DOWN 0 0\n"
      "  2 up 1080 1920\n"
      "2.5 click Main Camera\n"
      "3 key space\n"
      "3 key R\n"
      "3.5 key Escape\n"
      "4 quit");
  ASSERT_FALSE(s.error) << s.error->message;
  // Eleven lines, less the comment and the blank one, leave nine actions.
  ASSERT_EQ(s.actions.size(), 9u);
  using V = ScriptAction::Verb;
  EXPECT_EQ(s.actions[0].verb, V::Tap);
  EXPECT_EQ(s.actions[0].position, Vec2(540, 960));  // the canvas centre by default
  EXPECT_EQ(s.actions[1].position, Vec2(100, 200));
  EXPECT_EQ(s.actions[2].verb, V::Down);
  EXPECT_EQ(s.actions[2].time, 1.25);
  EXPECT_EQ(s.actions[3].verb, V::Up);
  EXPECT_EQ(s.actions[3].line, 6);
  EXPECT_EQ(s.actions[4].verb, V::Click);
  EXPECT_EQ(s.actions[4].name, "Main Camera");
  EXPECT_EQ(s.actions[5].key, Key::Space);
  EXPECT_EQ(s.actions[6].key, Key::R);
  EXPECT_EQ(s.actions[7].key, Key::Escape);
  EXPECT_EQ(s.actions[8].verb, V::Quit);
  EXPECT_EQ(s.lastTime(), 4);
}

TEST(Script, ActionsPlayInTimeOrderWhateverTheLineOrder) {
  const Script s = ParseScript("2 tap\n1 key R\n1 key space\n");
  ASSERT_FALSE(s.error);
  EXPECT_EQ(s.actions[0].key, Key::R);
  EXPECT_EQ(s.actions[1].key, Key::Space);
  EXPECT_EQ(s.actions[2].line, 1);
}

// 1e999 doesn't fit in a double and so isn't a time at all, while 1e308 can be read and fails on
// the length limit. 1921 is one past the canvas height. Control characters in an unknown verb must
// come out escaped in the message.
TEST(Script, RefusesTheFirstBadLineWithItsNumber) {
  const struct {
    const char* text;
    int line;
    const char* says;
  } cases[] = {
      {"tap\n", 1, "expected"},
      {"-1 tap\n", 1, "not a time"},
      {"1e999 tap\n", 1, "not a time"},
      {"0 tap\n0 fly\n", 2, "unknown verb"},
      {"0 tap 5\n", 1, "nothing or X Y"},
      {"0 down 1 2 3\n", 1, "takes X Y"},
      {"0 up a b\n", 1, "numbers"},
      {"0 down -1 5\n", 1, "outside"},
      {"0 down 5 1921\n", 1, "outside"},
      {"0 click\n", 1, "name"},
      {"0 key enter\n", 1, "unknown key"},
      {"0 key\n", 1, "one of"},
      {"# ok\n1 tap\n2 quit 3\n", 3, "quit takes nothing"},
      {"1e308 tap\n", 1, "longest script"},  // once an overflow in the frame count
      {"1e17 tap\n", 1, "longest script"},   // once a run without end
      {"0 fl\x01y\x1b[2J\n", 1, "unknown verb 'fl\\x01y\\x1b[2J'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Script s = ParseScript(c.text);
    ASSERT_TRUE(s.error);
    EXPECT_EQ(s.error->line, c.line);
    EXPECT_NE(s.error->message.find(c.says), std::string::npos) << s.error->message;
    // One bad line discards the whole script, including valid lines before it, as in "0 tap"
    // followed by "0 fly". A caller can't play half a script by mistake.
    EXPECT_TRUE(s.actions.empty());
  }
}

// Key names match exactly, letter case included. Numbers must fill the whole string and fit in 32
// bits: both limits are accepted, one step beyond either is refused, and so are spaces, a plus
// sign, hex and a lone minus.
TEST(PrefsToolChecks, KeysAndValues) {
  EXPECT_TRUE(keys::IsGameKey("Level"));
  EXPECT_TRUE(keys::IsGameKey("playerHealthCalculator"));
  EXPECT_FALSE(keys::IsGameKey("level"));
  EXPECT_FALSE(keys::IsGameKey("DemoRuns"));
  EXPECT_EQ(ParseInt32("2147483647"), 2147483647);
  EXPECT_EQ(ParseInt32("-2147483648"), INT32_MIN);
  EXPECT_EQ(ParseInt32("0"), 0);
  for (const char* bad : {"", "2147483648", "-2147483649", "1.0", " 1", "1 ", "+1", "0x10", "-"}) {
    EXPECT_FALSE(ParseInt32(bad)) << bad;
  }
}

}  // namespace
}  // namespace slap::app
