#include "physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include "core/Engine.h"
#include "physics/PhysicsWorld.h"

namespace slap {

RigidBody::~RigidBody() {
  // While this is still a whole RigidBody: the world reads its velocity as it lets go.
  World().Forget(object());
}

void RigidBody::SetKinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (on) ClearForces();
  World().BodyFlagsChanged(*this);
}

void RigidBody::SetDetectCollisions(bool on) {
  if (detectCollisions_ == on) return;
  detectCollisions_ = on;
  World().BodyFlagsChanged(*this);
}

void RigidBody::SetDrag(float drag) {
  drag_ = drag < 0 ? 0 : drag;
  World().BodyFlagsChanged(*this);
}

Vec3 RigidBody::velocity() const {
  if (!body_) return velocity_;
  const btVector3& v = body_->getLinearVelocity();
  return {v.x(), v.y(), v.z()};
}

void RigidBody::SetVelocity(Vec3 v) {
  velocity_ = v;
  if (body_ && !kinematic_) {
    body_->setLinearVelocity(btVector3(v.x, v.y, v.z));
    body_->activate(true);
  }
}

Vec3 RigidBody::angularVelocity() const {
  if (!body_) return Vec3(0);
  const btVector3& v = body_->getAngularVelocity();
  return {v.x(), v.y(), v.z()};
}

void RigidBody::SetAngularVelocity(Vec3 w) {
  if (body_ && !kinematic_) {
    body_->setAngularVelocity(btVector3(w.x, w.y, w.z));
    body_->activate(true);
  }
}

void RigidBody::AddForce(Vec3 force) {
  if (kinematic_) return;
  pendingForce_ += force;
}

void RigidBody::AddForceAtPosition(Vec3 force, Vec3 worldPoint) {
  if (kinematic_) return;
  pendingForce_ += force;
  pendingTorque_ += glm::cross(worldPoint - World().CenterOfMass(*this), force);
}

bool RigidBody::IsSleeping() const {
  return body_ && !kinematic_ && !body_->isActive();
}

}  // namespace slap
