#include "core/ViewCamera.h"

#include <algorithm>
#include <cmath>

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

bool ScreenPointToRay(const Engine& engine, Vec2 canvasPoint, Ray& ray) {
  const ViewCamera view = FindViewCamera(engine);
  if (!view.object) return false;
  const Camera defaults;
  const Camera& cam = view.camera ? *view.camera : defaults;
  const float tanHalf = std::tan(glm::radians(std::clamp(cam.fieldOfView, 1.f, 179.f)) * 0.5f);
  const float aspect = kCanvasWidth / kCanvasHeight;
  const float nx = canvasPoint.x / kCanvasWidth * 2 - 1;
  const float ny = 1 - canvasPoint.y / kCanvasHeight * 2;
  // The camera looks down its +Z with +X right and +Y up (a left-handed view).
  const Vec3 local(nx * tanHalf * aspect, ny * tanHalf, 1);
  const Transform& t = view.object->transform();
  ray.origin = t.position();
  ray.direction = glm::normalize(t.rotation() * local);
  return true;
}

}  // namespace slap
