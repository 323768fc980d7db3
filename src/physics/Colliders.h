// Collision shapes on scene objects: box, sphere and capsule, centred at `center` in the object's
// own space and scaled by the object's world scale when the body is built. An object with a
// RigidBody moves with it; an object with colliders and no RigidBody is static scenery (a floor).
// Switching a collider off takes it out of the world. Sizes are read when the object (re)enters
// the world: call Refresh() after changing them on a live object.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

namespace slap {

class PhysicsWorld;

class Collider : public Behaviour {
 public:
  enum class Shape { Box, Sphere, Capsule };
  Vec3 center{0, 0, 0};

  virtual Shape shape() const = 0;
  // Rebuilds the object's body at the next physics step (after a size or centre change).
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  ~Collider() override;

 protected:
  void OnAttached() override;

 private:
  PhysicsWorld* world_ = nullptr;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  Shape shape() const override { return Shape::Box; }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Shape shape() const override { return Shape::Sphere; }
};

// `height` is the whole length, caps included, along `direction` (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  Shape shape() const override { return Shape::Capsule; }
};

}  // namespace slap
