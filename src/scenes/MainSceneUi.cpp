/*
 * Assembles interface objects by layering components: Rect creates the scene object with its
 * placement, and Image and Text add to an existing object. Button and VideoBadge are composed from
 * these helpers. Bind then ties a finished button to an operation on another object, checked at
 * build time and sent by name on each click.
 */
#include "scenes/MainSceneUi.h"

#include <utility>

#include "core/Engine.h"
#include "core/Operations.h"

namespace slap::ui {

SceneObject& Rect(Engine& e, std::string name, SceneObject* parent, const Place& at, bool active) {
  SceneObject& o = e.CreateObject(std::move(name), parent, active);
  auto& r = o.AddComponent<UiRect>();
  r.anchor = at.anchor;
  r.pivot = at.pivot;
  r.offset = at.offset;
  r.size = at.size;
  return o;
}

UiImage& Image(SceneObject& o, Color color, std::string sprite) {
  auto& img = o.AddComponent<UiImage>();
  img.color = color;
  img.sprite = std::move(sprite);
  return img;
}

UiText& Text(SceneObject& o, std::string text, float fontSize, Color color, UiText::Align align,
             bool bold) {
  auto& t = o.AddComponent<UiText>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  t.color = color;
  t.align = align;
  t.bold = bold;
  return t;
}

SceneObject& Button(Engine& e, std::string name, SceneObject* parent, const Place& at, Color color,
                    std::string label, float fontSize) {
  // `name` is copied, not moved, because the label's name is built from it below.
  SceneObject& b = Rect(e, name, parent, at);
  Image(b, color, "round");
  b.AddComponent<UiButton>();
  SceneObject& l = Rect(e, name + "Label", &b, Fill(at.size));
  Text(l, std::move(label), fontSize, Color{1, 1, 1, 1}, UiText::Align::Center, true);
  return b;
}

void VideoBadge(Engine& e, SceneObject& button) {
  // Anchor and pivot share the left edge's middle, so the badge spans x 22 to 118 inside the
  // button.
  SceneObject& badge =
      Rect(e, button.name() + "Video", &button, {{0, 0.5f}, {0, 0.5f}, {22, 0}, {96, 76}});
  Image(badge, Color{1, 1, 1, 0.95f}, "round");
  SceneObject& play = Rect(e, button.name() + "Play", &badge, Fill({40, 40}));
  Image(play, Color{0.16f, 0.55f, 0.25f, 1}, "play");
}

// Searches depth first, `root` included and parents before children, so among duplicate names the
// first one reached wins.
SceneObject* Below(SceneObject& root, std::string_view name) {
  if (root.name() == name) return &root;
  for (Transform* child : root.transform().children()) {
    if (SceneObject* found = Below(child->object(), name)) return found;
  }
  return nullptr;
}

SceneObject& Require(SceneObject& root, std::string_view name) {
  SceneObject* found = Below(root, name);
  if (!found) RaiseMissing("no \"" + std::string(name) + "\" below " + root.Path());
  return *found;
}

void Bind(SceneObject& button, SceneObject& target, std::string_view op, OpArgs args) {
  // Has to come before the listener is built, because the capture moves `args` away.
  RequireOperation(target, op, args);
  // `op` is copied into a string since the listener outlives this call and the viewed text may
  // not.
  button.Require<UiButton>().AddListener(
      [to = Ref<SceneObject>(&target), name = std::string(op), args = std::move(args)] {
        SendOperation(*to, name, args);
      });
}

}  // namespace slap::ui
