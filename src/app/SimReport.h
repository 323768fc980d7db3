// The report of a balance simulation: per level of the player, how the matches went (wins,
// lengths, coins, doublings, boosters), plus the books every career was checked against. It adds
// up careers in any order, merges the reports of shards of one run, and prints itself as text,
// JSON and an SVG chart.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

namespace slap::app {

// One banked result, as the simulation saw it.
struct SimMatch {
  int32_t level = 0;  // the player's level while the match was played
  bool won = false;
  uint64_t frames = 0;  // from the match's start to its result banked, at 1/60 s
  int64_t coins = 0;    // credited by the result (banked, plus doublings credited at once)
  int doublings = 0;
  int boosters = 0;
};

struct SimLevel {
  uint64_t matches = 0;
  uint64_t wins = 0;
  uint64_t frames = 0;
  int64_t coins = 0;
  uint64_t doublings = 0;
  uint64_t boosters = 0;
  std::map<uint64_t, uint64_t> lengths;  // match length in frames -> matches; for exact p90s
};

// What every career was checked against at its end.
struct SimChecks {
  uint64_t careers = 0;
  uint64_t ledgerMismatches = 0;  // Coin != credits - booster prices
  uint64_t levelMismatches = 0;   // Level != 1 + wins
  uint64_t unexplained = 0;       // TempCoin changes the bot could not account for
  uint64_t unfinished = 0;        // careers that ran out of frames
  uint64_t faults = 0;            // missing-object faults the engine reported
};

// What a run was asked to do; shards of one run share it.
struct SimRun {
  uint64_t matches = 0;
  uint64_t seed = 1;
  int career = 100;  // matches per career; careers start from a fresh save
  std::string policy = "all";
  std::string ads = "default";
  int shardCount = 1;
  bool operator==(const SimRun&) const = default;
};

struct SimReport {
  SimRun run;
  std::set<int> shards;  // which of run.shardCount slices are in here (1-based)
  std::map<int32_t, SimLevel> levels;
  SimChecks checks;

  void Add(const SimMatch& match);
  // Adds the levels and checks of `other`, whatever run it is of.
  void Absorb(const SimReport& other);
  // Adds `other` (another shard of the same run). False with `error` when it does not belong.
  bool Merge(const SimReport& other, std::string& error);
  bool complete() const;

  SimLevel Totals() const;
  nlohmann::json ToJson() const;
  static std::optional<SimReport> FromJson(const nlohmann::json& j, std::string& error);
  std::string Text() const;
  // Win rate and coins per match by level, two axes, for a browser.
  std::string Svg() const;
};

// The smallest length with at least 90 % of the matches at or below it (nearest rank), in frames.
uint64_t P90Frames(const std::map<uint64_t, uint64_t>& lengths, uint64_t matches);

}  // namespace slap::app
