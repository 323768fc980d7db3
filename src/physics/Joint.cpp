/*
 * Registers the joint with the physics world, which builds the constraint; switching it only asks
 * for a rebuild.
 */
#include "physics/Joint.h"

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

void CharacterJoint::OnAttached() {
  world_ = &engine().System<PhysicsWorld>();
  world_->AddJoint(*this);
}

CharacterJoint::~CharacterJoint() {
  // The world holds a raw pointer to this joint, so it must let go here.
  if (world_) world_->Forget(*this);
}

void CharacterJoint::OnEnable() {
  world_->MarkJointsDirty();
}

void CharacterJoint::OnDisable() {
  world_->MarkJointsDirty();
}

}  // namespace slap
