#include "physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Engine.h"
#include "physics/Colliders.h"
#include "physics/Joint.h"
#include "physics/Pick.h"
#include "physics/RigidBody.h"

namespace slap {

namespace {

btVector3 Bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(Quat q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}

// Collision groups: static scenery, simulated bodies and kinematic bodies. Kinematic bodies
// meet only simulated ones: an animated limb has nothing to do with the floor or another limb.
constexpr int kStaticGroup = 2;
constexpr int kDynamicGroup = 1;
constexpr int kKinematicGroup = 4;
constexpr int kAllGroups = -1;

// Linear drag as RigidBody.h has it (lose drag x dt of the velocity each step) as Bullet's damping,
// which keeps (1 - damping)^dt of it.
float DampingFor(float drag, float dt) {
  if (drag <= 0 || dt <= 0) return 0;
  const float keep = std::max(0.0f, 1 - drag * dt);
  return std::clamp(1 - std::pow(keep, 1 / dt), 0.0f, 1.0f);
}

btVector3 ClampLength(const btVector3& v, float most) {
  const btScalar length = v.length();
  return length > most && length > 0 ? v * (most / length) : v;
}

bool Near(Vec3 a, Vec3 b) {
  const Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
// Within float round-off of a pose written and read back through the parents (under a tenth
// of a degree): anything closer is not a move, or a resting body would never fall asleep.
bool Near(Quat a, Quat b) {
  return std::abs(glm::dot(a, b)) > 1 - 1e-6f;
}

// An object's world position and rotation in one walk up its parents (Transform's own getters
// walk the chain once each, through matrices). Parents' scale applies to positions, as there.
struct Pose {
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
};

Pose WorldPose(const Transform& t) {
  Pose pose{t.localPosition(), t.localRotation(), t.localScale()};
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    pose.position = p->localPosition() + p->localRotation() * (p->localScale() * pose.position);
    pose.rotation = p->localRotation() * pose.rotation;
    pose.scale *= p->localScale();
  }
  pose.rotation = glm::normalize(pose.rotation);
  return pose;
}

// Puts an object at a world pose, working out its local values from its parent's pose.
void SetWorldPose(Transform& t, Vec3 position, Quat rotation) {
  const Transform* parent = t.parent();
  if (!parent) {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    return;
  }
  const Pose p = WorldPose(*parent);
  const Quat back = glm::inverse(p.rotation);
  t.SetLocalPosition((back * (position - p.position)) / p.scale);
  t.SetLocalRotation(back * rotation);
}

int Depth(const SceneObject& o) {
  int d = 0;
  for (const Transform* t = o.transform().parent(); t; t = t->parent()) ++d;
  return d;
}

template <class Hook>
void CallBehaviours(Engine& engine, SceneObject& object, const char* hook, Hook&& call) {
  // Index loop: a hook may add components to its own object.
  for (size_t i = 0; i < object.components().size(); ++i) {
    auto* b = AsBehaviour(object.components()[i].get());
    if (!b || !b->created() || !b->isActiveAndEnabled()) continue;
    try {
      call(*b);
    } catch (const MissingObjectFault& fault) {
      engine.ReportFault(b->typeName() + "." + hook, fault.what);
    }
  }
}

}  // namespace

// One object in the world: its body (or static scenery), the shape built from its colliders, and
// the pose last exchanged with the object.
struct Entry {
  SceneObject* object = nullptr;
  RigidBody* body = nullptr;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the last one is the body's shape
  btTransform offset = btTransform::getIdentity();        // body frame in the object's frame
  btTransform offsetInverse = btTransform::getIdentity();
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btRigidBody> rb;
  Vec3 lastPosition{0, 0, 0};
  Quat lastRotation{1, 0, 0, 0};
  int depth = 0;
  const SceneObject* root = nullptr;  // the top of its hierarchy
  uint64_t serial = 0;  // order of entry into the world: contacts are reported in this order
};

struct JointEntry {
  CharacterJoint* joint = nullptr;
  std::unique_ptr<btConeTwistConstraint> constraint;
};

// The groups and masks, and one more rule: two bodies under the same root never meet. A
// character's limbs overlap where they join, and would push each other apart.
struct SameRootFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) {
      return false;
    }
    const auto* a = static_cast<const Entry*>(
        static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    const auto* b = static_cast<const Entry*>(
        static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    return !(a && b && a->body && b->body && a->root == b->root);
  }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  SameRootFilter filter;

  std::unordered_map<SceneObject*, std::unique_ptr<Entry>> entries;
  std::vector<SceneObject*> dirty;
  std::vector<Entry*> kinematic, simulated, fixed;  // simulated: parents before children
  uint64_t serials = 0;
  bool listsDirty = false;
  std::vector<CharacterJoint*> joints;
  std::vector<JointEntry> built;
  bool jointsDirty = false;
  bool jointStatesDirty = false;

  struct Pair {
    Entry* a;
    Entry* b;
    bool operator<(const Pair& o) const {
      return a->serial != o.a->serial ? a->serial < o.a->serial : b->serial < o.b->serial;
    }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
  };
  struct Touch {
    Pair pair;
    Vec3 point, normalOnB;
    float impulse;
  };
  std::vector<Pair> previous;
  std::vector<Touch> current;
  std::vector<Touch> begun;

  Ref<SceneObject> pressed;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Only moving bodies need their bounds redone each step; scenery is redone when it moves.
    world.setForceUpdateAllAabbs(false);
    previous.reserve(256);
    current.reserve(256);
    begun.reserve(64);
  }
  ~Impl() {
    for (auto& j : built) world.removeConstraint(j.constraint.get());
    for (auto& [o, e] : entries) {
      if (e->rb && e->rb->isInWorld()) world.removeRigidBody(e->rb.get());
    }
  }

  static void GroupFor(const Entry& e, int& group, int& mask) {
    if (!e.body) {
      group = kStaticGroup;
      mask = kAllGroups ^ kStaticGroup ^ kKinematicGroup;
    } else if (e.body->isKinematic()) {
      group = kKinematicGroup;
      mask = kDynamicGroup;
    } else {
      group = kDynamicGroup;
      mask = kAllGroups;
    }
    if (e.body && !e.body->detectCollisions()) mask = 0;
  }

  void Remove(Entry& e) {
    if (e.body) {
      if (e.rb) e.body->velocity_ = FromBt(e.rb->getLinearVelocity());
      e.body->body_ = nullptr;
    }
    if (e.rb && e.rb->isInWorld()) {
      // Joints hold the body; they are rebuilt after the entries.
      RemoveJoints();
      world.removeRigidBody(e.rb.get());
    }
    e.rb.reset();
    e.motion.reset();
    e.shapes.clear();
    listsDirty = true;
  }

  void RemoveJoints() {
    for (auto& j : built) world.removeConstraint(j.constraint.get());
    built.clear();
    jointsDirty = true;
  }

  // A shape for one collider, sized by the object's world scale.
  std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c, Vec3 scale) {
    const Vec3 s = glm::abs(scale);
    switch (c.shape()) {
      case Collider::Shape::Box: {
        const Vec3 half = static_cast<const BoxCollider&>(c).size * s * 0.5f;
        return std::make_unique<btBoxShape>(Bt(glm::max(half, Vec3(1e-3f))));
      }
      case Collider::Shape::Sphere: {
        const float r = static_cast<const SphereCollider&>(c).radius * std::max({s.x, s.y, s.z});
        return std::make_unique<btSphereShape>(std::max(r, 1e-3f));
      }
      case Collider::Shape::Capsule: {
        const auto& cap = static_cast<const CapsuleCollider&>(c);
        const int axis = std::clamp(cap.direction, 0, 2);
        const float along = s[axis];
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::max(cap.radius * across, 1e-3f);
        const float h = std::max(cap.height * along - 2 * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
      }
    }
    return nullptr;
  }

  static btTransform ObjectPose(const SceneObject& o) {
    const Pose p = WorldPose(o.transform());
    return btTransform(Bt(p.rotation), Bt(p.position));
  }

  void Build(SceneObject& object, float fixedDt, Vec3 gravity) {
    auto it = entries.find(&object);
    if (it != entries.end()) Remove(*it->second);
    std::vector<const Collider*> colliders;
    RigidBody* body = nullptr;
    if (object.activeInHierarchy() && !object.destroyPending()) {
      for (const auto& c : object.components()) {
        if (auto* col = dynamic_cast<const Collider*>(c.get())) {
          if (col->isActiveAndEnabled()) colliders.push_back(col);
        } else if (auto* rb = dynamic_cast<RigidBody*>(c.get())) {
          if (!body && rb->isActiveAndEnabled()) body = rb;
        }
      }
    }
    if (colliders.empty()) {
      if (it != entries.end()) entries.erase(it);
      return;
    }
    if (it == entries.end()) {
      it = entries.emplace(&object, std::make_unique<Entry>()).first;
      it->second->serial = ++serials;
    }
    Entry& e = *it->second;
    e.object = &object;
    e.body = body;
    e.depth = Depth(object);
    e.root = &object.root();
    const Vec3 scale = object.transform().lossyScale();
    if (colliders.size() == 1) {
      e.shapes.push_back(ShapeOf(*colliders[0], scale));
      e.offset = btTransform(btQuaternion::getIdentity(), Bt(colliders[0]->center * scale));
    } else {
      auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders.size()));
      for (const Collider* c : colliders) {
        e.shapes.push_back(ShapeOf(*c, scale));
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(c->center * scale)),
                                e.shapes.back().get());
      }
      e.shapes.push_back(std::move(compound));
      e.offset = btTransform::getIdentity();
    }
    e.offsetInverse = e.offset.inverse();
    btCollisionShape* shape = e.shapes.back().get();
    const btTransform pose = ObjectPose(object) * e.offset;
    e.motion = std::make_unique<btDefaultMotionState>(pose);
    const float mass = body ? std::max(body->mass, 1e-3f) : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (body) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(body ? mass : 0, e.motion.get(), shape, inertia);
    info.m_friction = 0.6f;
    info.m_restitution = 0.1f;
    e.rb = std::make_unique<btRigidBody>(info);
    e.rb->setUserPointer(&e);
    e.lastPosition = object.transform().position();
    e.lastRotation = object.transform().rotation();
    if (body) {
      body->body_ = e.rb.get();
      e.rb->setLinearVelocity(Bt(body->velocity_));
      ApplyFlags(e, fixedDt, gravity, false);
    } else {
      int group = 0, mask = 0;
      GroupFor(e, group, mask);
      world.addRigidBody(e.rb.get(), group, mask);
    }
    listsDirty = true;
  }

  // Kinematic or simulated, collisions, drag and gravity of a body; re-adds it to the world,
  // since Bullet files a body under its kind when it is added.
  void ApplyFlags(Entry& e, float fixedDt, Vec3 gravity, bool wasInWorld) {
    RigidBody& body = *e.body;
    btRigidBody& rb = *e.rb;
    if (wasInWorld) world.removeRigidBody(&rb);
    if (body.isKinematic()) {
      rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb.setMassProps(0, btVector3(0, 0, 0));
      rb.setLinearVelocity(btVector3(0, 0, 0));
      rb.setAngularVelocity(btVector3(0, 0, 0));
      // Touching nothing, it need not follow its object at all until it is simulated or
      // collides again (a rig's bones while animated: the common case).
      rb.forceActivationState(body.detectCollisions() ? DISABLE_DEACTIVATION : DISABLE_SIMULATION);
    } else {
      rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      const float mass = std::max(body.mass, 1e-3f);
      btVector3 inertia(0, 0, 0);
      rb.getCollisionShape()->calculateLocalInertia(mass, inertia);
      rb.setMassProps(mass, inertia);
      rb.updateInertiaTensor();
      rb.forceActivationState(ACTIVE_TAG);
      rb.activate(true);
    }
    rb.setDamping(DampingFor(body.drag(), fixedDt),
                  std::clamp(body.angularDrag * fixedDt, 0.f, 1.f));
    if (body.useGravity) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    int group = 0, mask = 0;
    GroupFor(e, group, mask);
    world.addRigidBody(&rb, group, mask);
    rb.setGravity(body.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
    listsDirty = true;
    jointStatesDirty = true;
  }

  void RefreshLists() {
    if (!listsDirty) return;
    listsDirty = false;
    kinematic.clear();
    simulated.clear();
    fixed.clear();
    for (auto& [o, e] : entries) {
      if (!e->rb) continue;
      if (!e->body) {
        fixed.push_back(e.get());
      } else {
        if (!e->body->isKinematic()) {
          simulated.push_back(e.get());
        } else if (e->body->detectCollisions()) {
          kinematic.push_back(e.get());
        }
      }
    }
    // Parents are written before their children, or a child's world pose would be computed from
    // its parent's old one. Ties go in order of entry, so every run writes in the same order.
    auto order = [](const Entry* a, const Entry* b) {
      return a->depth != b->depth ? a->depth < b->depth : a->serial < b->serial;
    };
    std::sort(simulated.begin(), simulated.end(), order);
    std::sort(kinematic.begin(), kinematic.end(), order);
    std::sort(fixed.begin(), fixed.end(), order);
  }

  // Bodies switched on, off or changed since the last step enter the world as they are now;
  // kinematic bodies and scenery go where their objects are.
  void Flush(float dt, Vec3 gravity) {
    if (!dirty.empty()) {
      // A rebuild may re-home a body that a joint holds.
      RemoveJoints();
      for (size_t i = 0; i < dirty.size(); ++i) Build(*dirty[i], dt, gravity);
      dirty.clear();
    }
    BuildJoints();
    SwitchJoints();
    RefreshLists();
  }

  // Scenery that moved since it entered the world goes where it is now. Only picks look: the
  // game's scenery stands still, and checking every piece every step would cost more than all
  // the rest of a step.
  void MoveScenery() {
    for (Entry* e : fixed) {
      const Pose p = WorldPose(e->object->transform());
      if (Near(p.position, e->lastPosition) && Near(p.rotation, e->lastRotation)) continue;
      e->rb->setWorldTransform(btTransform(Bt(p.rotation), Bt(p.position)) * e->offset);
      world.updateSingleAabb(e->rb.get());
      e->lastPosition = p.position;
      e->lastRotation = p.rotation;
    }
  }

  void BuildJoints() {
    if (!jointsDirty) return;
    jointsDirty = false;
    for (auto& j : built) world.removeConstraint(j.constraint.get());
    built.clear();
    for (CharacterJoint* joint : joints) {
      if (!joint->isActiveAndEnabled()) continue;
      auto mine = entries.find(&joint->object());
      RigidBody* other = joint->connectedBody.get();
      if (mine == entries.end() || !mine->second->rb || !mine->second->body || !other ||
          !other->body_) {
        continue;
      }
      Entry& a = *mine->second;
      Entry& b = *static_cast<Entry*>(other->body_->getUserPointer());
      // The socket in each body's frame, twisting about the bone's length (its local Y).
      const btTransform anchorWorld =
          ObjectPose(*a.object) *
          btTransform(btQuaternion(btVector3(0, 0, 1), SIMD_HALF_PI), Bt(joint->anchor));
      // From the objects, not the bodies: an animated body that touches nothing lags behind.
      const btTransform inA = (ObjectPose(*a.object) * a.offset).inverse() * anchorWorld;
      const btTransform inB = (ObjectPose(*b.object) * b.offset).inverse() * anchorWorld;
      auto c = std::make_unique<btConeTwistConstraint>(*a.rb, *b.rb, inA, inB);
      const float swing = glm::radians(joint->swingLimit);
      c->setLimit(swing, swing, glm::radians(joint->twistLimit));
      world.addConstraint(c.get(), true);
      built.push_back({joint, std::move(c)});
    }
    jointStatesDirty = true;
  }

  // A joint between two animated bodies has nothing to hold: the solver leaves it out.
  void SwitchJoints() {
    if (!jointStatesDirty) return;
    jointStatesDirty = false;
    for (auto& j : built) {
      btTypedConstraint& c = *j.constraint;
      c.setEnabled(!c.getRigidBodyA().isStaticOrKinematicObject() ||
                   !c.getRigidBodyB().isStaticOrKinematicObject());
    }
  }
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(Bt(gravity_));
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(Bt(g));
  for (auto& [o, e] : impl_->entries) {
    if (e->rb && e->body && e->body->useGravity) e->rb->setGravity(Bt(g));
  }
}

