/*
 * Turns poses of the fighter rig into animation clips. A pose, perhaps flipped by Mirror, becomes
 * a timed key, and MakeClip spreads the keys over one curve per animated property. The Bone enum
 * is the shared index, so both tables, the euler array and the swap table must keep its order.
 */
#include "scenes/FighterRigPose.h"

#include <utility>

namespace slap::rig {

const std::array<const char*, kBones> kBonePaths = {
    "Hips",
    "Hips/Spine",
    "Hips/Spine/Head",
    "Hips/Spine/ArmL",
    "Hips/Spine/ArmL/ForearmL",
    "Hips/Spine/ArmL/ForearmL/HandL",
    "Hips/Spine/ArmR",
    "Hips/Spine/ArmR/ForearmR",
    "Hips/Spine/ArmR/ForearmR/HandR",
    "Hips/LegL",
    "Hips/LegR",
};

// Hips at 0.92 m, shoulders at 1.5 m, neck at 1.6 m: a fighter is about 1.8 m tall.
const std::array<Vec3, kBones> kBoneOffsets = {
    Vec3(0, 0.92f, 0),  Vec3(0, 0.08f, 0),      Vec3(0, 0.6f, 0),      Vec3(-0.27f, 0.5f, 0),
    Vec3(0, -0.3f, 0),  Vec3(0, -0.29f, 0),     Vec3(0.27f, 0.5f, 0),  Vec3(0, -0.3f, 0),
    Vec3(0, -0.29f, 0), Vec3(-0.1f, -0.04f, 0), Vec3(0.1f, -0.04f, 0),
};

Pose Rest() {
  Pose p;
  p.Set(ArmL, Vec3(0, 0, -6)).Set(ArmR, Vec3(0, 0, 6));
  p.Set(ForearmL, Vec3(-8, 0, 0)).Set(ForearmR, Vec3(-8, 0, 0));
  return p;
}

Pose Mirror(const Pose& p) {
  // Swapping twice leads back to the same bone, so mirroring a mirrored pose restores it.
  static constexpr std::array<Bone, kBones> kSwap = {Hips, Spine,    Head,  ArmR, ForearmR, HandR,
                                                     ArmL, ForearmL, HandL, LegR, LegL};
  Pose m;
  m.hips = Vec3(-p.hips.x, p.hips.y, p.hips.z);
  for (int b = 0; b < kBones; ++b) {
    const Vec3 e = p.euler[b];
    // A reflection across X keeps turns about X and reverses the other two: ArmL at (0, 0, -6)
    // lands on ArmR as (0, 0, 6), which makes Rest its own mirror image.
    m.euler[kSwap[b]] = Vec3(e.x, -e.y, -e.z);
  }
  return m;
}

// Key times are copied in the order given, neither sorted nor checked against the length.
std::shared_ptr<const AnimationClip> MakeClip(std::string name, float length, bool loop,
                                              const std::vector<Key>& keys,
                                              std::vector<ClipEvent> events) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->loop = loop;
  clip->events = std::move(events);
  clip->curves.reserve(kBones + 1);
  AnimationCurve hips;
  hips.path = kBonePaths[Hips];
  hips.property = AnimationCurve::Property::LocalPosition;
  // The curve holds a local position, not an offset, so the rest height is added: hips moved by
  // -0.1 in Y are keyed at 0.82.
  for (const Key& k : keys) hips.keys.push_back({k.time, kBoneOffsets[Hips] + k.pose.hips});
  clip->curves.push_back(std::move(hips));
  for (int b = 0; b < kBones; ++b) {
    AnimationCurve c;
    c.path = kBonePaths[b];
    c.property = AnimationCurve::Property::LocalEuler;
    for (const Key& k : keys) c.keys.push_back({k.time, k.pose.euler[b]});
    clip->curves.push_back(std::move(c));
  }
  return clip;
}

}  // namespace slap::rig
