/*
 * Switching or resizing only marks the object dirty; the physics world rebuilds its body later,
 * before a step or a ray cast.
 */
#include "physics/Colliders.h"

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

void Collider::OnAttached() {
  world_ = &engine().System<PhysicsWorld>();
}

Collider::~Collider() {
  // Drops the object's whole entry at once, so the world keeps no pointer to it.
  if (world_) world_->Forget(object());
}

void Collider::OnEnable() {
  world_->MarkDirty(object());
}

void Collider::OnDisable() {
  world_->MarkDirty(object());
}

void Collider::Refresh() {
  world_->MarkDirty(object());
}

}  // namespace slap
