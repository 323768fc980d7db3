// Where the 9:16 reference canvas sits inside a window of any shape: the largest rectangle of the
// canvas's aspect, centred, with bars on the long sides. Used for drawing (in drawable pixels)
// and for mapping the pointer back to canvas units (in window points).
#pragma once

#include <algorithm>

#include "core/Math.h"
#include "core/Ui.h"

namespace slap::desktop {

struct Letterbox {
  float x = 0, y = 0, w = 0, h = 0;  // top-left origin, same units as the window size given

  static Letterbox Fit(float windowWidth, float windowHeight) {
    Letterbox box;
    if (windowWidth <= 0 || windowHeight <= 0) return box;
    const float scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
    box.w = kCanvasWidth * scale;
    box.h = kCanvasHeight * scale;
    box.x = (windowWidth - box.w) / 2;
    box.y = (windowHeight - box.h) / 2;
    return box;
  }

  // A window point (top-left origin) in canvas units; points on the bars land outside 0..1080 x
  // 0..1920, so nothing on the canvas takes them.
  Vec2 ToCanvas(Vec2 windowPoint) const {
    if (w <= 0 || h <= 0) return {kCanvasWidth / 2, kCanvasHeight / 2};
    return {(windowPoint.x - x) * kCanvasWidth / w, (windowPoint.y - y) * kCanvasHeight / h};
  }
};

}  // namespace slap::desktop
