// Cost of one physics step: the two fighters of a match (22 bodies and 20 joints, animated or
// flying as ragdolls, on a floor), and 500 loose bodies falling into a pile. Heap allocations are
// counted for our code (operator new) and for Bullet's own allocator, per step.
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "AllocationCounter.h"
#include "core/Engine.h"
#include "physics/Colliders.h"
#include "physics/PhysicsWorld.h"
#include "physics/RigidBody.h"
#include "scenes/FighterRig.h"
#include "scenes/FighterRigPhysics.h"
#include "tools/RagdollToggle.h"

namespace slap {
namespace {

constexpr float kStep = 0.02f;

std::atomic<uint64_t> gBulletAllocations{0};

void* CountedAlloc(size_t size) {
  gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void* CountedAlignedAlloc(size_t size, int alignment) {
  gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
  const auto a = static_cast<size_t>(alignment < 16 ? 16 : alignment);
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}

// Every allocation of Bullet goes through these from now on.
const bool kHooked = [] {
  btAlignedAllocSetCustom(CountedAlloc, std::free);
  btAlignedAllocSetCustomAligned(CountedAlignedAlloc, std::free);
  return true;
}();

uint64_t AllAllocations() {
  return gAllocations.load(std::memory_order_relaxed) +
         gBulletAllocations.load(std::memory_order_relaxed);
}

void Floor(Engine& e) {
  SceneObject& floor = e.CreateObject("Floor");
  floor.transform().SetLocalPosition(Vec3(0, -0.5f, 0));
  floor.transform().SetLocalScale(Vec3(40, 1, 40));
  floor.AddComponent<BoxCollider>();
}

void TwoFighters(Engine& e) {
  Floor(e);
  for (int i = 0; i < 2; ++i) {
    SceneObject& f =
        BuildFighterRig(e, "Fighter" + std::to_string(i), nullptr, FighterLook{}, true);
    f.transform().SetLocalPosition(Vec3(1.37f * static_cast<float>(i), 0, 0));
    f.transform().SetLocalEulerAngles(Vec3(0, i ? -90.f : 90.f, 0));
    AddFighterRagdoll(f);
  }
}

// 500 bodies over a 10 x 10 patch, five layers, boxes and balls in turn, dropped together.
void LooseBodies(Engine& e) {
  Floor(e);
  for (int i = 0; i < 500; ++i) {
    SceneObject& o = e.CreateObject("Body" + std::to_string(i));
    const float x = static_cast<float>(i % 10) - 4.5f;
    const float z = static_cast<float>((i / 10) % 10) - 4.5f;
    const float y = 1.0f + 1.2f * static_cast<float>(i / 100);
    o.transform().SetLocalPosition(Vec3(x + 0.1f * static_cast<float>(i % 3), y, z));
    if (i % 2) {
      o.AddComponent<SphereCollider>().radius = 0.4f;
    } else {
      o.AddComponent<BoxCollider>().size = Vec3(0.7f);
    }
    o.AddComponent<RigidBody>();
  }
}

struct Run {
  Engine engine;
  explicit Run(void (*build)(Engine&)) {
    engine.RegisterScene("Bench", build);
    engine.LoadSceneNow("Bench");
    for (int i = 0; i < 10; ++i) engine.Step(1.0 / 60.0);  // starts done, bodies in the world
  }
  PhysicsWorld& world() { return engine.System<PhysicsWorld>(); }
};

// One timed physics step per iteration; every `every` steps `again` runs outside the timing.
// Returns the allocations of the timed steps alone.
template <class Again>
uint64_t TimedSteps(benchmark::State& state, PhysicsWorld& world, int every, Again&& again) {
  uint64_t allocations = 0;
  int steps = 0;
  for (auto _ : state) {
    if (++steps == every) {
      state.PauseTiming();
      again();
      steps = 0;
      state.ResumeTiming();
    }
    const uint64_t before = AllAllocations();
    world.Step(kStep);
    allocations += AllAllocations() - before;
  }
  return allocations;
}

void Report(benchmark::State& state, uint64_t allocations, size_t bodies) {
  state.counters["allocs/step"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
  state.counters["bodies"] = static_cast<double>(bodies);
}

// Animated: the bodies follow the bones (kinematic, detecting nothing), as in a match.
void BM_StepTwoFightersAnimated(benchmark::State& state) {
  Run run(TwoFighters);
  PhysicsWorld& world = run.world();
  for (int i = 0; i < 100; ++i) world.Step(kStep);
  const uint64_t before = AllAllocations();
  for (auto _ : state) world.Step(kStep);
  Report(state, AllAllocations() - before, world.bodyCount());
}
BENCHMARK(BM_StepTwoFightersAnimated)->Unit(benchmark::kMicrosecond);

// Both knocked out and flying: every 100 steps they are kicked again (outside the timing), so
// the steps timed are of bodies in the air, landing and tumbling, never of a pile asleep.
void BM_StepTwoFightersRagdoll(benchmark::State& state) {
  Run run(TwoFighters);
  PhysicsWorld& world = run.world();
  auto kick = [&] {
    for (Component* c : run.engine.ObjectsOfType<RagdollToggle>()) {
      static_cast<RagdollToggle*>(c)->EnableRagDoll();
    }
  };
  kick();
  for (int i = 0; i < 100; ++i) world.Step(kStep);  // the first flight warms the pools
  kick();
  Report(state, TimedSteps(state, world, 100, kick), world.bodyCount());
}
BENCHMARK(BM_StepTwoFightersRagdoll)->Unit(benchmark::kMicrosecond);

// 500 bodies: each timed step is one of the first 300 after the drop (falling, colliding,
// piling up); then, outside the timing, every body goes back up to where it started, in the
// same world, and drops again. One whole drop runs first, so the pools have grown to the pile.
void BM_Step500LooseBodies(benchmark::State& state) {
  Run run(LooseBodies);
  PhysicsWorld& world = run.world();
  std::vector<std::pair<RigidBody*, Vec3>> start;
  for (Component* c : run.engine.ObjectsOfType<RigidBody>()) {
    auto* b = static_cast<RigidBody*>(c);
    start.emplace_back(b, b->transform().position());
  }
  auto drop = [&] {
    for (auto& [b, at] : start) {
      b->transform().SetLocalPosition(at);
      b->transform().SetLocalRotation(Quat(1, 0, 0, 0));
      b->SetVelocity(Vec3(0));
      b->SetAngularVelocity(Vec3(0));
    }
  };
  for (int i = 0; i < 300; ++i) world.Step(kStep);
  drop();
  Report(state, TimedSteps(state, world, 300, drop), world.bodyCount());
}
BENCHMARK(BM_Step500LooseBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace slap

BENCHMARK_MAIN();
