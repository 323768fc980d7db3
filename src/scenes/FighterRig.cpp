#include "scenes/FighterRig.h"

#include <utility>

#include "core/Engine.h"
#include "core/Media.h"
#include "scenes/FighterRigPose.h"
#include "scenes/Props.h"

namespace slap {

namespace {

using rig::Bone;

SceneObject& Bone_(Engine& e, const char* name, SceneObject& parent, Bone b) {
  SceneObject& o = e.CreateObject(name, &parent);
  o.transform().SetLocalPosition(rig::kBoneOffsets[b]);
  o.transform().SetLocalEulerAngles(rig::Rest().euler[b]);
  return o;
}

void HairFor(Engine& e, SceneObject& head, const FighterLook& look) {
  using P = MeshRenderer::Primitive;
  switch (look.style) {
    case FighterLook::Hair::Bald:
      break;
    case FighterLook::Hair::Short:
      Prop(e, "HairMesh", &head, P::Sphere, Vec3(0, 0.19f, -0.02f), Vec3(0.27f, 0.16f, 0.27f),
           look.hair);
      break;
    case FighterLook::Hair::Cap:
      Prop(e, "CapMesh", &head, P::Sphere, Vec3(0, 0.2f, 0), Vec3(0.28f, 0.15f, 0.28f), look.hair);
      Prop(e, "VisorMesh", &head, P::Box, Vec3(0, 0.2f, 0.15f), Vec3(0.2f, 0.02f, 0.12f),
           look.hair);
      break;
    case FighterLook::Hair::Mohawk:
      Prop(e, "MohawkMesh", &head, P::Box, Vec3(0, 0.26f, -0.02f), Vec3(0.05f, 0.12f, 0.24f),
           look.hair);
      break;
    case FighterLook::Hair::Long:
      Prop(e, "HairMesh", &head, P::Sphere, Vec3(0, 0.18f, -0.03f), Vec3(0.28f, 0.17f, 0.28f),
           look.hair);
      Prop(e, "PonytailMesh", &head, P::Box, Vec3(0, 0.02f, -0.14f), Vec3(0.18f, 0.3f, 0.06f),
           look.hair);
      break;
  }
}

void Arm(Engine& e, SceneObject& spine, bool left, const FighterLook& look) {
  using P = MeshRenderer::Primitive;
  const float t = look.bulk;
  SceneObject& arm = Bone_(e, left ? "ArmL" : "ArmR", spine, left ? rig::ArmL : rig::ArmR);
  Prop(e, "Mesh", &arm, P::Capsule, Vec3(0, -0.15f, 0), Vec3(0.11f * t, 0.32f, 0.11f * t),
       look.shirt);
  SceneObject& fore =
      Bone_(e, left ? "ForearmL" : "ForearmR", arm, left ? rig::ForearmL : rig::ForearmR);
  Prop(e, "Mesh", &fore, P::Capsule, Vec3(0, -0.14f, 0), Vec3(0.09f * t, 0.29f, 0.09f * t),
       look.skin);
  SceneObject& hand = Bone_(e, left ? "HandL" : "HandR", fore, left ? rig::HandL : rig::HandR);
  Prop(e, "Mesh", &hand, P::Sphere, Vec3(0, -0.05f, 0), Vec3(0.07f, 0.12f, 0.1f) * t, look.skin);
}

void Leg(Engine& e, SceneObject& hips, bool left, const FighterLook& look) {
  using P = MeshRenderer::Primitive;
  const float t = look.bulk;
  SceneObject& leg = Bone_(e, left ? "LegL" : "LegR", hips, left ? rig::LegL : rig::LegR);
  Prop(e, "Mesh", &leg, P::Capsule, Vec3(0, -0.42f, 0), Vec3(0.15f * t, 0.84f, 0.15f * t),
       look.pants);
  Prop(e, "FootMesh", &leg, P::Box, Vec3(0, -0.84f, 0.05f), Vec3(0.12f * t, 0.08f, 0.26f),
       look.shoes);
}

}  // namespace

SceneObject& BuildFighterRig(Engine& engine, std::string name, SceneObject* parent,
                             const FighterLook& look, bool active) {
  using P = MeshRenderer::Primitive;
  SceneObject& root = engine.CreateObject(std::move(name), parent, active);
  const float t = look.bulk;

  SceneObject& hips = Bone_(engine, "Hips", root, rig::Hips);
  Prop(engine, "Mesh", &hips, P::Box, Vec3(0, 0, 0), Vec3(0.36f * t, 0.18f, 0.22f * t), look.pants);
  Leg(engine, hips, true, look);
  Leg(engine, hips, false, look);

  SceneObject& spine = Bone_(engine, "Spine", hips, rig::Spine);
  Prop(engine, "Mesh", &spine, P::Box, Vec3(0, 0.27f, 0), Vec3(0.42f * t, 0.54f, 0.24f * t),
       look.shirt);
  Prop(engine, "NeckMesh", &spine, P::Capsule, Vec3(0, 0.58f, 0), Vec3(0.1f, 0.1f, 0.1f),
       look.skin);

  SceneObject& head = Bone_(engine, "Head", spine, rig::Head);
  Prop(engine, "Mesh", &head, P::Sphere, Vec3(0, 0.14f, 0), Vec3(0.26f, 0.29f, 0.26f), look.skin);
  Prop(engine, "NoseMesh", &head, P::Box, Vec3(0, 0.13f, 0.13f), Vec3(0.04f, 0.06f, 0.05f),
       look.skin);
  const Color eye{0.08f, 0.08f, 0.1f, 1};
  Prop(engine, "EyeLMesh", &head, P::Sphere, Vec3(-0.055f, 0.17f, 0.115f), Vec3(0.035f), eye);
  Prop(engine, "EyeRMesh", &head, P::Sphere, Vec3(0.055f, 0.17f, 0.115f), Vec3(0.035f), eye);
  if (look.beard) {
    Prop(engine, "BeardMesh", &head, P::Box, Vec3(0, 0.04f, 0.08f), Vec3(0.22f, 0.1f, 0.12f),
         look.hair);
  }
  HairFor(engine, head, look);

  Arm(engine, spine, true, look);
  Arm(engine, spine, false, look);

  auto& animator = root.AddComponent<Animator>();
  animator.SetController(FighterController());
  return root;
}

}  // namespace slap