float PhysicsWorld::fixedDeltaTime() const {
  return engine_.time().fixedDeltaTime;
}

size_t PhysicsWorld::bodyCount() {
  impl_->Flush(fixedDeltaTime(), gravity_);
  return impl_->entries.size();
}

void PhysicsWorld::MarkDirty(SceneObject& object) {
  auto& d = impl_->dirty;
  if (std::find(d.begin(), d.end(), &object) == d.end()) d.push_back(&object);
}

void PhysicsWorld::AddJoint(CharacterJoint& joint) {
  impl_->joints.push_back(&joint);
  impl_->jointsDirty = true;
}

void PhysicsWorld::MarkJointsDirty() {
  impl_->jointsDirty = true;
}

void PhysicsWorld::Forget(SceneObject& object) {
  Impl& im = *impl_;
  im.dirty.erase(std::remove(im.dirty.begin(), im.dirty.end(), &object), im.dirty.end());
  auto it = im.entries.find(&object);
  if (it == im.entries.end()) return;
  Entry* gone = it->second.get();
  im.Remove(*gone);
  auto touches = [gone](const Impl::Pair& p) { return p.a == gone || p.b == gone; };
  im.previous.erase(std::remove_if(im.previous.begin(), im.previous.end(), touches),
                    im.previous.end());
  im.entries.erase(it);
}

