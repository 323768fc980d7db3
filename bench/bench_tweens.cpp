// Cost of the tween pass: nanoseconds per active tween and heap allocations per steady frame,
// with 10,000 tweens of a family on 10,000 objects. Counters:
//   time_per_tween   wall time of one pass divided by the tweens it stepped
//   allocs_per_frame operator new calls during one pass (or one whole engine frame)
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "AllocationCounter.h"
#include "HeapScatter.h"
#include "core/Engine.h"
#include "core/SceneObject.h"
#include "core/Tween.h"
#include "core/Ui.h"

namespace slap {
namespace {

constexpr int kTweens = 10000;
constexpr float kForever = 1e6f;  // long enough that no duration tween ends while measured

using Starter = std::function<void(Tweens&, SceneObject&, int)>;

// An engine with `count` objects, each given tweens by `start`, stepped once so every tween has
// read its start value and the table is at its working size.
struct Scene {
  Engine engine;
  Tweens& tweens = engine.System<Tweens>();
  Scene(int count, const Starter& start) {
    for (int i = 0; i < count; ++i) start(tweens, engine.CreateObject("o"), i);
    engine.Step(1.0 / 60);
  }
};

void MeasurePass(benchmark::State& state, const Starter& start, int tweensPerObject = 1) {
  Scene scene(kTweens, start);
  const size_t before = gAllocations.load();
  for (auto _ : state) scene.tweens.Run(Phase::Tweens);
  const size_t allocations = gAllocations.load() - before;
  const double stepped = static_cast<double>(kTweens) * tweensPerObject;
  // Seconds per stepped tween; the table prints it with an SI prefix (n = nanoseconds).
  state.counters["time_per_tween"] =
      benchmark::Counter(stepped * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["tweens"] = stepped;
}

void BM_DurationMove(benchmark::State& state) {
  MeasurePass(state, [](Tweens& t, SceneObject& o, int i) {
    t.MoveLocal(o, Vec3(static_cast<float>(i), 1, 2), kForever);
  });
}

void BM_DurationRotate(benchmark::State& state) {
  MeasurePass(state, [](Tweens& t, SceneObject& o, int) {
    t.RotateLocal(o, Vec3(16.85f, -30.2f, -1.916f), kForever);
  });
}

void BM_DurationFillWithUpdate(benchmark::State& state) {
  // The countdown's shape: a fill tween whose update reads the elapsed time.
  MeasurePass(state, [](Tweens& t, SceneObject& o, int) {
    auto handle = std::make_shared<TweenHandle>();
    *handle = t.Fill(o.AddComponent<UiImage>(), 0, kForever);
    handle->OnUpdate([handle](float) { benchmark::DoNotOptimize(handle->elapsed()); });
  });
}

void BM_LoopedRotate(benchmark::State& state) {
  // The wobble: world z to -5 at 45 deg/s, ping-pong.
  MeasurePass(state, [](Tweens& t, SceneObject& o, int) {
    o.transform().SetEulerAngles({0, 0, 5});
    RotateToArgs args;
    args.z = -5;
    args.local = false;
    args.speed = 45;
    args.loop = LoopMode::PingPong;
    t.RotateTo(o, args);
  });
}

void BM_LoopedScale(benchmark::State& state) {
  // The pulse: elastic-out ping-pong of x and y.
  MeasurePass(state, [](Tweens& t, SceneObject& o, int) {
    ScaleToArgs args;
    args.to = {1.1f, 1.1f, 1};
    args.duration = 0.5f;
    args.ease = Ease::OutElastic;
    args.loop = LoopMode::PingPong;
    t.ScaleTo(o, args);
  });
}

void BM_MixedPass(benchmark::State& state) {
  // 10,000 duration and 10,000 looped tweens at once.
  MeasurePass(
      state,
      [](Tweens& t, SceneObject& o, int i) {
        t.MoveLocal(o, Vec3(static_cast<float>(i), 1, 2), kForever);
        RotateToArgs args;
        args.z = 80;
        args.loop = LoopMode::PingPong;
        t.RotateTo(o, args);
      },
      2);
}

void BM_WholeEngineFrame(benchmark::State& state) {
  // Allocations of a whole steady engine frame with both families running, for the record; the
  // time here includes the rest of the frame loop.
  Scene scene(kTweens, [](Tweens& t, SceneObject& o, int i) {
    t.MoveLocal(o, Vec3(static_cast<float>(i), 1, 2), kForever);
    RotateToArgs args;
    args.z = 80;
    args.loop = LoopMode::PingPong;
    t.RotateTo(o, args);
  });
  const size_t before = gAllocations.load();
  for (auto _ : state) scene.engine.Step(1.0 / 60);
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}

// Position tweens at scale, on objects made one after another or into a heap full of holes; the
// whole engine frame is timed, as a game pays it.
void BM_MovesAtScale(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool scattered = state.range(1) != 0;
  Engine engine;
  Tweens& tweens = engine.System<Tweens>();
  {
    std::optional<HeapScatter> holes;
    if (scattered) holes.emplace(count * 16);
    for (int i = 0; i < count; ++i) {
      tweens.MoveLocal(engine.CreateObject("o"), Vec3(static_cast<float>(i), 1, 2), kForever);
    }
  }
  engine.Step(1.0 / 60);
  const size_t before = gAllocations.load();
  for (auto _ : state) engine.Step(1.0 / 60);
  state.counters["time_per_tween"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MovesAtScale)
    ->ArgsProduct({{100, 1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"n", "scattered"})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_DurationMove);
BENCHMARK(BM_DurationRotate);
BENCHMARK(BM_DurationFillWithUpdate);
BENCHMARK(BM_LoopedRotate);
BENCHMARK(BM_LoopedScale);
BENCHMARK(BM_MixedPass);
BENCHMARK(BM_WholeEngineFrame);

}  // namespace
}  // namespace slap

BENCHMARK_MAIN();
