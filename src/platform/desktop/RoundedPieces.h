// A rounded rectangle cut into the parts that need its distance function (the corners and a
// thin strip along each edge, where the edge is smoothed) around plain parts that are inside by
// more than the smoothed edge and can be filled without it. A software rasteriser pays for the
// distance function on every pixel it covers; a bar or a button is mostly plain middle.
#pragma once

#include <cstddef>

#include "core/Ui.h"

namespace slap::desktop {

struct RoundedPiece {
  float x0, y0, x1, y1;
  bool plain;  // fully inside: no distance function needed
};

struct RoundedPieces {
  static constexpr size_t kMost = 11;
  RoundedPiece pieces[kMost];
  size_t count = 0;
};

// The pieces of `rect` with corners of `radius` and an edge smoothed over `edge` (all canvas
// units), plain ones first. They do not overlap, and together they cover `rect` exactly.
RoundedPieces CutRounded(const CanvasRect& rect, float radius, float edge);

}  // namespace slap::desktop
