// The whole game loop played by the bot from the outside, match after match: consent, boosters,
// duels, result panels with their offers, banking, the next match. The coins it logs must add up
// to the save's balance, the level to the wins, and nothing may pile up from match to match.
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "e2e_support.h"

namespace slap::testing {
namespace {

using nlohmann::json;

struct BotRun {
  std::vector<std::string> lines;
  json dump;
};

// Runs the bot for `matches` banked results with faulty ad networks.
BotRun PlayMatches(const ScratchDir& dir, const std::string& seed, int matches,
                   const std::vector<std::string>& more = {}) {
  const auto log = dir / "log.txt";
  const auto dump = dir / "dump.json";
  std::vector<std::string> args = {
      "--headless", "--autoplay",   "--matches",  std::to_string(matches), "--seed",
      seed,         "--ad-faults",  "--save-dir", (dir / "save").string(), "--log",
      log.string(), "--dump-scene", dump.string()};
  args.insert(args.end(), more.begin(), more.end());
  const RunResult r = RunGame(dir, args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  BotRun run;
  run.lines = Lines(ReadFile(log));
  std::ifstream in(dump);
  run.dump = json::parse(in, nullptr, false);
  return run;
}

long long SumAfter(const std::vector<std::string>& lines, const std::string& prefix, int* n) {
  long long sum = 0;
  *n = 0;
  for (const auto& l : lines) {
    if (l.rfind(prefix, 0) != 0) continue;
    sum += std::stoll(l.substr(prefix.size()));
    ++*n;
  }
  return sum;
}

long Count(const std::vector<std::string>& lines, const std::string& exact) {
  return std::count(lines.begin(), lines.end(), exact);
}

long CountStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

// Every coin accounted for, the level one above the wins, and no object ever missing.
void CheckTheBooks(const BotRun& run, int matches) {
  int banks = 0, credits = 0, purchases = 0;
  const long long banked = SumAfter(run.lines, "Autoplay banked ", &banks);
  const long long credited = SumAfter(run.lines, "Autoplay doubling credited ", &credits);
  const long long spent = SumAfter(run.lines, "Autoplay booster price ", &purchases);
  EXPECT_EQ(banks, matches);
  EXPECT_GT(purchases, 0);
  EXPECT_GT(credits, 0);
  // A doubling is credited at most once per video asked for, however the network reports.
  EXPECT_LE(credits, Count(run.lines, "Autoplay offer CoinX2"));
  EXPECT_GT(Count(run.lines, "Autoplay offer GetOnSlapReward"), 0);
  EXPECT_EQ(CountStarting(run.lines, "Autoplay unexplained"), 0);
  EXPECT_EQ(CountStarting(run.lines, "Missing object"), 0);
  ASSERT_TRUE(run.dump.is_object());
  EXPECT_EQ(run.dump["prefs"]["Coin"].get<long long>(), banked + credited - spent);
  EXPECT_EQ(run.dump["prefs"]["Level"].get<long>(), 1 + Count(run.lines, "PlayerWin"));
  EXPECT_EQ(run.dump["prefs"]["acc"], 1);
  // Each purchase shows in a counter.
  EXPECT_EQ(run.dump["prefs"]["HealthBoosterCounter"].get<int>() +
                run.dump["prefs"]["SlapBoosterCounter"].get<int>(),
            purchases);
}

struct Memory {
  long objects = -1, residentKb = -1;
};

std::map<int, Memory> MemoryLines(const std::vector<std::string>& lines) {
  std::map<int, Memory> out;
  for (const auto& l : lines) {
    int match = 0;
    long objects = 0, kb = 0;
    if (std::sscanf(l.c_str(), "Autoplay memory match %d objects %ld VmRSS %ld kB", &match,
                    &objects, &kb) == 3) {
      out[match] = {objects, kb};
    }
  }
  return out;
}

// Sanitizer builds keep freed memory aside for a while to catch late uses; for this run the
// resident size must show what the game itself holds on to.
class NoQuarantine {
 public:
  NoQuarantine() {
    const char* old = std::getenv("ASAN_OPTIONS");
    if (old) old_ = old;
    const std::string value = (old_ ? *old_ + ":" : std::string()) +
                              "quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    setenv("ASAN_OPTIONS", value.c_str(), 1);
  }
  ~NoQuarantine() {
    if (old_) {
      setenv("ASAN_OPTIONS", old_->c_str(), 1);
    } else {
      unsetenv("ASAN_OPTIONS");
    }
  }

 private:
  std::optional<std::string> old_;
};

// One long run: 200 matches take about half a minute in the sanitizer build, so one seed plays
// them all and two more play a shorter run.
TEST(GameLoop, TwoHundredMatchesBalanceEveryCoinAndHoldNoMoreMemory) {
  NoQuarantine quiet;
  ScratchDir dir;
  const BotRun run = PlayMatches(dir, "11", 200);
  CheckTheBooks(run, 200);
  const auto memory = MemoryLines(run.lines);
  ASSERT_TRUE(memory.count(20) && memory.count(200));
  EXPECT_EQ(memory.at(200).objects, memory.at(20).objects);
  EXPECT_GT(memory.at(20).residentKb, 0);
  // A match left behind would be hundreds of kB, tens of MB over 180 matches. The allocator maps
  // memory in steps of a few hundred kB, and the simulated ad networks keep a small record of
  // every advert they made: that much may show.
  EXPECT_LE(memory.at(200).residentKb - memory.at(20).residentKb, 4096);
}

TEST(GameLoop, ShorterRunsOfOtherSeedsBalanceToo) {
  for (const char* seed : {"3", "8"}) {
    SCOPED_TRACE(seed);
    ScratchDir dir;
    CheckTheBooks(PlayMatches(dir, seed, 30), 30);
  }
}

// The report thread delivering at its own times, not in step with the frames, every fault on
// and a viewer who watches, skips or closes: every coin still accounted for, and the bot gets
// through all its matches (nothing waits for ever on a report).
TEST(GameLoop, UnlockedReportsWithEveryFaultKeepTheBooksToTheLastMatch) {
  ScratchDir dir;
  const BotRun run = PlayMatches(dir, "5", 100, {"--ad-unlocked", "--ad-user", "random"});
  CheckTheBooks(run, 100);
  // The harsher faults were on: loaded adverts failed to show, and said so.
  EXPECT_GT(Count(run.lines, "Rewarded ad failed to show") +
                Count(run.lines, "Interstitial Failed to load: The advert could not be shown"),
            0);
}

TEST(GameLoop, ConsentIsAskedOnTheFirstLaunchOnly) {
  ScratchDir dir;
  const std::string save = (dir / "save").string();
  auto panelShown = [&](const char* frames) {
    const auto dump = dir / "dump.json";
    const RunResult r = RunGame(
        dir, {"--headless", "--frames", frames, "--save-dir", save, "--dump-scene", dump.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(dump);
    const json d = json::parse(in);
    for (const auto& o : d["objects"]) {
      if (o["name"] == "PanelPolicy") return std::make_pair(d["scene"], o["activeSelf"]);
    }
    return std::make_pair(d["scene"], json(nullptr));
  };
  // Nobody accepts: the panel waits, however long.
  EXPECT_EQ(panelShown("600"), std::make_pair(json("Consent"), json(true)));
  EXPECT_EQ(RunGame(dir, {"prefs", "get", "acc", "--save-dir", save}).out, "0\n");
  // The bot accepts and plays a match.
  const RunResult played =
      RunGame(dir, {"--headless", "--autoplay", "--matches", "1", "--save-dir", save});
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_EQ(RunGame(dir, {"prefs", "get", "acc", "--save-dir", save}).out, "1\n");
  // From then on: no panel, and "Main" 3 s after the start.
  EXPECT_EQ(panelShown("30"), std::make_pair(json("Consent"), json(false)));
  EXPECT_EQ(panelShown("200").first, json("Main"));
}

TEST(GameLoop, MatchesNeedsTheBotAndAPositiveCount) {
  ScratchDir dir;
  const std::string save = (dir / "save").string();
  RunResult r = RunGame(dir, {"--headless", "--matches", "3", "--save-dir", save});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("--matches needs --autoplay"), std::string::npos) << r.err;
  for (const char* n : {"0", "-2", "many"}) {
    EXPECT_EQ(
        RunGame(dir, {"--headless", "--autoplay", "--matches", n, "--save-dir", save}).exitCode, 2)
        << n;
  }
  r = RunGame(dir, {"--help"});
  EXPECT_NE(r.out.find("--matches"), std::string::npos);
}

}  // namespace
}  // namespace slap::testing
