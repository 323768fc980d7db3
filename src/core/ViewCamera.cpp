#include "core/ViewCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "core/Animator.h"
#include "core/Engine.h"
#include "core/Media.h"
#include "core/Ui.h"

namespace slap {

ViewCamera FindViewCamera(const Engine& engine) {
  ViewCamera view;
  view.object = engine.Find("Main Camera");
  view.camera = view.object ? view.object->GetComponent<Camera>() : nullptr;
  if (view.camera) return view;
  for (const Component* c : engine.ObjectsOfType<Camera>()) {
    if (c->isActiveAndEnabled()) {
      view.camera = static_cast<const Camera*>(c);
      view.object = &c->object();
      break;
    }
  }
  return view;
}

namespace {

// Where the fighters' middle sits: this far above the canvas centre (NDC units, 0.12 = 44% from
// the top), and how much of the canvas height they take.
constexpr float kLift = 0.12f;
constexpr float kHeightShare = 0.5f;
constexpr float kFighterHeight = 1.95f;

const SceneObject* ActiveFighter(const Engine& engine, bool enemy) {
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

Quat LookRotation(Vec3 forward, float rollDegrees) {
  forward = glm::normalize(forward);
  Vec3 right = glm::cross(Vec3(0, 1, 0), forward);
  if (glm::length(right) < 1e-4f) right = Vec3(1, 0, 0);
  right = glm::normalize(right);
  const Vec3 up = glm::cross(forward, right);
  const Quat look = glm::quat_cast(glm::mat3(right, up, forward));
  return look * glm::angleAxis(glm::radians(rollDegrees), Vec3(0, 0, 1));
}

}  // namespace

Mat4 CameraPose::Projection(float aspect) const {
  const float n = std::max(nearClip, 0.001f);
  Mat4 p = glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), aspect, n,
                                 std::max(farClip, n * 2));
  for (int c = 0; c < 4; ++c) p[c][1] += lift * p[c][3];
  return p;
}

Mat4 CameraPose::View() const {
  return glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(Mat4(1), -position);
}

CameraPose FrameView(const Engine& engine, float aspect, const CameraNudge& nudge) {
  // Without a Camera the pose keeps its own defaults, which are a Camera's: making a throwaway
  // component here would cost a heap allocation every frame.
  CameraPose pose;
  const ViewCamera view = FindViewCamera(engine);
  if (const Camera* cam = view.camera) {
    pose.fieldOfView = cam->fieldOfView;
    pose.nearClip = cam->nearClip;
    pose.farClip = cam->farClip;
    pose.background = cam->background;
  }
  if (view.object) {
    pose.position = view.object->transform().position();
    pose.rotation = view.object->transform().rotation();
  }
  const SceneObject* a = ActiveFighter(engine, false);
  const SceneObject* b = ActiveFighter(engine, true);
  pose.position += nudge.shake;
  if (!a || !b) return pose;

  const Vec3 feetA = a->transform().position(), feetB = b->transform().position();
  Vec3 focus = (feetA + feetB) * 0.5f + Vec3(0, kFighterHeight * 0.52f, 0);
  focus += (nudge.focus - focus) * (0.35f * nudge.punch);
  const Vec3 toFocus = focus - pose.position;
  const float distance = std::max(glm::length(toFocus), 0.5f);
  pose.rotation = LookRotation(toFocus, nudge.roll);
  // Tall enough for the fighters' height, wide enough for both with a body's width to spare.
  float halfTan = kFighterHeight / kHeightShare / 2 / distance;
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
  pose.lift = kLift;
  return pose;
}

bool ScreenPointToRay(const Engine& engine, Vec2 canvasPoint, Ray& ray) {
  if (!FindViewCamera(engine).object) return false;
  const float aspect = kCanvasWidth / kCanvasHeight;
  const CameraPose pose = FrameView(engine, aspect);
  const float tanHalf = std::tan(glm::radians(std::clamp(pose.fieldOfView, 1.f, 179.f)) * 0.5f);
  const float nx = canvasPoint.x / kCanvasWidth * 2 - 1;
  // The lens shift moved the picture up: undo it before going back through the lens.
  const float ny = 1 - canvasPoint.y / kCanvasHeight * 2 - pose.lift;
  // The camera looks down its +Z with +X right and +Y up (a left-handed view).
  const Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1);
  ray.origin = pose.position;
  ray.direction = glm::normalize(pose.rotation * local);
  return true;
}

}  // namespace slap
