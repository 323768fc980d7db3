// How a rounded rectangle is cut for drawing: plain parts where the shape is solid, the distance
// function only where its edge is. Wrong cuts show as darker seams (two pieces blended over one
// another), gaps, or hard corners (a plain piece reaching into the curve).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "platform/desktop/RoundedPieces.h"

namespace {

using slap::CanvasRect;
using slap::desktop::CutRounded;
using slap::desktop::RoundedPiece;
using slap::desktop::RoundedPieces;

// The interface shader's signed distance to the shape's edge, in canvas units (< 0 inside).
float Distance(const CanvasRect& r, float radius, float x, float y) {
  const float rad = std::min(radius, 0.5f * std::min(r.w, r.h));
  const float qx = std::abs(x - (r.x + r.w / 2)) - r.w / 2 + rad;
  const float qy = std::abs(y - (r.y + r.h / 2)) - r.h / 2 + rad;
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - rad;
}

struct Case {
  const char* name;
  CanvasRect rect;
  float radius;
  float plainShare;  // at least this much of the area needs no distance function
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class CutRoundedTest : public ::testing::TestWithParam<Case> {};

TEST_P(CutRoundedTest, PiecesTileTheShapeAndThePlainOnesAreInside) {
  const Case c = GetParam();
  const float edge = 4;
  const RoundedPieces cut = CutRounded(c.rect, c.radius, edge);
  ASSERT_GT(cut.count, 0u);
  float plainArea = 0;
  bool roundedSeen = false;
  for (size_t i = 0; i < cut.count; ++i) {
    const RoundedPiece& p = cut.pieces[i];
    if (!p.plain) {
      roundedSeen = true;
      continue;
    }
    EXPECT_FALSE(roundedSeen) << "plain pieces come first, piece " << i;
    plainArea += (p.x1 - p.x0) * (p.y1 - p.y0);
    // The inside shrunk by the edge is convex: its corners decide for the whole piece.
    for (const float x : {p.x0, p.x1}) {
      for (const float y : {p.y0, p.y1}) {
        EXPECT_LE(Distance(c.rect, c.radius, x, y), -edge + 1e-3f)
            << "plain piece " << i << " reaches into the smoothed edge at " << x << ", " << y;
      }
    }
  }
  EXPECT_GE(plainArea, c.plainShare * c.rect.w * c.rect.h);
  // Every point of the rectangle in exactly one piece.
  const int steps = 97;
  for (int i = 0; i < steps; ++i) {
    for (int j = 0; j < steps; ++j) {
      const float x = c.rect.x + c.rect.w * (static_cast<float>(i) + 0.5f) / steps;
      const float y = c.rect.y + c.rect.h * (static_cast<float>(j) + 0.5f) / steps;
      int in = 0;
      for (size_t k = 0; k < cut.count; ++k) {
        const RoundedPiece& p = cut.pieces[k];
        if (x >= p.x0 && x < p.x1 && y >= p.y0 && y < p.y1) ++in;
      }
      ASSERT_EQ(in, 1) << "at " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CutRoundedTest,
    ::testing::Values(Case{"Button", {100, 200, 240, 96}, 28, 0.6f},
                      // A bar whose ends are as round as it is tall: no corners, two caps.
                      Case{"LongBar", {70, 1536, 940, 84}, 42, 0.8f},
                      Case{"TallPill", {10, 10, 40, 300}, 20, 0.65f},
                      Case{"SquareCorners", {0, 0, 300, 120}, 0, 0.9f},
                      Case{"Dot", {5, 5, 6, 6}, 3, 0},          // too small to cut
                      Case{"Hairline", {0, 0, 200, 6}, 3, 0}),  // thinner than two edges
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
