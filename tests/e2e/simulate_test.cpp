// The balance simulation: the same report for any number of threads, shards that merge into the
// whole run, books that balance in every career, and the command that writes it all.
#include "app/Simulate.h"

#include <gtest/gtest.h>

#include <fstream>

#include "e2e_support.h"

namespace slap::testing {
namespace {

using app::SimReport;
using app::SimulateOptions;
using nlohmann::json;

SimulateOptions SmallRun(int threads) {
  SimulateOptions o;
  o.matches = 36;
  o.career = 6;
  o.seed = 5;
  o.threads = threads;
  o.progress = false;
  return o;
}

TEST(Simulate, OneThreadAndFourThreadsGiveTheSameReport) {
  const SimReport one = app::Simulate(SmallRun(1));
  const SimReport four = app::Simulate(SmallRun(4));
  EXPECT_EQ(one.ToJson(), four.ToJson());
  EXPECT_EQ(one.Text(), four.Text());
  // Every match is in it, and every career's books balance.
  const app::SimLevel all = one.Totals();
  EXPECT_EQ(all.matches, 36u);
  EXPECT_GT(all.wins, 0u);
  EXPECT_LT(all.wins, 36u);
  EXPECT_GT(all.coins, 0);
  EXPECT_EQ(one.checks.careers, 6u);
  EXPECT_EQ(one.checks.ledgerMismatches, 0u);
  EXPECT_EQ(one.checks.levelMismatches, 0u);
  EXPECT_EQ(one.checks.unexplained, 0u);
  EXPECT_EQ(one.checks.unfinished, 0u);
  EXPECT_EQ(one.checks.faults, 0u);
  // Each career starts at level 1 and climbs one level a win, with no level skipped.
  ASSERT_TRUE(one.levels.count(1));
  EXPECT_GE(one.levels.at(1).matches, 6u);
  int32_t expected = 1;
  for (const auto& [level, l] : one.levels) {
    EXPECT_EQ(level, expected++);
    EXPECT_GT(l.matches, 0u);
  }
  EXPECT_LE(one.levels.rbegin()->first, 1 + 6);
  // The fighters' poses and the physics world, skipped for speed, change nothing that is counted.
  SimulateOptions posed = SmallRun(4);
  posed.poses = true;
  posed.physics = true;
  EXPECT_EQ(app::Simulate(posed).ToJson(), one.ToJson());
  // Another seed is another run.
  SimulateOptions other = SmallRun(2);
  other.seed = 6;
  EXPECT_NE(app::Simulate(other).ToJson()["levels"], one.ToJson()["levels"]);
}

// Eight engines at once, one a thread, sharing nothing: run under ThreadSanitizer by the tsan
// preset (`ctest --preset tsan`), where any data race between them fails it.
TEST(Simulate, EightEnginesOnEightThreads) {
  SimulateOptions o = SmallRun(8);
  o.matches = 16;
  o.career = 2;
  const SimReport eight = app::Simulate(o);
  o.threads = 1;
  EXPECT_EQ(eight.ToJson(), app::Simulate(o).ToJson());
  EXPECT_EQ(eight.checks.careers, 8u);
  EXPECT_EQ(eight.checks.ledgerMismatches + eight.checks.levelMismatches, 0u);
}

TEST(Simulate, ThreeShardsMergedAreTheWholeRun) {
  const SimReport whole = app::Simulate(SmallRun(2));
  SimReport merged;
  for (int k : {2, 3, 1}) {  // in any order
    SimulateOptions o = SmallRun(2);
    o.shard = k;
    o.shardCount = 3;
    SimReport part = app::Simulate(o);
    EXPECT_LT(part.Totals().matches, 36u);
    // Through JSON, as the shards of a real sweep come back.
    std::string error;
    std::optional<SimReport> read = SimReport::FromJson(json::parse(part.ToJson().dump()), error);
    ASSERT_TRUE(read) << error;
    if (k == 2) {
      merged = *read;
    } else {
      ASSERT_TRUE(merged.Merge(*read, error)) << error;
    }
  }
  EXPECT_TRUE(merged.complete());
  EXPECT_EQ(merged.ToJson(), whole.ToJson());

  // A shard twice, or a shard of another run, is refused.
  SimulateOptions o = SmallRun(1);
  o.shard = 1;
  o.shardCount = 3;
  SimReport first = app::Simulate(o);
  std::string error;
  SimReport again = first;
  EXPECT_FALSE(again.Merge(first, error));
  EXPECT_NE(error.find("twice"), std::string::npos);
  o.seed = 99;
  o.shard = 2;
  EXPECT_FALSE(first.Merge(app::Simulate(o), error));
}

TEST(Simulate, ShardsCoverEveryCareerOnce) {
  for (const uint64_t careers : {1u, 2u, 7u, 100u}) {
    for (const int m : {1, 3, 8}) {
      uint64_t expected = 0;
      for (int k = 1; k <= m; ++k) {
        const auto [first, end] = app::ShardCareers(careers, k, m);
        EXPECT_EQ(first, expected) << careers << " careers, shard " << k << "/" << m;
        expected = end;
      }
      EXPECT_EQ(expected, careers);
    }
  }
}

TEST(Simulate, PoliciesSwitchOffWhatTheyName) {
  SimulateOptions o = SmallRun(4);
  o.policy = "no-boosters,no-doublings";
  const app::SimLevel all = app::Simulate(o).Totals();
  EXPECT_EQ(all.boosters, 0u);
  EXPECT_EQ(all.doublings, 0u);
  EXPECT_EQ(all.matches, 36u);
  app::AutoplayPolicy policy;
  std::string error;
  EXPECT_FALSE(app::ParsePolicy("no-boosters,sometimes", policy, error));
  EXPECT_NE(error.find("sometimes"), std::string::npos);
}

TEST(Simulate, TheCommandWritesTextJsonAndSvgAndMergesShards) {
  ScratchDir dir;
  const std::string j1 = (dir / "1.json").string(), j2 = (dir / "2.json").string();
  const std::vector<std::string> common = {"simulate", "--matches", "12",        "--career", "4",
                                           "--seed",   "3",         "--threads", "2"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  RunResult r = RunGame(
      dir, with({"--json", (dir / "whole.json").string(), "--svg", (dir / "whole.svg").string()}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("level"), std::string::npos);
  EXPECT_NE(r.out.find("total"), std::string::npos);
  EXPECT_NE(r.err.find("matches a second"), std::string::npos) << r.err;
  const std::string svg = ReadFile(dir / "whole.svg");
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  ASSERT_EQ(RunGame(dir, with({"--shard", "1/2", "--json", j1})).exitCode, 0);
  ASSERT_EQ(RunGame(dir, with({"--shard", "2/2", "--json", j2})).exitCode, 0);
  r = RunGame(dir, {"simulate", "merge", j1, j2, "--json", (dir / "merged.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(json::parse(ReadFile(dir / "merged.json")), json::parse(ReadFile(dir / "whole.json")));

  for (const std::vector<std::string>& bad :
       {with({"--shard", "3/2"}), with({"--policy", "greedy"}),
        std::vector<std::string>{"simulate", "--matches", "0"},
        std::vector<std::string>{"simulate", "--matches", "-4"},
        std::vector<std::string>{"simulate", "merge", j1, j1},
        std::vector<std::string>{"simulate", "merge", (dir / "none.json").string()}}) {
    r = RunGame(dir, bad);
    EXPECT_EQ(r.exitCode, 2) << bad.back() << ": " << r.err;
    EXPECT_FALSE(r.err.empty());
  }
}

}  // namespace
}  // namespace slap::testing
