// The physics world where Bullet cannot be linked (the browser build): bodies, colliders and
// joints keep their settings, but nothing moves by itself, nothing collides and nothing is under
// the pointer. Built instead of PhysicsWorld.cpp and RigidBody.cpp (see CMakeLists.txt).
#include <algorithm>

#include "core/Engine.h"
#include "physics/Colliders.h"
#include "physics/PhysicsWorld.h"
#include "physics/Pick.h"
#include "physics/RigidBody.h"

namespace slap {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Run(Phase) {}
void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
}
bool PhysicsWorld::Raycast(const Ray&, float, RaycastHit&) {
  return false;
}
size_t PhysicsWorld::bodyCount() {
  return 0;
}
void PhysicsWorld::Step(float) {}
void PhysicsWorld::MarkDirty(SceneObject&) {}
void PhysicsWorld::MarkJointsDirty() {}
void PhysicsWorld::AddJoint(CharacterJoint&) {}
void PhysicsWorld::Forget(SceneObject&) {}
void PhysicsWorld::Forget(CharacterJoint&) {}
void PhysicsWorld::BodyFlagsChanged(RigidBody&) {}
float PhysicsWorld::fixedDeltaTime() const {
  return engine_.time().fixedDeltaTime;
}
Vec3 PhysicsWorld::CenterOfMass(const RigidBody& body) const {
  return body.transform().position();
}

bool PickAt(Engine&, Vec2, RaycastHit&) {
  return false;
}

RigidBody::~RigidBody() = default;
void RigidBody::SetKinematic(bool on) {
  kinematic_ = on;
  if (on) ClearForces();
}
void RigidBody::SetDetectCollisions(bool on) {
  detectCollisions_ = on;
}
void RigidBody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.f);
}
Vec3 RigidBody::velocity() const {
  return velocity_;
}
void RigidBody::SetVelocity(Vec3 v) {
  velocity_ = v;
}
Vec3 RigidBody::angularVelocity() const {
  return Vec3(0);
}
void RigidBody::SetAngularVelocity(Vec3) {}
void RigidBody::AddForce(Vec3 force) {
  if (!kinematic_) pendingForce_ += force;
}
void RigidBody::AddForceAtPosition(Vec3 force, Vec3) {
  AddForce(force);
}
bool RigidBody::IsSleeping() const {
  return false;
}

}  // namespace slap
