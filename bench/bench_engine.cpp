// Cost of the frame loop: one frame of a 200-object scene with 50 ticking behaviours, heap
// allocations in a steady frame (counted by replacing the global operator new), and what a
// routine costs to start and to resume.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "HeapScatter.h"
#include "core/Engine.h"

namespace slap {
namespace {

constexpr double kFrameDelta = 1.0 / 60.0;
constexpr int kObjects = 200;
constexpr int kTicking = 50;

// A frame tick that does the least a real one does: reads the frame time and keeps a value.
class Spinner : public Behaviour {
 public:
  double angle = 0;
  void OnFrame() override { angle += engine().time().deltaTime; }
};

// Scenery behaviour: a start step and nothing per frame, so it must cost nothing per frame.
class Scenery : public Behaviour {
 public:
  int started = 0;
  void OnStart() override { ++started; }
};

Routine EveryFrame() {
  for (;;) co_await NextFrame();
}

Routine WaitOnce() {
  co_await NextFrame();
}

// 200 objects in 20 groups of 10 (a parent and 9 children); every fourth object ticks.
void BuildScene(Engine& e) {
  SceneObject* parent = nullptr;
  for (int i = 0; i < kObjects; ++i) {
    SceneObject& o = e.CreateObject("Object " + std::to_string(i), i % 10 ? parent : nullptr);
    if (i % 10 == 0) parent = &o;
    if (i % (kObjects / kTicking) == 0) {
      o.AddComponent<Spinner>();
    } else {
      o.AddComponent<Scenery>();
    }
  }
}

void BM_Frame200Objects50Ticking(benchmark::State& state) {
  Engine engine;
  engine.RegisterScene("Bench", BuildScene);
  engine.LoadSceneNow("Bench");
  for (int i = 0; i < 120; ++i) engine.Step(kFrameDelta);  // past the start steps and warm
  const uint64_t before = gAllocations.load();
  for (auto _ : state) engine.Step(kFrameDelta);
  const uint64_t allocations = gAllocations.load() - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  // Time per ticked behaviour = frame time / 50.
  state.counters["per_tick"] = benchmark::Counter(
      kTicking, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Frame200Objects50Ticking);

// The same scene with a routine per ticking object resumed every frame, and one queued report
// per frame (posted between frames, as an SDK thread would).
void BM_FrameWithRoutinesAndReports(benchmark::State& state) {
  Engine engine;
  engine.RegisterScene("Bench", BuildScene);
  engine.LoadSceneNow("Bench");
  for (Component* c : engine.ObjectsOfType<Spinner>()) {
    static_cast<Behaviour*>(c)->StartRoutine(EveryFrame());
  }
  int reports = 0;
  for (int i = 0; i < 120; ++i) {
    engine.Post([&reports] { ++reports; });
    engine.Step(kFrameDelta);
  }
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    engine.Post([&reports] { ++reports; });
    engine.Step(kFrameDelta);
  }
  benchmark::DoNotOptimize(reports);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithRoutinesAndReports);

// One routine started (its first segment runs at once, up to a wait); every 256 starts one frame
// resumes and ends them, outside the timing.
void BM_RoutineStart(benchmark::State& state) {
  Engine engine;
  Behaviour& owner = engine.CreateObject("Owner").AddComponent<Scenery>();
  engine.Step(kFrameDelta);
  uint64_t allocations = 0;
  int batch = 0;
  for (auto _ : state) {
    const uint64_t before = gAllocations.load(std::memory_order_relaxed);
    owner.StartRoutine(WaitOnce());
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    if (++batch == 256) {
      state.PauseTiming();
      engine.Step(kFrameDelta);
      batch = 0;
      state.ResumeTiming();
    }
  }
  state.counters["allocs/start"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoutineStart);

// A frame of nothing but waiting routines: the cost of one resume = frame time / routines.
void BM_RoutineResume(benchmark::State& state) {
  const int routines = static_cast<int>(state.range(0));
  Engine engine;
  Behaviour& owner = engine.CreateObject("Owner").AddComponent<Scenery>();
  for (int i = 0; i < routines; ++i) owner.StartRoutine(EveryFrame());
  for (int i = 0; i < 10; ++i) engine.Step(kFrameDelta);
  const uint64_t before = gAllocations.load();
  for (auto _ : state) engine.Step(kFrameDelta);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["per_resume"] = benchmark::Counter(
      routines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(1000);

// Ticks at scale: N objects that each tick, made one after another (contiguous) or into a heap
// left full of holes (scattered), so the figure includes what cache misses cost once the objects
// no longer fit in the cache.
void BM_Ticks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool scattered = state.range(1) != 0;
  Engine engine;
  {
    std::optional<HeapScatter> holes;
    if (scattered) holes.emplace(count * 16);
    for (int i = 0; i < count; ++i) engine.CreateObject("t").AddComponent<Spinner>();
  }
  for (int i = 0; i < 3; ++i) engine.Step(kFrameDelta);
  const uint64_t before = gAllocations.load();
  for (auto _ : state) engine.Step(kFrameDelta);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
  state.counters["per_tick"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Ticks)
    ->ArgsProduct({{100, 1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"n", "scattered"})
    ->Unit(benchmark::kMicrosecond);

// The limit for a tick: the same work through a virtual call on a plain vector of objects, with
// no engine around it.
struct PlainTicker {
  virtual ~PlainTicker() = default;
  virtual void Tick(double dt) = 0;
};
struct PlainSpinner final : PlainTicker {
  double angle = 0;
  void Tick(double dt) override { angle += dt; }
};
void BM_PlainLoopTicks(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool scattered = state.range(1) != 0;
  std::vector<std::unique_ptr<PlainTicker>> tickers;
  {
    std::optional<HeapScatter> holes;
    if (scattered) holes.emplace(count * 16);
    for (int i = 0; i < count; ++i) tickers.push_back(std::make_unique<PlainSpinner>());
  }
  for (auto _ : state) {
    for (auto& t : tickers) t->Tick(kFrameDelta);
    benchmark::ClobberMemory();
  }
  state.counters["per_tick"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainLoopTicks)
    ->ArgsProduct({{100, 1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"n", "scattered"})
    ->Unit(benchmark::kMicrosecond);

// An empty frame: the fixed cost every frame pays.
void BM_EmptyFrame(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 10; ++i) engine.Step(kFrameDelta);
  const uint64_t before = gAllocations.load();
  for (auto _ : state) engine.Step(kFrameDelta);
  state.counters["allocs/frame"] = benchmark::Counter(
      static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EmptyFrame);

// Switching a panel off and on (frequent in the game's UI): hooks run, no start step.
void BM_SwitchOffAndOn(benchmark::State& state) {
  Engine engine;
  engine.RegisterScene("Bench", BuildScene);
  engine.LoadSceneNow("Bench");
  engine.Step(kFrameDelta);
  SceneObject& group = *engine.Find("Object 0");
  const uint64_t before = gAllocations.load();
  for (auto _ : state) {
    group.SetActive(false);
    group.SetActive(true);
  }
  state.counters["allocs/toggle"] = benchmark::Counter(
      static_cast<double>(gAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SwitchOffAndOn);

}  // namespace
}  // namespace slap

BENCHMARK_MAIN();
