// Whether the pointer is on a 3D model: the model's meshes are projected through the scene's
// camera and the pointer is tested against the rectangle they cover on the canvas. Coarse (the
// rectangle, not the silhouette) and enough for a model standing alone on its screen.
#pragma once

#include "core/Math.h"
#include "core/Ui.h"

namespace slap {

class Engine;
class SceneObject;

// The canvas rectangle covered by the active meshes at or below `model` as the "Main Camera" (else
// the first camera) sees them on the 1080 x 1920 canvas; an empty rectangle when nothing is seen.
CanvasRect ModelScreenBounds(const Engine& engine, const SceneObject& model);

// `point` on the canvas lies within the model's rectangle, and no interface button would take a
// press there first.
bool PointerOnModel(Engine& engine, const SceneObject& model, Vec2 point);

}  // namespace slap
