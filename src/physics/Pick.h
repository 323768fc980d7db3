// Pointer picking: the first collider on the ray from the drawing camera through a point of the
// 1080 x 1920 canvas. The physics world uses it for OnPointerDown / OnPointerUp (the press goes to
// the object under the pointer, the release to the object that got the press, wherever the pointer
// is then); screens can call PickAt themselves.
#pragma once

#include "core/Math.h"
#include "core/ViewCamera.h"
#include "physics/PhysicsWorld.h"

namespace slap {

class Engine;

// How far a pick reaches, in world units.
constexpr float kPickDistance = 1000;

// The collider under a canvas point, nearest first; false when nothing is there (or no camera).
bool PickAt(Engine& engine, Vec2 canvasPoint, RaycastHit& hit);

}  // namespace slap
