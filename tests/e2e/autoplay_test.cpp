// The game binary played to the end of a duel by its bot, checked from the outside: the log it
// wrote and the scene it left.
#include <nlohmann/json.hpp>

#include "e2e_support.h"

namespace slap::testing {
namespace {

using nlohmann::json;

// Hands back a pointer into `dump`, so the document must outlive the result. The first object with
// the name wins when several share it, and nullptr means none has it.
const json* FindObject(const json& dump, const std::string& name) {
  for (const auto& o : dump["objects"]) {
    if (o["name"] == name) return &o;
  }
  return nullptr;
}

// The same search one level down: takes an object from FindObject and picks its first component of
// the given type. The result points into the same document.
const json* FindComponent(const json& object, const std::string& type) {
  for (const auto& c : object["components"]) {
    if (c["type"] == type) return &c;
  }
  return nullptr;
}

// Plays a full duel for each of two seeds. The log is checked first, because it tells who won and
// what the reward was; the scene dump and the save are then checked against those two values.
TEST(Autoplay, PlaysADuelToItsEndThroughRealInput) {
  for (const char* seed : {"1", "4"}) {
    SCOPED_TRACE(seed);
    // A new folder for each seed, so the second duel doesn't start from the progress the first one
    // saved. The level check below counts on a start at level 1.
    ScratchDir dir;
    const auto log = dir / "log.txt";
    const auto dump = dir / "dump.json";
    const RunResult r = RunGame(
        dir, {"--headless", "--autoplay", "--seed", seed, "--save-dir", (dir / "save").string(),
              "--log", log.string(), "--dump-scene", dump.string()});
    // An assert, not an expect: after a failed run the log and the dump may not exist, and the
    // checks below would only add noise.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> lines = Lines(ReadFile(log));
    // Every line as logged: the log file says exactly what stdout did.
    EXPECT_EQ(lines, Lines(r.out));
    // Compares whole lines, so a line that merely begins with the text isn't counted. This keeps
    // "EnemyWin" apart from "EnemyWinelse".
    auto count = [&](const std::string& exact) {
      return std::count(lines.begin(), lines.end(), exact);
    };
    auto startingWith = [&](const std::string& prefix) {
      std::vector<std::string> out;
      for (const auto& l : lines) {
        // rfind with position 0 can match only at the start of the line, which makes it a prefix
        // test.
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
      }
      return out;
    };
    EXPECT_EQ(count("1LEvel no"), 1);
    EXPECT_EQ(count("Player Health0"), 1);
    EXPECT_EQ(count("SLAP"), 1);  // the bot pressed the start button once
    // A result logged twice gives false here, just like one not logged at all. The assert below
    // then needs exactly one of the two to be true, so from there on `won` alone selects the
    // expected values.
    const bool won = count("PlayerWin") == 1;
    const bool lost = count("EnemyWin") == 1;
    ASSERT_NE(won, lost);
    EXPECT_GE(startingWith("Power Bar ").size(), 2u);  // 100 health takes at least two slaps
    // The two sides took turns: one hand-over to the opponent per surviving player slap.
    EXPECT_EQ(startingWith("LPCd").size(), startingWith("Power Bar ").size() - (won ? 1 : 0));
    // The same rule for the opponent's slaps: each one the player survives logs this line. A lost
    // duel with three "Enemy power -" lines must show two of them, since the third slap ended it;
    // a won duel with three must show all three.
    EXPECT_EQ(count("EnemyWinelse"),
              static_cast<long>(startingWith("Enemy power -").size()) - (lost ? 1 : 0));
    const auto counter = startingWith("11111111111111 counter ");
    ASSERT_EQ(counter.size(), 1u);
    // The prefix is 23 characters long, 14 ones and the 9 of " counter ", so the number starts at
    // index 23. With "11111111111111 counter 40" the reward is 40.
    const int reward = std::stoi(counter[0].substr(23));
    // The bare line of ones must appear once per coin of the reward. The counter line isn't
    // included, because count() wants the whole line to be equal.
    EXPECT_EQ(count("11111111111111"), reward);

    // The dump can be read now because RunGame returns only after the process has ended. Broken
    // JSON makes parse throw, which the test framework reports as a failure.
    std::ifstream in(dump);
    const json d = json::parse(in);
    EXPECT_EQ(d["scene"], "Main");
    EXPECT_EQ(d["timeScale"], 1.0);
    EXPECT_EQ(d["prefs"]["TempCoin"], reward);
    // Only a win moves the level on, from 1 to 2; after a loss it stays at 1.
    EXPECT_EQ(d["prefs"]["Level"], won ? 2 : 1);
    EXPECT_EQ(d["prefs"]["TapToSlap"], 0);
    EXPECT_EQ(d["prefs"]["setter"], 1);
    const json* panel = FindObject(d, won ? "PanelWin" : "PanelLose");
    ASSERT_NE(panel, nullptr);
    // activeInHierarchy rather than the object's own flag: the panel must really be shown, with
    // its parents active as well.
    EXPECT_EQ((*panel)["activeInHierarchy"], true);
    EXPECT_EQ((*panel)["path"], won ? "Canvas/PanelWin" : "Canvas/PanelLose");
    const json* text = FindObject(d, won ? "WinReward" : "LoseReward");
    ASSERT_NE(text, nullptr);
    // The panel shows the reward as text, so the number taken from the log is turned into a string
    // for the comparison.
    EXPECT_EQ((*FindComponent(*text, "UiText"))["text"], std::to_string(reward));
    const json* coin = FindObject(d, "coin");
    EXPECT_EQ((*FindComponent(*coin, "AudioSource"))["playing"], false);
    // The loser's health must read 0: the enemy's text after a win, the player's after a loss.
    const json* health = FindObject(d, won ? "EnemyHealthText" : "PlayerHealthText");
    EXPECT_EQ((*FindComponent(*health, "UiText"))["text"], "0");
    // UI objects carry their canvas rect; the start button is folded flat.
    const json* start = FindObject(d, "BtnTabToPlay");
    ASSERT_TRUE(start->contains("rect"));
    EXPECT_EQ((*start)["rect"]["h"], 0.0);
    // Index 1 of the scale is y. Folding takes the height to zero, so the rect's "h" and this
    // value must agree.
    EXPECT_EQ((*start)["scale"][1], 0.0);
    const json* slider = FindObject(d, "PowerSlider");
    EXPECT_EQ((*FindComponent(*slider, "UiSlider"))["max"], 200.0);
    // The save on disk holds the new progress.
    const RunResult level =
        RunGame(dir, {"prefs", "get", "Level", "--save-dir", (dir / "save").string()});
    // This value comes from a second process reading the same save folder, so it proves that the
    // level reached the disk and not just the first run's memory.
    EXPECT_EQ(level.exitCode, 0) << level.err;
    EXPECT_EQ(level.out, std::string(won ? "2" : "1") + "\n");
  }
}

TEST(Autoplay, SameSeedSameMatch) {
  // Two folders, so that the second run can't pick up the progress of the first. The seed is then
  // the only input the two matches share.
  ScratchDir a, b;
  const RunResult first =
      RunGame(a, {"--headless", "--autoplay", "--seed", "9", "--save-dir", (a / "save").string()});
  const RunResult second =
      RunGame(b, {"--headless", "--autoplay", "--seed", "9", "--save-dir", (b / "save").string()});
  ASSERT_EQ(first.exitCode, 0);
  // Everything after the save's own first line (which names its folder).
  auto match = [](const RunResult& r) {
    auto lines = Lines(r.out);
    return std::vector<std::string>(lines.begin() + 1, lines.end());
  };
  // Without this, two runs that logged next to nothing would compare equal and the test would pass
  // for no reason.
  EXPECT_GT(match(first).size(), 10u);
  EXPECT_EQ(match(first), match(second));
}

TEST(CommandLine, ScriptDrivesTheMatchAndClicksByName) {
  ScratchDir dir;
  const auto script = dir / "play.txt";
  std::ofstream(script) << "# press start, then slap at once\n"
                           "0.2 click BtnTabToPlay\n"
                           "0.5 click NoSuchButton   # an error line, not a failure\n"
                           "3.2 down 540 1000\n"
                           "3.9 up 540 1000\n"
                           "6 quit\n";
  const auto dump = dir / "dump.json";
  // Straight into the match: the consent screen comes first otherwise.
  const RunResult r =
      RunGame(dir, {"--headless", "--scene", "Main", "--script", script.string(), "--save-dir",
                    (dir / "save").string(), "--dump-scene", dump.string()});
  // The click on an unknown name is logged and the run goes on, so the exit code is still 0.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("SLAP\n"), std::string::npos);
  EXPECT_NE(r.out.find("Script line 3: click \"NoSuchButton\": no active UI object of that name"),
            std::string::npos);
  // The press at 3.2 s and the release at 3.9 s must have led to a slap by the player.
  EXPECT_NE(r.out.find("Power Bar "), std::string::npos);
  std::ifstream in(dump);
  const json d = json::parse(in);
  // Headless time runs at 60 frames a second: 6 × 60 = 360.
  EXPECT_EQ(d["frame"], 360);  // quit at 6 s
}

TEST(CommandLine, MalformedScriptIsRefusedBeforeTheRun) {
  // `line` is the number the message must give, counted from 1 with comments and blank lines
  // included. "# fine", an empty line and "0.5 down 10" therefore give 3.
  const struct {
    const char* text;
    int line;
  } cases[] = {{"0 tap\n1 jump\n", 2}, {"# fine\n\n0.5 down 10\n", 3}, {"x tap\n", 1},
               {"1 key Q\n", 1},       {"1 tap 5000 5\n", 1},          {"2 quit now\n", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ScratchDir dir;
    const auto script = dir / "bad.txt";
    std::ofstream(script) << c.text;
    const RunResult r = RunGame(
        dir, {"--headless", "--script", script.string(), "--save-dir", (dir / "save").string()});
    EXPECT_EQ(r.exitCode, 2);
    // The message starts its position in the form path:line:, so the expected text is built from
    // the script's own path.
    EXPECT_NE(r.err.find(script.string() + ":" + std::to_string(c.line) + ":"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");  // nothing ran
    // The script has to be read before the save folder is created; a refused command line leaves
    // nothing behind on disk.
    EXPECT_FALSE(std::filesystem::exists(dir / "save"));
  }
}

TEST(CommandLine, HelpVersionAndNonsense) {
  ScratchDir dir;
  RunResult r = RunGame(dir, {"--version"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out.rfind("slapduel ", 0), 0u);
  r = RunGame(dir, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* flag : {"--headless", "--scene", "--seed", "--save-dir", "--frames", "--script",
                           "--dump-scene", "--log", "--autoplay"}) {
    EXPECT_NE(r.out.find(flag), std::string::npos) << flag;
  }
  // A bad value and an unknown flag share exit code 2, the code for a command line that is
  // refused.
  EXPECT_EQ(RunGame(dir, {"--headless", "--frames", "0"}).exitCode, 2);
  EXPECT_EQ(RunGame(dir, {"--headless", "--no-such-flag"}).exitCode, 2);
  r = RunGame(dir, {"--headless", "--scene", "Nowhere", "--save-dir", (dir / "s").string()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("Nowhere"), std::string::npos);
}

TEST(PrefsTool, EditsTheSaveAndRefusesWhatTheGameCannotHold) {
  ScratchDir dir;
  const std::string save = (dir / "save").string();
  RunResult r = RunGame(dir, {"prefs", "set", "Coin", "250", "--save-dir", save});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The lowest 32-bit value must be accepted. The table below tries the number just under it and
  // the one just over the highest.
  r = RunGame(dir, {"prefs", "set", "Level", "-2147483648", "--save-dir", save});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = RunGame(dir, {"prefs", "get", "Coin", "--save-dir", save});
  EXPECT_EQ(r.out, "250\n");
  r = RunGame(dir, {"prefs", "list", "--save-dir", save});
  EXPECT_EQ(r.exitCode, 0);
  const auto lines = Lines(r.out);
  EXPECT_EQ(lines.size(), 12u);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Coin 250"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Level -2147483648"), lines.end());
  // Nothing here has set "acc", yet it is listed with 0: the list names the known keys, not only
  // the stored ones. That is also why it has 12 lines after two edits.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "acc 0"), lines.end());

  // The arguments leave out the save folder, which the loop appends. `says` is a part of the
  // expected message, so the rest of the wording may change.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"prefs", "set", "Gold", "5"}, "unknown key"},
      {{"prefs", "get", "level"}, "unknown key"},  // letter case counts
      {{"prefs", "set", "Coin", "2147483648"}, "not a whole number"},
      {{"prefs", "set", "Coin", "-2147483649"}, "not a whole number"},
      {{"prefs", "set", "Coin", "12.5"}, "not a whole number"},
      {{"prefs", "set", "Coin", "+7"}, "not a whole number"},
      {{"prefs", "set", "Coin", "7x"}, "not a whole number"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = c.args;
    args.push_back("--save-dir");
    args.push_back(save);
    r = RunGame(dir, args);
    EXPECT_EQ(r.exitCode, 2) << c.args[2];
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // None of the refused edits may have touched the stored value, so Coin still holds the 250 set
  // at the start.
  EXPECT_EQ(RunGame(dir, {"prefs", "get", "Coin", "--save-dir", save}).out, "250\n");

  r = RunGame(dir, {"prefs", "reset", "--save-dir", save});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // After a reset the key reads as 0, and get still succeeds in printing it.
  EXPECT_EQ(RunGame(dir, {"prefs", "get", "Coin", "--save-dir", save}).out, "0\n");
  EXPECT_EQ(RunGame(dir, {"prefs", "--save-dir", save}).exitCode, 2);  // which edit?
}

}  // namespace
}  // namespace slap::testing
