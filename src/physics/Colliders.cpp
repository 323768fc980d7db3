#include "physics/Colliders.h"

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

PhysicsWorld& Collider::World() {
  // OnEnable may come first: a component added to a live object is switched on as it is added.
  if (!world_) world_ = &engine().System<PhysicsWorld>();
  return *world_;
}

void Collider::OnAttached() {
  World();
}

Collider::~Collider() {
  if (world_) World().Forget(object());
}

void Collider::OnEnable() {
  World().MarkDirty(object());
}

void Collider::OnDisable() {
  World().MarkDirty(object());
}

void Collider::Refresh() {
  World().MarkDirty(object());
}

}  // namespace slap
