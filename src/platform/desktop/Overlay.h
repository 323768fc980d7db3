// What the platform itself shows over the game, on the reference canvas: the simulated ad
// networks' banners and full-screen adverts. The window draws the items over the interface and,
// while the overlay covers the game, hands it the pointer instead. Header only, so whoever
// describes an overlay needs no window library.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/Math.h"
#include "core/Ui.h"

namespace slap {

struct OverlayItem {
  enum class Shape { Rect, Rounded, Circle };
  CanvasRect rect;
  Color color{1, 1, 1, 1};  // alpha 0: text only
  Shape shape = Shape::Rect;
  std::string text;  // drawn in the rect when not empty, centred vertically
  float fontSize = 40;
  Color textColor{1, 1, 1, 1};
  bool bold = true;
  UiText::Align align = UiText::Align::Center;
  float radius = 0;  // corners of a Rounded shape; 0: a quarter of its shorter side
};

// One frame's overlay items, written over the last frame's in place: an item keeps its text's
// storage from frame to frame, so describing the same overlay again allocates nothing.
class OverlayItems {
 public:
  // Starts a frame: no items yet.
  void clear() { used_ = 0; }
  bool empty() const { return used_ == 0; }
  size_t size() const { return used_; }
  const OverlayItem& operator[](size_t i) const { return items_[i]; }
  // A new item at the end with every field at its default (the text empty, its storage kept).
  OverlayItem& Add() {
    if (used_ == items_.size()) items_.emplace_back();
    OverlayItem& item = items_[used_++];
    std::string text = std::move(item.text);
    text.clear();
    item = OverlayItem{};
    item.text = std::move(text);
    return item;
  }
  void push_back(OverlayItem item) { Add() = std::move(item); }
  // This frame's items, in order, for the renderer (the slots past them are let go).
  const std::vector<OverlayItem>& Finish() {
    items_.resize(used_);
    return items_;
  }

 private:
  std::vector<OverlayItem> items_;
  size_t used_ = 0;
};

// The last item that hides the whole canvas (an opaque rectangle over all of it), or -1: what is
// drawn before it, the game included, would never be seen.
inline std::ptrdiff_t CoveringItem(const std::vector<OverlayItem>& items) {
  for (auto i = static_cast<std::ptrdiff_t>(items.size()) - 1; i >= 0; --i) {
    const OverlayItem& item = items[static_cast<size_t>(i)];
    const CanvasRect& r = item.rect;
    if (item.shape == OverlayItem::Shape::Rect && item.color.a >= 1 && r.x <= 0 && r.y <= 0 &&
        r.x + r.w >= kCanvasWidth && r.y + r.h >= kCanvasHeight) {
      return i;
    }
  }
  return -1;
}

class Overlay {
 public:
  virtual ~Overlay() = default;
  // What to draw this frame, in order, over everything else: added to `items`.
  virtual void Describe(OverlayItems& items) = 0;
  // True while the overlay covers the game: the game gets no pointer then.
  virtual bool CapturesPointer() const = 0;
  // The pointer went down at this canvas point while the overlay covered the game.
  virtual void Press(Vec2 canvas) = 0;
  // That press was released here; the overlay may have stopped covering the game meanwhile.
  virtual void Release(Vec2 canvas) = 0;
};

// Whose press it is. One that begins while the overlay covers the game is the overlay's until it
// is released, even if the overlay goes away meanwhile; the game sees neither its press nor its
// release. One that began before the overlay came up stays the game's, release included, so the
// game is never left holding a pointer that is up.
class PointerOwner {
 public:
  // The pointer went down: true when the game gets the press.
  bool Down(Overlay* overlay, Vec2 canvas) {
    if (overlayPress_) return false;
    if (!overlay || !overlay->CapturesPointer()) return true;
    overlayPress_ = true;
    overlay->Press(canvas);
    return false;
  }
  // The pointer came up: true when the game gets the release.
  bool Up(Overlay* overlay, Vec2 canvas) {
    if (!overlayPress_) return true;
    overlayPress_ = false;
    if (overlay) overlay->Release(canvas);
    return false;
  }
  bool overlayHolds() const { return overlayPress_; }

 private:
  bool overlayPress_ = false;
};

}  // namespace slap
