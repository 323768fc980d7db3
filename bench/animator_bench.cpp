// Cost of the animator phase for a crowd of rigged fighters, and the heap allocations a steady
// frame makes (there should be none once every rig is bound).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Operations.h"

namespace slap {
namespace {

constexpr int kBones = 12;

class HitSink : public Behaviour {
 public:
  int hits = 0;
  void OnSlapHit() { ++hits; }
  bool Invoke(std::string_view op, const OpArg& a) override {
    static constexpr Operation<HitSink> kOps[] = {{"OnSlapHit", &HitSink::OnSlapHit}};
    return InvokeFromTable(*this, kOps, op, a);
  }
};

std::shared_ptr<const AnimatorController> MakeController() {
  auto clip = [](std::string name, float length, float swing) {
    auto c = std::make_shared<AnimationClip>();
    c->name = std::move(name);
    c->length = length;
    c->loop = true;
    for (int b = 0; b < kBones; ++b) {
      const std::string path = "Bone" + std::to_string(b / 3) + "/Bone" + std::to_string(b);
      c->curves.push_back(
          {path,
           AnimationCurve::Property::LocalEuler,
           {{0, {0, 0, 0}}, {length / 2, {swing, b * 3.0f, 0}}, {length, {0, 0, 0}}}});
      c->curves.push_back({path,
                           AnimationCurve::Property::LocalPosition,
                           {{0, {0, 0, 0}}, {length, {0, 0.1f * b, 0}}}});
    }
    c->events.push_back({length / 2, "OnSlapHit"});
    return c;
  };
  AnimatorLayer base;
  base.defaultState = "Idle";
  base.states = {{"Idle", clip("Idle", 1.3f, 10)}, {"Slap", clip("Slap", 0.7f, 60)}};
  base.transitions = {{"", "Slap", "Slap"}, {"Slap", "Idle", "Idle", true}};
  AnimatorLayer face;
  face.defaultState = "Smile";
  face.states = {{"Smile", clip("Smile", 0.9f, 5)}};
  auto c = std::make_shared<AnimatorController>();
  c->layers = {base, face};
  return c;
}

void BM_AnimatorFrame(benchmark::State& state) {
  Engine engine;
  const auto controller = MakeController();
  const int fighters = static_cast<int>(state.range(0));
  for (int f = 0; f < fighters; ++f) {
    SceneObject& root = engine.CreateObject("Fighter" + std::to_string(f));
    root.AddComponent<HitSink>();
    for (int g = 0; g < kBones / 3; ++g) {
      SceneObject& group = engine.CreateObject("Bone" + std::to_string(g), &root);
      for (int b = g * 3; b < g * 3 + 3; ++b)
        engine.CreateObject("Bone" + std::to_string(b), &group);
    }
    root.AddComponent<Animator>().SetController(controller);
  }
  // Bind every rig, run the first start steps and the first clip events (one-time set-up).
  for (int i = 0; i < 60; ++i) engine.Step(1.0 / 60.0);

  // Allocations of 600 steady frames (10 s of play, every clip event included), counted apart
  // from the benchmark loop so its own bookkeeping stays out of the figure.
  const long before = gAllocations.load();
  for (int i = 0; i < 600; ++i) engine.Step(1.0 / 60.0);
  state.counters["allocs_in_600_frames"] = static_cast<double>(gAllocations.load() - before);

  for (auto _ : state) engine.Step(1.0 / 60.0);
  state.counters["curves_per_frame"] = fighters * kBones * 2.0 * 2.0;  // two layers, two each
}
BENCHMARK(BM_AnimatorFrame)->Arg(2)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace slap

BENCHMARK_MAIN();
