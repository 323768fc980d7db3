// Switches a character's body between animated and ragdoll. Animated: every rigid body of the
// hierarchy is kinematic and detects no collisions, and the root's Animator, NavAgent and
// LocomotionController run. Ragdoll: every body is simulated, collides, has a drag of 1 and gets
// one upward kick (up plus a random point in the unit sphere, times a whole number from 2000 to
// 5999, as a force for one step at the root's position); the three components stop. The body
// starts animated; the R key toggles (keeping `ragDollActivated`); EnableRagDoll and
// DisableRagDoll switch without touching the flag. A missing one of the three components stops
// the switch at it (the engine logs which), after the bodies have been switched.
//
// The kick draws from the toggle's own random stream (seeded, at start, from where the engine's
// stream stands, without drawing from it): a knock-out's flight never shifts the duel's draws.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/Random.h"

namespace slap {

class SceneObject;

class RagdollToggle : public Behaviour {
 public:
  // The objects of the root's hierarchy that were active at start, root first, in hierarchy order.
  std::vector<Ref<SceneObject>> rs;
  bool ragDollActivated = false;
  // 0: derived at start from the engine's random stream (see above).
  uint64_t kickSeed = 0;

  void EnableRagDoll();
  void DisableRagDoll();

  // One body's kick: (0, 1, 0) plus a point in the unit sphere, times a whole number in
  // [2000, 6000).
  static Vec3 DrawKick(Random& random);

  void OnStart() override;
  void OnFrame() override;
  bool Invoke(std::string_view op, const OpArg& arg) override;

 private:
  // Every body among rs, in their order; objects gone since start and ones without a body are
  // skipped.
  template <class Fn>
  void ForEachBody(Fn&& fn);
  Random random_;
};

}  // namespace slap
