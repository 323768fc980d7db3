// A ball-and-socket joint from this object's RigidBody to another one (a ragdoll's limb to the
// limb above it): the two bodies keep meeting at `anchor` (in this object's space) and may swing
// up to `swingLimit` degrees and twist up to `twistLimit` degrees around it. The two jointed
// bodies do not collide with each other.
#pragma once

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace slap {

class PhysicsWorld;
class RigidBody;

class CharacterJoint : public Behaviour {
 public:
  Ref<RigidBody> connectedBody;
  Vec3 anchor{0, 0, 0};
  float swingLimit = 45;
  float twistLimit = 30;

  void OnEnable() override;
  void OnDisable() override;
  ~CharacterJoint() override;

 protected:
  void OnAttached() override;

 private:
  PhysicsWorld* world_ = nullptr;
};

}  // namespace slap
