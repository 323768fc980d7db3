// A coloured primitive mesh on an object of its own: the fighters, the arena's props and the
// customization pieces are all built from these.
#pragma once

#include <string>

#include "core/Math.h"
#include "core/Media.h"

namespace slap {

class Engine;
class SceneObject;

// Under `parent`, at local position `at`, scaled to `size`, turned by `euler` (degrees).
SceneObject& AddPrimitive(Engine& e, SceneObject* parent, std::string name,
                          MeshRenderer::Primitive shape, Vec3 at, Vec3 size, Color color,
                          Vec3 euler = Vec3(0));

}  // namespace slap
