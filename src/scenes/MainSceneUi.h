// Small builders for the interface of the match scene: rects, images, texts and buttons on the
// 1080 x 1920 reference canvas (origin top-left, +y down).
#pragma once

#include <string>
#include <string_view>

#include "core/Math.h"
#include "core/Operations.h"
#include "core/Ui.h"

namespace slap {

class Engine;
class SceneObject;

namespace ui {

struct Place {
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};
  Vec2 size{100, 100};
};

// Colours every screen of the game shares.
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kDark{0.08f, 0.09f, 0.13f, 0.85f};
inline constexpr Color kGold{1, 0.8f, 0.15f, 1};
// Panels: an opaque card, and a darker inset for what sits on it.
inline constexpr Color kCard{0.14f, 0.16f, 0.25f, 1};
inline constexpr Color kInset{0.07f, 0.08f, 0.13f, 1};

// `size`, centred in the parent (anchor and pivot at the middle, no offset); given the parent's
// size, it covers the parent.
inline Place Fill(Vec2 size) {
  return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size};
}

SceneObject& Rect(Engine& e, std::string name, SceneObject* parent, const Place& at,
                  bool active = true);
UiImage& Image(SceneObject& o, Color color, std::string sprite = "");
UiText& Text(SceneObject& o, std::string text, float fontSize, Color color,
             UiText::Align align = UiText::Align::Center, bool bold = false);
// A rect with an image, a button and a centred label child called `name` + "Label".
SceneObject& Button(Engine& e, std::string name, SceneObject* parent, const Place& at, Color color,
                    std::string label, float fontSize);

// A video badge (a play sign) at the left of a rewarded button: the offer plays an advert first.
// The button's label should leave room for it.
void VideoBadge(Engine& e, SceneObject& button);

// The object called `name` in the subtree of `root`, switched on or not (the panels start off,
// where a lookup by name would not see them); Require raises the missing-object fault instead of
// giving nullptr.
SceneObject* Below(SceneObject& root, std::string_view name);
SceneObject& Require(SceneObject& root, std::string_view name);

// Clicking calls the operation `op` on `target` by name with the stored `args` when the click
// happens, so the button holds nothing but the name and the arguments. The target must offer the
// operation for these arguments already: a wrong name stops the scene build, not the click.
void Bind(SceneObject& button, SceneObject& target, std::string_view op, OpArgs args = {});

}  // namespace ui
}  // namespace slap
