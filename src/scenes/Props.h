// A primitive mesh as a scene object of its own: the building block of every scene's scenery and
// of the garments on the customization model.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Media.h"

namespace slap {

class Engine;
class SceneObject;

// A unit primitive below `parent`, placed at `at`, turned by `euler` and scaled to `size`.
SceneObject& Prop(Engine& e, std::string name, SceneObject* parent, MeshRenderer::Primitive shape,
                  Vec3 at, Vec3 size, Color color, Vec3 euler = Vec3(0));

}  // namespace slap
