// UI widgets on a 1080 x 1920 reference canvas (origin top-left, +y down). A UiRect places an
// object relative to its nearest UiRect ancestor (or the canvas); the object's local scale
// applies to it and everything below. Control handlers run right after input is read, before
// frame ticks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/System.h"

namespace slap {

inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

struct CanvasRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w / 2, y + h / 2}; }
};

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
  float value() const { return value_; }
  // Clamped to [minValue, maxValue]; the fill image and the handle follow.
  void SetValue(float v);
  float normalizedValue() const;
  // Scene wiring: the image that fills up to the value, and the handle moved along the track.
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
  // Runs every handler, each guarded against missing objects.
  void Click();
  bool pressed() const { return pressed_; }

 private:
  friend class UiSystem;
  std::vector<std::function<void()>> onClick_;
  bool pressed_ = false;
};

// Immediate-mode widgets for OnInterfacePass: a label, and a button that reports a click.
// What they draw this frame is kept for the window.
namespace gui {
void Label(CanvasRect rect, const std::string& text);
bool Button(CanvasRect rect, const std::string& label);
}  // namespace gui

class UiSystem : public EngineSystem {
 public:
  static constexpr uint8_t kPhases =
      static_cast<uint8_t>(Phase::Controls) | static_cast<uint8_t>(Phase::FrameEnd);
  explicit UiSystem(Engine& engine) : engine_(engine) {}
  void Run(Phase phase) override;

  struct ImmediateItem {
    CanvasRect rect;
    std::string text;
    bool isButton = false;
  };
  // Immediate-mode items of the last frame (kept for drawing).
  const std::vector<ImmediateItem>& immediateItems() const { return shown_; }

  // Used by gui::Label/Button.
  void AddImmediate(ImmediateItem item) { building_.push_back(std::move(item)); }
  bool ImmediateClicked(const CanvasRect& rect) const;

 private:
  Engine& engine_;
  UiButton* pressedButton_ = nullptr;
  std::vector<ImmediateItem> building_, shown_;
};

}  // namespace slap
