/*
 * Keeps a body's settings and queued forces, and tells the physics world when they change. Setters
 * store the value here first, so it holds while body_ is null. OnAttached must run before the
 * calls that use world_ unchecked.
 */
#include "physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

void RigidBody::OnAttached() {
  world_ = &engine().System<PhysicsWorld>();
}

RigidBody::~RigidBody() {
  // world_ is null if the body was never attached.
  if (world_) world_->Forget(object());
}

void RigidBody::OnEnable() {
  world_->MarkDirty(object());
}

void RigidBody::OnDisable() {
  world_->MarkDirty(object());
}

void RigidBody::Refresh() {
  world_->MarkDirty(object());
}

void RigidBody::SetKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  // Forces queued while simulated would otherwise still be pending once the body is kinematic.
  if (on) ClearForces();
  world_->BodyFlagsChanged(*this);
}

void RigidBody::SetDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  world_->BodyFlagsChanged(*this);
}

void RigidBody::SetDrag(float drag) {
  drag_ = drag < 0 ? 0 : drag;
  world_->BodyFlagsChanged(*this);
}

Vec3 RigidBody::velocity() const {
  if (!body_) return velocity_;
  const btVector3& v = body_->getLinearVelocity();
  return {v.x(), v.y(), v.z()};
}

void RigidBody::SetVelocity(Vec3 v) {
  // Stored even when the live body is not changed.
  velocity_ = v;
  if (body_ && !kinematic_) {
    body_->setLinearVelocity(btVector3(v.x, v.y, v.z));
    // Bullet does not move a sleeping body, so it is woken.
    body_->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (!body_) return Vec3(0);
  const btVector3& v = body_->getAngularVelocity();
  return {v.x(), v.y(), v.z()};
}

void RigidBody::AddForce(Vec3 force) {
  if (kinematic_) return;
  pendingForce_ += force;
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint) {
  if (kinematic_) return;
  pendingForce_ += force;
  // Torque is arm x force: arm (1,0,0) with force (0,2,0) adds (0,0,2).
  pendingTorque_ += glm::cross(worldPoint - world_->CenterOfMass(*this), force);
}

bool RigidBody::IsSleeping() const {
  return body_ && !kinematic_ && !body_->isActive();
}

}  // namespace slap
