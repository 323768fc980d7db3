// A body the physics world moves. Kinematic: it follows its object (animation, tweens) and pushes
// others. Simulated: the world moves the object after each step, and anything that moves the
// object between steps teleports the body. Needs at least one collider on the same object.
//
// Drag is linear drag per second: each step the velocity loses drag x step of itself (1 keeps
// about a third of it over a second; 0 keeps all). A force added with AddForce or
// AddForceAtPosition acts over the next physics step only, then is cleared; two calls before a
// step add up. With collision detection off the body neither touches nor is hit by anything,
// rays included.
#pragma once

#include "core/Component.h"
#include "core/Math.h"

class btRigidBody;

namespace slap {

class PhysicsWorld;

class RigidBody : public Behaviour {
 public:
  float mass = 1;
  float angularDrag = 0.05f;
  bool useGravity = true;

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool on);
  bool detectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool on);
  float drag() const { return drag_; }
  void SetDrag(float drag);

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;
  // Continuous force for the next step, at a world point (which also turns the body).
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint);
  void AddForce(Vec3 force);
  // What the next step will apply: the sum of the forces added since the last one.
  Vec3 pendingForce() const { return pendingForce_; }
  // At rest and left alone by the world until something touches it.
  bool IsSleeping() const;
  // Rebuilds the body at the next physics step (after a mass change on a live body).
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  ~RigidBody() override;

 protected:
  void OnAttached() override;

 private:
  friend class PhysicsWorld;
  void ClearForces() {
    pendingForce_ = Vec3(0);
    pendingTorque_ = Vec3(0);
  }
  PhysicsWorld* world_ = nullptr;
  btRigidBody* body_ = nullptr;  // while the object is in the world
  bool kinematic_ = false;
  bool detectCollisions_ = true;
  float drag_ = 0;
  Vec3 velocity_{0, 0, 0};  // kept while out of the world
  Vec3 pendingForce_{0, 0, 0};
  Vec3 pendingTorque_{0, 0, 0};  // about the centre of mass
};

}  // namespace slap
