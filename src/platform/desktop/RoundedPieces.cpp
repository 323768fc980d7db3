#include "platform/desktop/RoundedPieces.h"

#include <algorithm>

namespace slap::desktop {

RoundedPieces CutRounded(const CanvasRect& rect, float radius, float edge) {
  RoundedPieces out;
  const auto piece = [&out](float x0, float y0, float x1, float y1, bool plain) {
    if (x1 > x0 && y1 > y0) out.pieces[out.count++] = {x0, y0, x1, y1, plain};
  };
  const float e = edge;
  // How far the rounded corners reach in: at least the smoothed edge, at most half the shape.
  const float k = std::max(std::min(radius, 0.5f * std::min(rect.w, rect.h)), e);
  const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.w, y1 = rect.y + rect.h;
  // Whether the shape has a straight middle along x (wider than its two rounded ends and two
  // edges) and along y. A button has both; a bar or a pill only one, with its middle plain
  // between two rounded ends.
  const bool alongX = rect.w >= 2 * k + 2 * e && rect.h >= 2 * e;
  const bool alongY = rect.h >= 2 * k + 2 * e && rect.w >= 2 * e;
  if (!alongX && !alongY) {
    piece(x0, y0, x1, y1, false);  // small: not worth cutting up
    return out;
  }
  if (!alongX || !alongY) {
    // A plain middle in a frame of four rounded pieces: the ends reach k in along the length,
    // the edges e across it.
    const float cx = alongX ? k : e, cy = alongY ? k : e;
    piece(x0 + cx, y0 + cy, x1 - cx, y1 - cy, true);
    piece(x0, y0, x0 + cx, y1, false);
    piece(x1 - cx, y0, x1, y1, false);
    piece(x0 + cx, y0, x1 - cx, y0 + cy, false);
    piece(x0 + cx, y1 - cy, x1 - cx, y1, false);
    return out;
  }
  // A plain cross, then the corners and thin strips along the straight edges (so that they
  // stay smooth when the shape is turned).
  piece(x0 + e, y0 + k, x1 - e, y1 - k, true);
  piece(x0 + k, y0 + e, x1 - k, y0 + k, true);
  piece(x0 + k, y1 - k, x1 - k, y1 - e, true);
  piece(x0, y0, x0 + k, y0 + k, false);
  piece(x1 - k, y0, x1, y0 + k, false);
  piece(x0, y1 - k, x0 + k, y1, false);
  piece(x1 - k, y1 - k, x1, y1, false);
  piece(x0 + k, y0, x1 - k, y0 + e, false);
  piece(x0 + k, y1 - e, x1 - k, y1, false);
  piece(x0, y0 + k, x0 + e, y1 - k, false);
  piece(x1 - e, y0 + k, x1, y1 - k, false);
  return out;
}

}  // namespace slap::desktop
