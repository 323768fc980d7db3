// The physics world of one engine, on Bullet. Created by the first collider, body or joint. At each
// fixed physics step (after OnPhysicsStep) it copies kinematic bodies from their objects, steps
// the simulation, writes simulated bodies back to their objects (parents before children), then
// reports contacts that began in this step to OnContact of the behaviours on both objects. When
// input is read it also turns pointer presses into OnPointerDown / OnPointerUp of the behaviours on
// the object under the pointer (see Pick.h). A time scale of 0 runs no physics steps, so it
// freezes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/Math.h"
#include "core/System.h"
#include "core/ViewCamera.h"

namespace slap {

class CharacterJoint;
class Collider;
class Engine;
class RigidBody;
class SceneObject;

struct RaycastHit {
  SceneObject* object = nullptr;  // the collider's object
  RigidBody* body = nullptr;      // its body, or nullptr for static scenery
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
};

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr uint8_t kPhases =
      static_cast<uint8_t>(Phase::Controls) | static_cast<uint8_t>(Phase::PhysicsWorld);

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  void Run(Phase phase) override;

  // Off in runs where nobody looks at the bodies (the balance simulation): the world does nothing
  // at all, neither steps nor presses on objects, and builds no body. In "Main" it only throws
  // knocked-out fighters about, which no game code reads, and that is most of a headless match.
  bool enabled = true;

  Vec3 gravity() const { return gravity_; }
  void SetGravity(Vec3 g);
  // The closest collider along the ray within maxDistance; bodies with collision detection off
  // are not hit.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit);
  // Objects in the world (bodies and static scenery), counting what was switched since the last
  // step.
  size_t bodyCount();
  // One physics step of dt seconds as the frame loop runs it (benchmarks).
  void Step(float dt);

  // Internals used by the components.
  void MarkDirty(SceneObject& object);
  void MarkJointsDirty();
  void AddJoint(CharacterJoint& joint);
  void Forget(SceneObject& object);
  void Forget(CharacterJoint& joint);
  void BodyFlagsChanged(RigidBody& body);
  Vec3 CenterOfMass(const RigidBody& body) const;
  float fixedDeltaTime() const;

 private:
  struct Impl;
  Engine& engine_;
  Vec3 gravity_{0, -9.81f, 0};
  std::unique_ptr<Impl> impl_;
};

}  // namespace slap
