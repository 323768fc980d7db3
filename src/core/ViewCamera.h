// The camera the scene is drawn with, and rays through points of the 1080 x 1920 canvas (which
// the window letterboxes, so the view's aspect is always the canvas's).
//
// In a duel the view frames the fighters: the scene's camera says where the eye is, and the view
// turns to the two fighters, widens or narrows so both stand large in the upper middle of the
// 9:16 canvas (the HUD above them, the meter and the controls below); the window adds its shake
// and punch-in on top. Without two fighters the scene's camera is used as it is.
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

struct CameraPose {
  Vec3 position{0, 1, -10};
  Quat rotation{1, 0, 0, 0};
  float fieldOfView = 60;  // vertical, degrees
  float lift = 0;          // lens shift: the picture moves up by this much (NDC units)
  float nearClip = 0.1f, farClip = 200;
  Color background{0.32f, 0.55f, 0.85f, 1};

  // Left-handed, +Z forward; the lens shift moves the picture without tilting verticals.
  Mat4 Projection(float aspect) const;
  Mat4 View() const;
};

// The window's presentation adjustments (none when its effects are off).
struct CameraNudge {
  Vec3 shake{0, 0, 0};
  Vec3 focus{0, 0, 0};  // the struck head, where the punch-in aims
  float punch = 0;      // 0..1
  float roll = 0;       // degrees
};

// The view for a canvas of `aspect` (width / height), as described above.
CameraPose FrameView(const Engine& engine, float aspect, const CameraNudge& nudge = {});

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
};

// The ray from the view (FrameView, no nudge) through a canvas point (origin top-left); false
// without a camera.
bool ScreenPointToRay(const Engine& engine, Vec2 canvasPoint, Ray& ray);

}  // namespace slap
