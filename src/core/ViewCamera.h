// The camera the scene is drawn with, and rays through points of the 1080 x 1920 canvas (which
// the window letterboxes, so the view's aspect is always the canvas's).
#pragma once

#include "core/Math.h"

namespace slap {

class Camera;
class Engine;
class SceneObject;

struct ViewCamera {
  const SceneObject* object = nullptr;  // nullptr: no camera object at all
  const Camera* camera = nullptr;       // nullptr: the object has none, defaults apply
};

// "Main Camera" when it carries a Camera; else the first active, enabled Camera; else "Main
// Camera" without one; else nothing.
ViewCamera FindViewCamera(const Engine& engine);

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
};

// The ray from the view camera through a canvas point (origin top-left); false without a camera.
bool ScreenPointToRay(const Engine& engine, Vec2 canvasPoint, Ray& ray);

}  // namespace slap
