/*
 * Builds a fighter as a tree of bones, from the root to the hips, from there to the legs and
 * spine, and from the spine to the head and arms, with the visible meshes hung on the bones. Joint
 * offsets and rest angles come from the shared rig tables, while the look decides only the meshes:
 * their size, colour and which extras are there. Each helper needs its parent bone, so the tree
 * grows from the root outwards, and the animator is added last.
 */
#include "scenes/FighterRig.h"

#include <utility>

#include "core/Engine.h"
#include "core/Media.h"
#include "scenes/FighterRigPose.h"
#include "scenes/Props.h"

namespace slap {

namespace {

using rig::Bone;

// One index picks both the offset and the rest angles, so the rig stands in its rest pose before a
// clip moves it. The name is passed separately and must be kept in step with the index.
SceneObject& Bone_(Engine& e, const char* name, SceneObject& parent, Bone b) {
  SceneObject& o = e.CreateObject(name, &parent);
  o.transform().SetLocalPosition(rig::kBoneOffsets[b]);
  o.transform().SetLocalEulerAngles(rig::Rest().euler[b]);
  return o;
}

// Offsets and sizes both grow with the head, which keeps the hair fitted to it: at a head size of
// 1.2, short hair sits 0.24 up instead of 0.2.
void HairFor(Engine& e, SceneObject& head, const FighterLook& look) {
  using P = MeshRenderer::Primitive;
  const float k = look.headSize;
  switch (look.style) {
    case FighterLook::Hair::Bald:
      break;
    case FighterLook::Hair::Short:
      Prop(e, "HairMesh", &head, P::Head, Vec3(0, 0.2f, -0.025f) * k, Vec3(0.285f, 0.2f, 0.29f) * k,
           look.hair, Vec3(-8, 0, 0));
      break;
    case FighterLook::Hair::Cap:
      Prop(e, "CapMesh", &head, P::Sphere, Vec3(0, 0.215f, -0.005f) * k,
           Vec3(0.285f, 0.17f, 0.29f) * k, look.hair);
      Prop(e, "VisorMesh", &head, P::RoundedBox, Vec3(0, 0.2f, 0.16f) * k,
           Vec3(0.24f, 0.025f, 0.14f) * k, look.hair, Vec3(-6, 0, 0));
      break;
    case FighterLook::Hair::Mohawk:
      // Turned 90 degrees about X, the capsule's 0.3 length runs front to back.
      Prop(e, "MohawkMesh", &head, P::Capsule, Vec3(0, 0.27f, -0.03f) * k,
           Vec3(0.06f, 0.3f, 0.12f) * k, look.hair, Vec3(90, 0, 0));
      break;
    case FighterLook::Hair::Long:
      Prop(e, "HairMesh", &head, P::Head, Vec3(0, 0.19f, -0.03f) * k, Vec3(0.3f, 0.21f, 0.3f) * k,
           look.hair, Vec3(-8, 0, 0));
      Prop(e, "PonytailMesh", &head, P::Capsule, Vec3(0, 0.06f, -0.16f) * k,
           Vec3(0.11f, 0.3f, 0.09f) * k, look.hair, Vec3(-15, 0, 0));
      break;
    case FighterLook::Hair::Afro:
      Prop(e, "HairMesh", &head, P::Sphere, Vec3(0, 0.24f, -0.04f) * k, Vec3(0.4f, 0.3f, 0.38f) * k,
           look.hair);
      break;
  }
}

void Arm(Engine& e, SceneObject& spine, bool left, const FighterLook& look) {
  using P = MeshRenderer::Primitive;
  const float t = look.bulk;
  SceneObject& arm = Bone_(e, left ? "ArmL" : "ArmR", spine, left ? rig::ArmL : rig::ArmR);
  const Color upper = look.sleeves ? look.shirt : look.skin;
  // Bulk thickens the arm but leaves its length alone, since the elbow doesn't move: at bulk 1.5
  // it is 0.18 thick and still 0.34 long.
  Prop(e, "Mesh", &arm, P::Capsule, Vec3(0, -0.14f, 0), Vec3(0.12f * t, 0.34f, 0.12f * t), upper);
  // A round shoulder where the arm meets the torso.
  Prop(e, "ShoulderMesh", &arm, P::Sphere, Vec3(0, 0.0f, 0), Vec3(0.15f * t), look.shirt);
  SceneObject& fore =
      Bone_(e, left ? "ForearmL" : "ForearmR", arm, left ? rig::ForearmL : rig::ForearmR);
  Prop(e, "Mesh", &fore, P::Capsule, Vec3(0, -0.14f, 0), Vec3(0.1f * t, 0.31f, 0.1f * t),
       look.skin);
  // Both hands use one mesh, turned half round for the left. Unlike the arm, the hand grows with
  // bulk in length too.
  SceneObject& hand = Bone_(e, left ? "HandL" : "HandR", fore, left ? rig::HandL : rig::HandR);
  // Flat across the arm's X, the thumb forwards: the palm meets the cheek flat.
  Prop(e, "Mesh", &hand, P::Hand, Vec3(0, -0.07f, 0.01f), Vec3(0.06f, 0.16f, 0.12f) * t, look.skin,
       Vec3(0, left ? 180.f : 0.f, 0));
}

void Leg(Engine& e, SceneObject& hips, bool left, const FighterLook& look) {
  using P = MeshRenderer::Primitive;
  const float t = look.bulk;
  SceneObject& leg = Bone_(e, left ? "LegL" : "LegR", hips, left ? rig::LegL : rig::LegR);
  Prop(e, "Mesh", &leg, P::Capsule, Vec3(0, -0.42f, 0), Vec3(0.16f * t, 0.86f, 0.17f * t),
       look.pants);
  // The foot hangs on the leg bone itself, so it swings with the leg.
  Prop(e, "FootMesh", &leg, P::RoundedBox, Vec3(0, -0.84f, 0.05f), Vec3(0.13f * t, 0.09f, 0.28f),
       look.shoes);
}

}  // namespace

SceneObject& BuildFighterRig(Engine& engine, std::string name, SceneObject* parent,
                             const FighterLook& look, bool active) {
  using P = MeshRenderer::Primitive;
  SceneObject& root = engine.CreateObject(std::move(name), parent, active);
  const float t = look.bulk;

  // Legs and spine both hang below the hips, so a clip that tips the hips, as "Die" does, takes
  // the whole body along.
  SceneObject& hips = Bone_(engine, "Hips", root, rig::Hips);
  Prop(engine, "Mesh", &hips, P::RoundedBox, Vec3(0, 0, 0), Vec3(0.38f * t, 0.22f, 0.24f * t),
       look.pants);
  Leg(engine, hips, true, look);
  Leg(engine, hips, false, look);

  SceneObject& spine = Bone_(engine, "Spine", hips, rig::Spine);
  Prop(engine, "Mesh", &spine, P::Torso, Vec3(0, 0.29f, 0), Vec3(0.5f * t, 0.62f, 0.3f * t),
       look.shirt);
  // The belly is as deep as the torso but sits 0.05 further forward, so at bulk 1 it reaches 0.2
  // to the front against the torso's 0.15.
  if (look.belly) {
    Prop(engine, "BellyMesh", &spine, P::Sphere, Vec3(0, 0.14f, 0.05f),
         Vec3(0.44f * t, 0.36f, 0.3f * t), look.shirt);
  }
  // A belt where the shirt meets the trousers.
  Prop(engine, "BeltMesh", &spine, P::RoundedBox, Vec3(0, 0.0f, 0),
       Vec3(0.4f * t, 0.06f, 0.26f * t), look.shoes);
  Prop(engine, "NeckMesh", &spine, P::Capsule, Vec3(0, 0.6f, 0), Vec3(0.11f * t, 0.16f, 0.11f * t),
       look.skin);

  SceneObject& head = Bone_(engine, "Head", spine, rig::Head);
  const float k = look.headSize;
  Prop(engine, "Mesh", &head, P::Head, Vec3(0, 0.14f, 0) * k, Vec3(0.27f, 0.31f, 0.28f) * k,
       look.skin);
  Prop(engine, "NoseMesh", &head, P::Sphere, Vec3(0, 0.115f, 0.14f) * k,
       Vec3(0.05f, 0.06f, 0.06f) * k, look.skin);
  // The left ear is on negative X. 0.135 is half the head's width of 0.27, which centres each ear
  // on the side of the head.
  for (float side : {-1.f, 1.f}) {
    Prop(engine, side < 0 ? "EarLMesh" : "EarRMesh", &head, P::Sphere,
         Vec3(side * 0.135f, 0.13f, -0.01f) * k, Vec3(0.04f, 0.075f, 0.06f) * k, look.skin);
  }
  // The head shape turned upside down, in the hair colour even when the style is bald.
  if (look.beard) {
    Prop(engine, "BeardMesh", &head, P::Head, Vec3(0, 0.05f, 0.045f) * k,
         Vec3(0.24f, 0.14f, 0.2f) * k, look.hair, Vec3(180, 0, 0));
  }
  HairFor(engine, head, look);

  Arm(engine, spine, true, look);
  Arm(engine, spine, false, look);

  auto& animator = root.AddComponent<Animator>();
  animator.SetController(FighterController());
  return root;
}

}  // namespace slap
