// How the window frames the duel. The scene's "Main Camera" says where the eye is; the window
// turns it to the two fighters, widens or narrows the view so both stand large in the upper
// middle of the 9:16 canvas (the HUD above them, the meter and the controls below), and adds
// the presentation's shake and punch-in. Without two fighters the scene's camera is used as it
// is. Header only and free of GL, so tests can project the same way the window draws.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Math.h"
#include "core/Media.h"

namespace slap::desktop {

struct CameraPose {
  Vec3 position{0, 1, -10};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float lift = 0;          // lens shift: the view's centre moves up by this much (NDC units)
  float nearClip = 0.1f, farClip = 200;
  Color background{0.32f, 0.55f, 0.85f, 1};

  // Left-handed, +Z forward; the lens shift moves the picture without tilting verticals.
  Mat4 Projection(float aspect) const {
    const float n = std::max(nearClip, 0.001f);
    Mat4 p = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), aspect, n,
                                   std::max(farClip, n * 2));
    for (int c = 0; c < 4; ++c) p[c][1] += lift * p[c][3];
    return p;
  }
  Mat4 View() const {
    return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1), -position);
  }
};

// The presentation's adjustments (none when the effects are off).
struct CameraNudge {
  Vec3 shake{0, 0, 0};
  Vec3 focus{0, 0, 0};
  float punch = 0;  // 0..1
  float roll = 0;   // degrees
};

namespace framing {

// Where the fighters' middle sits: this far above the canvas centre (NDC units, 0.12 = 44% from
// the top), and how much of the canvas height they take.
inline constexpr float kLift = 0.12f;
inline constexpr float kHeightShare = 0.5f;
inline constexpr float kFighterHeight = 1.95f;

inline const SceneObject* ActiveFighter(const Engine& engine, bool enemy) {
  if (!enemy) {
    const SceneObject* p = engine.Find("Player");
    return p && p->GetComponent<Animator>() ? p : nullptr;
  }
  const SceneObject* holder = engine.Find("Opponents");
  if (!holder) return nullptr;
  for (const Transform* child : holder->transform().children()) {
    const SceneObject& o = child->object();
    if (o.activeInHierarchy() && o.GetComponent<Animator>()) return &o;
  }
  return nullptr;
}

inline Quat LookRotation(Vec3 forward, float rollDegrees) {
  forward = glm::normalize(forward);
  Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
  if (glm::length(right) < 1e-4f) right = Vec3(1, 0, 0);
  right = glm::normalize(right);
  const Vec3 up = glm::cross(forward, right);
  const Quat look = glm::quat_cast(glm::mat3(right, up, forward));
  return look * glm::angleAxis(glm::radians(rollDegrees), Vec3(0, 0, 1));
}

}  // namespace framing

// The camera the window draws the scene with, for a canvas of `aspect` (width / height).
inline CameraPose FrameScene(const Engine& engine, float aspect, const CameraNudge& nudge = {}) {
  CameraPose pose;
  const SceneObject* object = engine.Find("Main Camera");
  const Camera* camera = object ? object->GetComponent<Camera>() : nullptr;
  if (!camera) {
    for (const Component* c : engine.ObjectsOfType<Camera>()) {
      const SceneObject& o = c->object();
      if (c->enabled() && o.activeInHierarchy() && !o.destroyPending()) {
        camera = static_cast<const Camera*>(c);
        object = &o;
        break;
      }
    }
  }
  const Camera defaults;
  const Camera& cam = camera ? *camera : defaults;
  pose.fieldOfView = cam.fieldOfView;
  pose.nearClip = cam.nearClip;
  pose.farClip = cam.farClip;
  pose.background = cam.background;
  if (object) {
    pose.position = object->transform().position();
    pose.rotation = object->transform().rotation();
  }
  const SceneObject* a = framing::ActiveFighter(engine, false);
  const SceneObject* b = framing::ActiveFighter(engine, true);
  pose.position += nudge.shake;
  if (!a || !b) return pose;

  const Vec3 feetA = a->transform().position(), feetB = b->transform().position();
  Vec3 focus = (feetA + feetB) * 0.5f + Vec3(0, framing::kFighterHeight * 0.52f, 0);
  focus += (nudge.focus - focus) * (0.35f * nudge.punch);
  const Vec3 toFocus = focus - pose.position;
  const float distance = std::max(glm::length(toFocus), 0.5f);
  pose.rotation = framing::LookRotation(toFocus, nudge.roll);
  // Tall enough for the fighters' height, wide enough for both with a body's width to spare.
  float halfTan = framing::kFighterHeight / framing::kHeightShare / 2 / distance;
  const Quat toView = glm::conjugate(pose.rotation);
  for (const Vec3& feet : {feetA, feetB}) {
    for (float side : {-0.5f, 0.5f}) {
      const Vec3 v = toView * (feet + Vec3(side, 1, 0) - pose.position);
      if (v.z > 0.1f) halfTan = std::max(halfTan, std::abs(v.x) / v.z / aspect * 1.06f);
      const Vec3 w = toView * (feet + Vec3(0, 1, side) - pose.position);
      if (w.z > 0.1f) halfTan = std::max(halfTan, std::abs(w.x) / w.z / aspect * 1.06f);
    }
  }
  halfTan *= 1 - 0.25f * nudge.punch;
  pose.fieldOfView = glm::degrees(2 * std::atan(halfTan));
  pose.lift = framing::kLift;
  return pose;
}

}  // namespace slap::desktop
