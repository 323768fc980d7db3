// Poses of the fighter rig, for authoring its clips: the Euler angles of every bone and the hips'
// offset from where they stand at rest.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/Animator.h"
#include "core/Math.h"

namespace slap::rig {

enum Bone { Hips, Spine, Head, ArmL, ForearmL, HandL, ArmR, ForearmR, HandR, LegL, LegR, kBones };

// Child path of each bone below the rig's root, and where it sits in its parent.
extern const std::array<const char*, kBones> kBonePaths;
extern const std::array<Vec3, kBones> kBoneOffsets;

struct Pose {
  Vec3 hips{0, 0, 0};  // offset of the hips from their rest position
  std::array<Vec3, kBones> euler{};

  Pose& Set(Bone b, Vec3 degrees) {
    euler[b] = degrees;
    return *this;
  }
  Pose& Add(Bone b, Vec3 degrees) {
    euler[b] += degrees;
    return *this;
  }
  Pose& Move(Vec3 offset) {
    hips = offset;
    return *this;
  }
};

// Arms hanging loosely at the sides, standing straight.
Pose Rest();
// The same pose for the other hand: left and right swap, turns about Y and Z change sign.
Pose Mirror(const Pose& p);

struct Key {
  float time;
  Pose pose;
};

// A clip keying every bone at each key, so that no pose of an earlier clip lingers.
std::shared_ptr<const AnimationClip> MakeClip(std::string name, float length, bool loop,
                                              const std::vector<Key>& keys,
                                              std::vector<ClipEvent> events = {});

}  // namespace slap::rig
