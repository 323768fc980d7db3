// UI widgets on a 1080 x 1920 reference canvas (origin top-left, +y down). A UiRect places an
// object relative to its nearest UiRect ancestor (or the canvas); the object's local scale
// applies to it and everything below. Control handlers run right after input is read, before
// frame ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"
#include "core/System.h"

namespace slap {

class SceneObject;

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

struct CanvasRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

// Layout of one rect, all in canvas units:
//   P = canvasRect() of the nearest ancestor that has a UiRect, or the whole canvas
//       (0, 0, 1080, 1920) when none has one;
//   k = product of the x/y local scales of every ancestor of this object (not itself);
//   s = k * this object's own x/y local scale                         (= canvasScale())
//   anchor point  A = (P.x + anchor.x * P.w,  P.y + anchor.y * P.h)
//   pivot point   Q = A + k * (offset + (localPosition.x, -localPosition.y))
//   size          W = size * s
//   canvasRect()    = (Q.x - pivot.x * W.x,  Q.y - pivot.y * W.y,  W.x,  W.y)
// So a scaled object with a rect shrinks about its own pivot and takes everything below it
// along (their anchors sit in its scaled rect and their offsets scale with it); a scale on an
// object without a rect acts about the anchor points of the rects below it. The local position
// counts as extra offset (world +y is up, canvas +y is down) so that position tweens move
// interface elements too. Scales count by magnitude: mirroring is left to the drawing. A zero
// scale anywhere above or on the object leaves a rect of zero size, which no pointer hits.
class UiRect : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};  // point of the parent rect, 0..1 each way
  Vec2 pivot{0.5f, 0.5f};   // point of this rect that sits on the anchor
  Vec2 offset{0, 0};        // from the anchor, canvas units
  Vec2 size{100, 100};
  // This rect on the canvas, after every scale above and on it.
  CanvasRect canvasRect() const;
  // Accumulated x/y scale of the object and its ancestors.
  Vec2 canvasScale() const;
};

class UiText : public Component {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 48;
  Color color{1, 1, 1, 1};
  Align align = Align::Center;
  bool bold = false;
};

class UiImage : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;   // "", "round", "circle": how the front end shapes it
  bool filled = false;  // horizontal fill from the left by fillAmount
  // A panel that should swallow presses meant for buttons drawn before it (beneath it) sets
  // this. Off by default: decoration never steals clicks.
  bool blocksPointer = false;
  float fillAmount() const { return fill_; }
  // Clamped to 0..1; NaN counts as 0.
  void SetFillAmount(float f);

 private:
  float fill_ = 1;
};

class UiSlider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  // Always within [minValue, maxValue], even after the range was changed; minValue when the
  // range is empty or reversed (maxValue <= minValue).
  float value() const;
  // Clamped to [minValue, maxValue] (NaN counts as minValue); the fill image and the handle
  // follow.
  void SetValue(float v);
  // (value - min) / (max - min); 0 for an empty range.
  float normalizedValue() const;
  // Scene wiring: the image that fills up to the value, and the handle moved along the track.
  // The handle is anchored in the track; SetValue puts its anchor.x at the normalised value.
  // Either may be left unset.
  Ref<UiImage> fill;
  Ref<UiRect> handle;

 private:
  float value_ = 0;
};

class UiButton : public Component {
 public:
  bool interactable = true;
  void AddListener(std::function<void()> handler) { onClick_.push_back(std::move(handler)); }
  void RemoveAllListeners() { onClick_.clear(); }
  size_t listenerCount() const { return onClick_.size(); }
  // Runs every handler, each guarded against missing objects: one handler that stops does not
  // keep the others from running. Handlers added or removed meanwhile count from the next click.
  void Click();
  // Held down on this button right now (for the pressed look).
  bool pressed() const { return pressed_; }
  // Can take a press now: on an active object, enabled, interactable and of non-zero size.
  bool acceptsPointer() const;

 protected:
  // Every button needs the system that dispatches clicks; it exists as soon as one button does.
  void OnAttached() override;

 private:
  friend class UiSystem;
  std::vector<std::function<void()>> onClick_;
  bool pressed_ = false;
};

// Draw order of the interface, which also decides who takes a press where widgets overlap:
// roots in creation order, each subtree depth-first, a parent before its children, children in
// sibling order. True when `a` is drawn before `b` (false for the same object).
bool DrawnBefore(const SceneObject& a, const SceneObject& b);

// Immediate-mode widgets for OnInterfacePass: a label, and a button that reports a click.
// What they draw this frame is kept for the window. gui::Button returns true once, in the frame
// in which the pointer was released over its rect after going down over it (the press may be in
// an earlier frame or the same one); only the first gui::Button of that frame whose rect holds
// both points gets it.
namespace gui {
void Label(CanvasRect rect, const std::string& text);
bool Button(CanvasRect rect, const std::string& label);
}  // namespace gui

// Dispatches presses to UiButtons and keeps the immediate-mode items. A click is a press and a
// release over the same button (press and release in one frame count too); the button hit is the
// one drawn last among those that accept the pointer, unless a blocking image is drawn over it.
class UiSystem : public EngineSystem {
 public:
  static constexpr uint8_t kPhases =
      static_cast<uint8_t>(Phase::Controls) | static_cast<uint8_t>(Phase::FrameEnd);
  explicit UiSystem(Engine& engine);
  void Run(Phase phase) override;
  void OnSceneReplaced() override;

  struct ImmediateItem {
    CanvasRect rect;
    std::string text;
    bool isButton = false;
    bool pressed = false;  // a button held down on it right now
  };
  // Immediate-mode items of the last finished frame (kept for drawing).
  const std::vector<ImmediateItem>& immediateItems() const { return shown_; }

  // Used by gui::Label/Button.
  void AddImmediate(ImmediateItem item) { building_.push_back(std::move(item)); }
  // True when this frame's release completes a press over `rect` and no earlier immediate
  // button of this frame has taken it; taking it marks it taken.
  bool ImmediateClicked(const CanvasRect& rect);
  // The pointer is down, went down over `rect`, and is over it now.
  bool ImmediatePressed(const CanvasRect& rect) const;

  // What a press at `p` would hit: the topmost button that accepts the pointer, or nullptr.
  UiButton* ButtonAt(Vec2 p) const;
  // The current (or last) press went down on a button that took it. Such a press and its
  // release are that control's: code that reads the raw pointer (the duel's slap) leaves them.
  bool pressOnControl() const { return pressOnControl_; }

 private:
  void DispatchButtons();

  Engine& engine_;
  Ref<UiButton> pressedButton_;
  // Where the current (or last) press went down, for the immediate-mode buttons.
  Vec2 pressPosition_{0, 0};
  bool pressKnown_ = false;
  bool pressOnControl_ = false;
  uint64_t immediateTakenFrame_ = 0;
  std::vector<ImmediateItem> building_, shown_;
};

}  // namespace slap
