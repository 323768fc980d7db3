/*
 * Builds one coloured primitive below a parent; position, turn and scale are all set locally, so a
 * parent that is itself turned or scaled carries its prop along.
 */
#include "scenes/Props.h"

#include <utility>

#include "core/Engine.h"

namespace slap {

SceneObject& Prop(Engine& e, std::string name, SceneObject* parent, MeshRenderer::Primitive shape,
                  Vec3 at, Vec3 size, Color color, Vec3 euler) {
  SceneObject& o = e.CreateObject(std::move(name), parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalEulerAngles(euler);
  o.transform().SetLocalScale(size);
  auto& mesh = o.AddComponent<MeshRenderer>();
  mesh.primitive = shape;
  mesh.color = color;
  return o;
}

}  // namespace slap
