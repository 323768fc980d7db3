// Cost of the match scene: one frame of "Main" in the middle of a duel (the player aiming with
// the meter sweeping, the opponent braced, both rigs animating), the heap allocations such a
// frame makes, and the time it takes to build "Main".
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "core/Engine.h"
#include "core/Prefs.h"
#include "duel/GameController.h"
#include "duel/PlayerManager.h"
#include "platform/adsim/AdSim.h"
#include "scenes/Scenes.h"

namespace slap {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A duel under way: start pressed, the player aiming, the opponent waiting for the slap.
void IntoTheDuel(Engine& engine) {
  adsim::AdSim::Install(engine);
  RegisterScenes(engine);
  engine.LoadSceneNow("Main");
  engine.Step(kFrame);
  engine.RequireObjectOfType<GameController>().TabToSlap();
  // Past the opponent's first hand-over, and long enough for every rig to be bound and every
  // buffer to have grown to its size.
  for (int i = 0; i < 600; ++i) engine.Step(kFrame);
}

void DuelFrame(benchmark::State& state, bool saveOpen) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("slapduel-bench-" + std::to_string(::getpid()));
  {
    Engine engine;
    if (saveOpen) engine.prefs().Open(folder);
    IntoTheDuel(engine);
    if (!engine.RequireObjectOfType<PlayerManager>().SliderFlag) {
      state.SkipWithError("the meter is not running");
      return;
    }
    long frames = 0;
    const long before = gAllocations.load();
    for (auto _ : state) {
      engine.Step(kFrame);
      ++frames;
    }
    const long allocations = gAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
    // A steady stretch of exactly one meter sweep (one second) after the measured run.
    const long sweepBefore = gAllocations.load();
    for (int i = 0; i < 60; ++i) engine.Step(kFrame);
    state.counters["allocs_per_second"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - sweepBefore));
    engine.prefs().Flush(std::chrono::seconds(2));
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

void BM_DuelFrame(benchmark::State& state) {
  DuelFrame(state, false);
}
BENCHMARK(BM_DuelFrame)->Unit(benchmark::kMicrosecond);

// The same with the durable save open: the meter's direction is a saved preference, so every
// turn of the meter hands the save a new snapshot.
void BM_DuelFrameWithSave(benchmark::State& state) {
  DuelFrame(state, true);
}
BENCHMARK(BM_DuelFrameWithSave)->Unit(benchmark::kMicrosecond);

void BM_BuildMain(benchmark::State& state) {
  Engine engine;
  adsim::AdSim::Install(engine);
  RegisterScenes(engine);
  engine.LoadSceneNow("Main");
  for (auto _ : state) {
    // Replacing the scene tears the previous one down first, as every new match does.
    engine.LoadSceneNow("Main");
  }
  state.counters["objects"] = benchmark::Counter(static_cast<double>(engine.objects().size()));
}
BENCHMARK(BM_BuildMain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace slap

BENCHMARK_MAIN();
