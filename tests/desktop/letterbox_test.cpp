// Where the 9:16 canvas sits in windows of every shape, and how window points map back onto it.
#include "platform/desktop/Letterbox.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using slap::Vec2;
using slap::desktop::Letterbox;

struct Case {
  float windowW, windowH;
  float x, y, w, h;  // expected canvas box in the window
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.windowW << " x " << c.windowH << " window";
}

class LetterboxFit : public ::testing::TestWithParam<Case> {};

TEST_P(LetterboxFit, CentresTheLargestCanvasAndMapsItsCornersBack) {
  const Case c = GetParam();
  const Letterbox box = Letterbox::Fit(c.windowW, c.windowH);
  EXPECT_NEAR(box.x, c.x, 1e-3);
  EXPECT_NEAR(box.y, c.y, 1e-3);
  EXPECT_NEAR(box.w, c.w, 1e-3);
  EXPECT_NEAR(box.h, c.h, 1e-3);
  const Vec2 topLeft = box.ToCanvas({c.x, c.y});
  const Vec2 bottomRight = box.ToCanvas({c.x + c.w, c.y + c.h});
  EXPECT_NEAR(topLeft.x, 0, 1e-2);
  EXPECT_NEAR(topLeft.y, 0, 1e-2);
  EXPECT_NEAR(bottomRight.x, 1080, 1e-2);
  EXPECT_NEAR(bottomRight.y, 1920, 1e-2);
  // The window's own corners lie on a bar (or on the canvas corner when there is none).
  const Vec2 corner = box.ToCanvas({0, 0});
  EXPECT_LE(corner.x, 1e-2);
  EXPECT_LE(corner.y, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(Case{540, 960, 0, 0, 540, 960},      // exact portrait
                                           Case{1080, 1920, 0, 0, 1080, 1920},  // full size
                                           Case{960, 540, 328.125f, 0, 303.75f, 540},  // landscape
                                           Case{540, 1200, 0, 120, 540, 960},          // tall phone
                                           Case{1000, 1000, 218.75f, 0, 562.5f, 1000}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::to_string(static_cast<int>(info.param.windowW)) + "x" +
                                  std::to_string(static_cast<int>(info.param.windowH));
                         });

TEST(Letterbox, PointsOnTheBarsFallOutsideTheCanvas) {
  const Letterbox box = Letterbox::Fit(960, 540);
  EXPECT_LT(box.ToCanvas({10, 270}).x, 0);
  EXPECT_GT(box.ToCanvas({950, 270}).x, 1080);
  const Vec2 middle = box.ToCanvas({480, 270});
  EXPECT_NEAR(middle.x, 540, 1e-2);
  EXPECT_NEAR(middle.y, 960, 1e-2);
}

TEST(Letterbox, AnEmptyWindowMapsEverythingToTheCanvasCentre) {
  const Letterbox box = Letterbox::Fit(0, 0);
  EXPECT_EQ(box.w, 0);
  const Vec2 p = box.ToCanvas({123, 456});
  EXPECT_EQ(p.x, 540);
  EXPECT_EQ(p.y, 960);
}

}  // namespace
