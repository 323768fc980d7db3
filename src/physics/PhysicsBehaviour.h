// What bodies and colliders share: the physics world of their engine, told whenever the object's
// part in it changes (switched on or off, resized) and forgetting the object when they go.
#pragma once

#include "core/Component.h"

namespace slap {

class PhysicsWorld;

class PhysicsBehaviour : public Behaviour {
 public:
  // Rebuilds the object's place in the world at the next physics step (after a change of size,
  // centre or mass on a live object).
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  ~PhysicsBehaviour() override;

 protected:
  void OnAttached() override;
  PhysicsWorld& World();

 private:
  PhysicsWorld* world_ = nullptr;
};

}  // namespace slap