void PhysicsWorld::Forget(CharacterJoint& joint) {
  Impl& im = *impl_;
  im.joints.erase(std::remove(im.joints.begin(), im.joints.end(), &joint), im.joints.end());
  for (auto& j : im.built) {
    if (j.joint == &joint) {
      im.RemoveJoints();
      break;
    }
  }
}

Vec3 PhysicsWorld::CenterOfMass(const RigidBody& body) const {
  if (body.body_) return FromBt(body.body_->getCenterOfMassPosition());
  // Not in the world yet: where it will enter, at its first collider's centre.
  const Transform& t = body.transform();
  for (const auto& c : body.object().components()) {
    if (auto* col = dynamic_cast<const Collider*>(c.get())) {
      return t.position() + t.rotation() * (col->center * t.lossyScale());
    }
  }
  return t.position();
}

void PhysicsWorld::BodyFlagsChanged(RigidBody& body) {
  if (!body.body_) return;  // applied when the body enters the world
  Entry& e = *static_cast<Entry*>(body.body_->getUserPointer());
  impl_->ApplyFlags(e, fixedDeltaTime(), gravity_, true);
}

void PhysicsWorld::Run(Phase phase) {
  if (!enabled) return;
  Impl& im = *impl_;
  if (phase == Phase::PhysicsWorld) {
    Step(engine_.time().deltaTime);
    return;
  }
  // Controls: presses and releases on objects.
  const Input& input = engine_.input();
  if (input.GetPointerDown()) {
    RaycastHit hit;
    if (PickAt(engine_, input.pointerPosition(), hit)) {
      im.pressed = Ref<SceneObject>(hit.object);
      CallBehaviours(engine_, *hit.object, "OnPointerDown",
                     [](Behaviour& b) { b.OnPointerDown(); });
    } else {
      im.pressed.reset();
    }
  }
  if (input.GetPointerUp()) {
    if (SceneObject* o = im.pressed.get()) {
      im.pressed.reset();
      if (!o->destroyPending()) {
        CallBehaviours(engine_, *o, "OnPointerUp", [](Behaviour& b) { b.OnPointerUp(); });
      }
    }
  }
}

