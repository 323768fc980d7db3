#include "scenes/FighterRigPhysics.h"

#include <array>
#include <string>
#include <string_view>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/NavAgent.h"
#include "physics/Colliders.h"
#include "physics/Joint.h"
#include "physics/RigidBody.h"
#include "scenes/FighterRig.h"
#include "scenes/FighterRigPose.h"
#include "tools/CollisionManager.h"
#include "tools/LocomotionController.h"
#include "tools/RagdollToggle.h"

namespace slap {

namespace {

using rig::Bone;

// Seconds into "Die" at which the body gives way: the stagger of the killing slap.
constexpr float kKnockOutTime = 0.05f;

// Every part weighs the same: the kick pushes each body alike, so equal masses fly together
// instead of tearing at the joints. About 130 kg in all keeps a knock-out's flight to a couple
// of metres.
constexpr float kPartMass = 12;

struct Part {
  Bone bone;
  Bone parent;  // kBones: the hips, jointed to nothing
  float swing, twist;
};

constexpr std::array<Part, rig::kBones> kParts = {{
    {rig::Hips, rig::kBones, 0, 0},
    {rig::Spine, rig::Hips, 25, 20},
    {rig::Head, rig::Spine, 40, 35},
    {rig::ArmL, rig::Spine, 80, 40},
    {rig::ForearmL, rig::ArmL, 70, 10},
    {rig::HandL, rig::ForearmL, 40, 10},
    {rig::ArmR, rig::Spine, 80, 40},
    {rig::ForearmR, rig::ArmR, 70, 10},
    {rig::HandR, rig::ForearmR, 40, 10},
    {rig::LegL, rig::Hips, 60, 20},
    {rig::LegR, rig::Hips, 60, 20},
}};

void Shape(SceneObject& bone, Bone b, float t) {
  auto capsule = [&](float y, float radius, float length) {
    auto& c = bone.AddComponent<CapsuleCollider>();
    c.center = Vec3(0, y, 0);
    c.radius = radius;
    c.height = length;
  };
  // The same sizes as the bone's meshes (FighterRig.cpp).
  switch (b) {
    case rig::Hips:
      bone.AddComponent<BoxCollider>().size = Vec3(0.36f * t, 0.18f, 0.22f * t);
      break;
    case rig::Spine: {
      auto& box = bone.AddComponent<BoxCollider>();
      box.center = Vec3(0, 0.27f, 0);
      box.size = Vec3(0.42f * t, 0.54f, 0.24f * t);
      break;
    }
    case rig::Head: {
      auto& s = bone.AddComponent<SphereCollider>();
      s.center = Vec3(0, 0.14f, 0);
      s.radius = 0.14f;
      break;
    }
    case rig::ArmL:
    case rig::ArmR:
      capsule(-0.15f, 0.055f * t, 0.32f);
      break;
    case rig::ForearmL:
    case rig::ForearmR:
      capsule(-0.14f, 0.045f * t, 0.29f);
      break;
    case rig::HandL:
    case rig::HandR: {
      auto& s = bone.AddComponent<SphereCollider>();
      s.center = Vec3(0, -0.05f, 0);
      s.radius = 0.05f * t;
      break;
    }
    case rig::LegL:
    case rig::LegR:
      capsule(-0.42f, 0.075f * t, 0.84f);
      break;
    case rig::kBones:
      break;
  }
}

// A bone by its path below the root ("Hips/Spine/Head").
SceneObject& BoneAt(SceneObject& root, std::string_view path) {
  Transform* t = &root.transform();
  while (t && !path.empty()) {
    const size_t slash = path.find('/');
    t = t->Find(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  if (!t) RaiseMissing("a bone of the fighter rig \"" + root.name() + "\"");
  return t->object();
}

// Gets a knocked-out fighter up when the duel carries on with it.
class RagdollGetUp : public Behaviour {
 public:
  void OnFrame() override {
    Animator* animator = GetComponent<Animator>();
    if (!animator || animator->enabled() || !animator->IsTriggerSet("Idle")) return;
    object().Require<RagdollToggle>().DisableRagDoll();
  }
};

}  // namespace

void AddFighterRigBodies(Engine& engine, SceneObject& root, const FighterLook& look) {
  (void)engine;
  std::array<SceneObject*, rig::kBones> bones{};
  for (const Part& p : kParts) {
    SceneObject& bone = BoneAt(root, rig::kBonePaths[p.bone]);
    bones[p.bone] = &bone;
    Shape(bone, p.bone, look.bulk);
    auto& body = bone.AddComponent<RigidBody>();
    body.mass = kPartMass;
    body.SetKinematic(true);
    body.SetDetectCollisions(false);
    bone.AddComponent<CollisionManager>();
    if (p.parent != rig::kBones) {
      auto& joint = bone.AddComponent<CharacterJoint>();
      joint.connectedBody = bones[p.parent]->GetComponent<RigidBody>();
      joint.swingLimit = p.swing;
      joint.twistLimit = p.twist;
    }
  }
}

std::shared_ptr<const AnimatorController> RagdollFighterController() {
  static const std::shared_ptr<const AnimatorController> kController = [] {
    auto c = std::make_shared<AnimatorController>(*FighterController());
    for (AnimatorLayer& layer : c->layers) {
      for (AnimatorState& state : layer.states) {
        if (state.name != "Die") continue;
        auto clip = std::make_shared<AnimationClip>(*state.clip);
        clip->events.push_back({kKnockOutTime, "EnableRagDoll"});
        state.clip = std::move(clip);
      }
    }
    return std::shared_ptr<const AnimatorController>(std::move(c));
  }();
  return kController;
}

void AddFighterRagdoll(SceneObject& root) {
  root.Require<Animator>().SetController(RagdollFighterController());
  root.AddComponent<NavAgent>();
  root.AddComponent<LocomotionController>();
  root.AddComponent<RagdollToggle>();
  root.AddComponent<RagdollGetUp>();
}

void AddSceneryColliders(SceneObject& root) {
  using P = MeshRenderer::Primitive;
  if (const auto* mesh = root.GetComponent<MeshRenderer>()) {
    if (mesh->primitive == P::Box) root.AddComponent<BoxCollider>();
    // A post or a barrel: close enough as a capsule standing in the unit cube.
    if (mesh->primitive == P::Cylinder) {
      auto& c = root.AddComponent<CapsuleCollider>();
      c.radius = 0.5f;
      c.height = 1;
    }
  }
  for (Transform* child : root.transform().children()) AddSceneryColliders(child->object());
}

}  // namespace slap
