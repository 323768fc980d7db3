// `slapduel simulate`: many autoplayed matches on every core for a balance report. The matches
// are played in careers (a fresh save, then match after match by the autoplay bot, through the
// real scenes, headless at 1/60 s a frame); each career has its own engine and its own seed,
// derived from the run's seed and the career's index, so the report is the same whatever the
// number of threads. A run can be cut into shards (disjoint slices of the careers) for many
// machines, and the shards' reports merged into the report of the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/SimReport.h"
#include "platform/adsim/AdOptions.h"

namespace slap::app {

struct SimulateOptions {
  uint64_t matches = 0;
  int threads = 0;  // 0: every core
  uint64_t seed = 1;
  int career = 100;
  std::string policy = "all";  // see ParsePolicy
  int shard = 1;               // 1-based, of shardCount
  int shardCount = 1;
  std::string json;  // report files written at the end
  std::string svg;
  adsim::AdOptions ads;
  bool progress = true;  // a progress bar when stderr is a terminal
  // The fighters' poses and the physics world, which nothing in a simulation reads: off, a match
  // costs a third less, and a fifth of that.
  bool poses = false;
  bool physics = false;
};

struct SimulateMergeOptions {
  std::vector<std::string> files;
  std::string json;
  std::string svg;
};

// "all" or a comma-separated list of no-boosters, no-doublings, no-reward-slaps. False with the
// reason in `error` for anything else.
bool ParsePolicy(const std::string& text, AutoplayPolicy& policy, std::string& error);
// "K/M" with 1 <= K <= M.
bool ParseShard(const std::string& text, int& shard, int& count, std::string& error);

// The careers of shard K of M: [first, end) of the run's careers.
std::pair<uint64_t, uint64_t> ShardCareers(uint64_t careers, int shard, int count);

// Plays the run (or its shard) and returns the report. `onProgress` is called now and then from
// the calling thread with the matches done so far.
SimReport Simulate(const SimulateOptions& options,
                   const std::function<void(uint64_t done)>& onProgress = {});

// The command: plays, prints the text report, writes the files, says the speed on stderr.
// Exit code 0, or 2 when a file cannot be written.
int RunSimulate(const SimulateOptions& options);
// `slapduel simulate merge FILE...`: the merged report, the same three ways. Exit code 2 when a
// file cannot be read or does not belong to the same run.
int RunSimulateMerge(const SimulateMergeOptions& options);

}  // namespace slap::app