void PhysicsWorld::Step(float dt) {
  Impl& im = *impl_;
  im.Flush(dt, gravity_);

  for (Entry* e : im.kinematic) {
    e->motion->setWorldTransform(im.ObjectPose(*e->object) * e->offset);
  }
  for (Entry* e : im.simulated) {
    const Pose now = WorldPose(e->object->transform());
    const Vec3 p = now.position;
    const Quat q = now.rotation;
    if (Near(p, e->lastPosition) && Near(q, e->lastRotation)) continue;
    // Moved by something other than the world: the body goes where the object is.
    const btTransform pose = btTransform(Bt(q), Bt(p)) * e->offset;
    e->rb->setWorldTransform(pose);
    e->rb->setInterpolationWorldTransform(pose);
    e->motion->setWorldTransform(pose);
    e->rb->activate(true);
    e->lastPosition = p;
    e->lastRotation = q;
  }
  for (Entry* e : im.simulated) {
    RigidBody& b = *e->body;
    if (b.pendingForce_ == Vec3(0) && b.pendingTorque_ == Vec3(0)) continue;
    e->rb->applyCentralForce(Bt(b.pendingForce_));
    // The turn a push gives goes in as a change of spin, within the body's top spin: a big push
    // far from the centre would spin a small part faster than any joint can hold.
    const btVector3 spin =
        e->rb->getAngularVelocity() + e->rb->getInvInertiaTensorWorld() * Bt(b.pendingTorque_) * dt;
    e->rb->setAngularVelocity(ClampLength(spin, b.maxAngularVelocity));
    e->rb->activate(true);
    b.ClearForces();
  }

  im.world.stepSimulation(dt, 0, dt);

  for (Entry* e : im.simulated) {
    if (!e->rb->isActive()) continue;
    const btVector3& spin = e->rb->getAngularVelocity();
    if (spin.length2() > e->body->maxAngularVelocity * e->body->maxAngularVelocity) {
      e->rb->setAngularVelocity(ClampLength(spin, e->body->maxAngularVelocity));
    }
    const btTransform pose = e->rb->getWorldTransform() * e->offsetInverse;
    const Vec3 p = FromBt(pose.getOrigin());
    const Quat q = glm::normalize(FromBt(pose.getRotation()));
    SetWorldPose(e->object->transform(), p, q);
    e->lastPosition = p;
    e->lastRotation = q;
  }

  // Contacts: pairs touching now that did not touch after the last step.
  im.current.clear();
  const int manifolds = im.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
    const btManifoldPoint* touching = nullptr;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() <= 0 &&
          (!touching || pt.getAppliedImpulse() > touching->getAppliedImpulse())) {
        touching = &pt;
      }
    }
    if (!touching) continue;
    auto* a = static_cast<Entry*>(m->getBody0()->getUserPointer());
    auto* b = static_cast<Entry*>(m->getBody1()->getUserPointer());
    if (!a || !b) continue;
    Impl::Touch t{{a, b},
                  FromBt(touching->getPositionWorldOnB()),
                  FromBt(touching->m_normalWorldOnB),
                  touching->getAppliedImpulse()};
    if (b->serial < a->serial) {
      std::swap(t.pair.a, t.pair.b);
      t.normalOnB = -t.normalOnB;
    }
    im.current.push_back(t);
  }
  std::sort(im.current.begin(), im.current.end(),
            [](const Impl::Touch& x, const Impl::Touch& y) { return x.pair < y.pair; });
  im.begun.clear();
  for (const Impl::Touch& t : im.current) {
    if (!std::binary_search(im.previous.begin(), im.previous.end(), t.pair)) im.begun.push_back(t);
  }
  im.previous.clear();
  for (const Impl::Touch& t : im.current) {
    if (im.previous.empty() || !(im.previous.back() == t.pair)) im.previous.push_back(t.pair);
  }
  // Reported after the whole step, so a hook that switches bodies does not disturb the pass; the
  // objects are looked up again because a hook may take one out of the world.
  for (size_t i = 0; i < im.begun.size(); ++i) {
    const Impl::Touch t = im.begun[i];
    SceneObject* a = t.pair.a->object;
    SceneObject* b = t.pair.b->object;
    if (im.entries.find(a) == im.entries.end() || im.entries.find(b) == im.entries.end()) continue;
    // The normal on B points towards A: it pushes A away from B.
    Contact onA{b, t.point, t.normalOnB, t.impulse};
    Contact onB{a, t.point, -t.normalOnB, t.impulse};
    CallBehaviours(engine_, *a, "OnContact", [&](Behaviour& h) { h.OnContact(onA); });
    CallBehaviours(engine_, *b, "OnContact", [&](Behaviour& h) { h.OnContact(onB); });
  }
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
  Impl& im = *impl_;
  im.Flush(fixedDeltaTime(), gravity_);
  im.MoveScenery();
  // Kinematic bodies are where their objects are now, not where the last step left them.
  for (Entry* e : im.kinematic) {
    const btTransform pose = im.ObjectPose(*e->object) * e->offset;
    e->rb->setWorldTransform(pose);
  }
  im.world.updateAabbs();
  const btVector3 from = Bt(ray.origin);
  const btVector3 to = Bt(ray.origin + glm::normalize(ray.direction) * maxDistance);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  // Exact against boxes and capsules, where the default cast is off by a few millimetres.
  result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  im.world.rayTest(from, to, result);
  if (!result.hasHit()) return false;
  const auto* e = static_cast<const Entry*>(result.m_collisionObject->getUserPointer());
  if (!e) return false;
  hit.object = e->object;
  hit.body = e->body;
  hit.point = FromBt(result.m_hitPointWorld);
  hit.normal = FromBt(result.m_hitNormalWorld);
  hit.distance = result.m_closestHitFraction * maxDistance;
  return true;
}

bool PickAt(Engine& engine, Vec2 canvasPoint, RaycastHit& hit) {
  Ray ray;
  if (!ScreenPointToRay(engine, canvasPoint, ray)) return false;
  return engine.System<PhysicsWorld>().Raycast(ray, kPickDistance, hit);
}

}  // namespace slap
