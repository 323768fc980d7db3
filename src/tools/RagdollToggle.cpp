/*
 * Hands a character's bodies over between animation and physics. OnStart fixes the list of objects
 * and the kick seed, then puts the body into its animated state; both switches walk that list
 * through ForEachBody before they touch the root's components. Objects added after start are
 * therefore not switched.
 */
#include "tools/RagdollToggle.h"

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/NavAgent.h"
#include "physics/RigidBody.h"
#include "tools/LocomotionController.h"

namespace slap {

namespace {

// Tells the toggles of one engine apart, so two bodies that start in the same frame fly apart.
struct ToggleCount {
  uint64_t started = 0;
};

void Collect(SceneObject& o, std::vector<Ref<SceneObject>>& out) {
  // An inactive object cuts off its whole subtree.
  if (!o.activeInHierarchy()) return;
  out.emplace_back(&o);
  for (Transform* child : o.transform().children()) Collect(child->object(), out);
}

}  // namespace

Vec3 RagdollToggle::DrawKick(Random& random) {
  // The sphere point's y is at least -1, so the sum never points downwards.
  const Vec3 direction = Vec3(0, 1, 0) + random.InsideUnitSphere();
  return direction * static_cast<float>(random.Range(2000, 6000));
}

void RagdollToggle::OnStart() {
  if (kickSeed == 0) {
    Random peek = engine().random();  // a copy: the engine's stream does not move
    const uint64_t n = ++engine().ClassState<ToggleCount>().started;
    // Toggles that peek at the same stream position get different seeds, because multiplying by an
    // odd constant keeps different counts different.
    kickSeed = peek.Next() ^ (n * 0x9E3779B97F4A7C15ull);
  }
  random_.Seed(kickSeed);
  rs.clear();
  Collect(object(), rs);
  DisableRagDoll();
}

void RagdollToggle::OnFrame() {
  if (!engine().input().GetKeyDown(Key::R)) return;
  if (ragDollActivated) {
    DisableRagDoll();
    ragDollActivated = false;
  } else {
    EnableRagDoll();
    ragDollActivated = true;
  }
}

template <class Fn>
void RagdollToggle::ForEachBody(Fn&& fn) {
  for (const Ref<SceneObject>& r : rs) {
    SceneObject* o = r.get();
    if (RigidBody* body = o ? o->GetComponent<RigidBody>() : nullptr) fn(*body);
  }
}

void RagdollToggle::DisableRagDoll() {
  ForEachBody([](RigidBody& body) {
    body.SetKinematic(true);
    body.SetDetectCollisions(false);
  });
  SceneObject& root = object();
  root.Require<Animator>().SetEnabled(true);
  root.Require<NavAgent>().SetEnabled(true);
  root.Require<LocomotionController>().SetEnabled(true);
}

void RagdollToggle::EnableRagDoll() {
  // Each body is pushed at this one point rather than at its own centre, so the kick can also spin
  // it.
  const Vec3 at = transform().position();
  ForEachBody([&](RigidBody& body) {
    body.SetKinematic(false);
    body.SetDetectCollisions(true);
    body.SetDrag(1.0f);
    body.AddForceAtPosition(DrawKick(random_), at);
  });
  SceneObject& root = object();
  root.Require<Animator>().SetEnabled(false);
  root.Require<NavAgent>().SetEnabled(false);
  root.Require<LocomotionController>().SetEnabled(false);
}

bool RagdollToggle::Invoke(std::string_view op, const OpArg& arg) {
  static constexpr Operation<RagdollToggle> kOps[] = {
      {"EnableRagDoll", &RagdollToggle::EnableRagDoll},
      {"DisableRagDoll", &RagdollToggle::DisableRagDoll}};
  return InvokeFromTable(*this, kOps, op, arg);
}

}  // namespace slap
