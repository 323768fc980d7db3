#include "physics/PhysicsBehaviour.h"

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

PhysicsWorld& PhysicsBehaviour::World() {
  // OnEnable may come first: a component added to a live object is switched on as it is added.
  if (!world_) world_ = &engine().System<PhysicsWorld>();
  return *world_;
}

void PhysicsBehaviour::OnAttached() {
  World();
}

PhysicsBehaviour::~PhysicsBehaviour() {
  if (world_) world_->Forget(object());
}

void PhysicsBehaviour::OnEnable() {
  World().MarkDirty(object());
}

void PhysicsBehaviour::OnDisable() {
  World().MarkDirty(object());
}

void PhysicsBehaviour::Refresh() {
  World().MarkDirty(object());
}

}  // namespace slap
