#include "physics/Joint.h"

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

PhysicsWorld& CharacterJoint::World() {
  // OnEnable may come first: a component added to a live object is switched on as it is added.
  if (!world_) world_ = &engine().System<PhysicsWorld>();
  return *world_;
}

void CharacterJoint::OnAttached() {
  World().AddJoint(*this);
}

CharacterJoint::~CharacterJoint() {
  if (world_) World().Forget(*this);
}

void CharacterJoint::OnEnable() {
  World().MarkJointsDirty();
}

void CharacterJoint::OnDisable() {
  World().MarkJointsDirty();
}

}  // namespace slap
