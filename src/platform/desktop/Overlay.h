// What the platform itself shows over the game, on the reference canvas: the simulated ad
// networks' banners and full-screen adverts. The window draws the items over the interface and,
// while the overlay covers the game, hands it the pointer instead. Header only, so whoever
// describes an overlay needs no window library.
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Ui.h"

namespace slap {

struct OverlayItem {
  enum class Shape { Rect, Rounded, Circle };
  CanvasRect rect;
  Color color{1, 1, 1, 1};
  Shape shape = Shape::Rect;
  std::string text;  // drawn centred in the rect when not empty
  float fontSize = 40;
  Color textColor{1, 1, 1, 1};
  bool bold = true;
};

class Overlay {
 public:
  virtual ~Overlay() = default;
  // What to draw this frame, in order, over everything else.
  virtual void Describe(std::vector<OverlayItem>& items) = 0;
  // True while the overlay covers the game: the game gets no pointer then.
  virtual bool CapturesPointer() const = 0;
  // A press and release at this canvas point while the overlay captures the pointer.
  virtual void Tap(Vec2 canvas) = 0;
};

}  // namespace slap
