#include "customization/ModelPick.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <vector>

#include "core/Engine.h"
#include "core/Media.h"
#include "core/Transform.h"

namespace slap {

namespace {

const Camera* SceneCamera(const Engine& engine) {
  if (const SceneObject* o = engine.Find("Main Camera")) {
    if (const Camera* c = o->GetComponent<Camera>()) return c;
  }
  for (const Component* c : engine.ObjectsOfType<Camera>()) {
    if (c->enabled() && c->object().activeInHierarchy()) return static_cast<const Camera*>(c);
  }
  return nullptr;
}

// The camera's view and projection as the window draws them: left-handed, +Z forward, for a
// viewport of the canvas's shape.
Mat4 ViewProjection(const Camera& camera) {
  const Transform& t = camera.transform();
  const Mat4 view =
      glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Mat4(1), -t.position());
  const float nearClip = std::max(camera.nearClip, 0.001f);
  const float farClip = std::max(camera.farClip, nearClip * 2);
  const Mat4 projection =
      glm::perspectiveLH_NO(glm::radians(std::clamp(camera.fieldOfView, 1.f, 179.f)),
                            kCanvasWidth / kCanvasHeight, nearClip, farClip);
  return projection * view;
}

}  // namespace

CanvasRect ModelScreenBounds(const Engine& engine, const SceneObject& model) {
  const Camera* camera = SceneCamera(engine);
  if (!camera || !model.activeInHierarchy()) return {};
  const Mat4 viewProjection = ViewProjection(*camera);
  std::vector<MeshRenderer*> meshes;
  model.GetComponentsInChildren(meshes);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  Vec2 lo(kInf, kInf), hi(-kInf, -kInf);
  for (const MeshRenderer* mesh : meshes) {
    if (!mesh->enabled()) continue;
    // Every primitive fits the unit cube about its origin; its corners bound what it covers.
    const Mat4 clipFromLocal = viewProjection * mesh->transform().localToWorld();
    for (int corner = 0; corner < 8; ++corner) {
      const Vec4 local((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                       (corner & 4) ? 0.5f : -0.5f, 1);
      const Vec4 clip = clipFromLocal * local;
      if (clip.w <= 0) continue;  // behind the camera
      const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
      const Vec2 canvas((ndc.x + 1) / 2 * kCanvasWidth, (1 - ndc.y) / 2 * kCanvasHeight);
      lo = glm::min(lo, canvas);
      hi = glm::max(hi, canvas);
    }
  }
  if (lo.x > hi.x) return {};
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool PointerOnModel(Engine& engine, const SceneObject& model, Vec2 point) {
  const CanvasRect bounds = ModelScreenBounds(engine, model);
  if (bounds.w <= 0 || bounds.h <= 0 || !bounds.Contains(point)) return false;
  // A button drawn over the model takes the press for itself.
  return engine.System<UiSystem>().ButtonAt(point) == nullptr;
}

}  // namespace slap
