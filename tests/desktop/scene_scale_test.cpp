// The share of the window the 3D scene is drawn at, driven by a model of a renderer whose frame
// costs a fixed part plus a part that grows with the pixels lit.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/desktop/SceneScale.h"

namespace {

using slap::desktop::SceneScale;

constexpr double kBudget = 1.0 / 120;

// Milliseconds a frame takes: `fixed` whatever the size, `fill` at full size, and `stretch` to
// stretch a smaller picture onto the window.
struct Cost {
  double fixed, fill, stretch = 0;
  double At(float scale) const {
    return (fixed + fill * scale * scale + (scale < 1 ? stretch : 0)) / 1000;
  }
};

// Runs `frames` frames and returns the scale of each.
std::vector<float> Play(SceneScale& s, Cost cost, int frames) {
  std::vector<float> scales;
  for (int i = 0; i < frames; ++i) {
    scales.push_back(s.scale());
    s.FrameTook(cost.At(s.scale()));
  }
  return scales;
}

double ShareAt(const std::vector<float>& scales, float scale) {
  int n = 0;
  for (float s : scales) n += s == scale;
  return static_cast<double>(n) / static_cast<double>(scales.size());
}

struct Case {
  std::string name;
  Cost cost;
  float settles;     // the scale it ends at
  double fullShare;  // at least this share of the frames at full size
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class SceneScaleSettles : public ::testing::TestWithParam<Case> {};

TEST_P(SceneScaleSettles, ToTheLargestScaleThatHelps) {
  const Case c = GetParam();
  SceneScale s(kBudget);
  const std::vector<float> scales = Play(s, c.cost, 3000);
  EXPECT_FLOAT_EQ(scales.back(), c.settles);
  EXPECT_GE(ShareAt(scales, 1.0f), c.fullShare);
  // Down never more than a step at a time (back up, a failed trial returns where it began).
  for (size_t i = 1; i < scales.size(); ++i) {
    if (scales[i] == scales[i - 1]) continue;
    int a = 0, b = 0;
    while (SceneScale::kSteps[a] != scales[i - 1]) ++a;
    while (SceneScale::kSteps[b] != scales[i]) ++b;
    if (b > a) {
      EXPECT_EQ(b - a, 1) << "frame " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Costs, SceneScaleSettles,
    ::testing::Values(
        // Within the budget: never shrinks.
        Case{"FitsAtFullSize", {2, 4}, 1.0f, 1.0},
        // Fill-bound and late: half the pixels, then a quarter, where it fits.
        Case{"FillBound", {2, 14}, 0.5f, 0.0},
        // Half the pixels already fit.
        Case{"HalfThePixelsFit", {2, 8}, 0.71f, 0.0},
        // With the stretch paid, half the pixels save too little; a quarter saves enough.
        Case{"OnlyAQuarterPays", {4, 8, 3}, 0.5f, 0.0},
        // Far over the budget at every scale (a big window on two cores: 36, 23 and 16 ms):
        // the smallest is still the fastest.
        Case{"LateAtEveryScale", {10, 26}, 0.5f, 0.0},
        // Late for a reason fewer pixels do not fix: each try is taken back, and retried
        // only after a long hold, so nearly every frame keeps the full size.
        Case{"NotFillBound", {12, 1.5}, 1.0f, 0.9},
        Case{"NotFillBoundOnceStretched", {9, 4, 3}, 1.0f, 0.9}),
    [](const auto& info) { return info.param.name; });

TEST(SceneScale, StepsBackUpWhenTheFramesGetCheapAndIgnoresOneSlowFrame) {
  SceneScale s(kBudget);
  Play(s, {2, 14}, 600);
  EXPECT_FLOAT_EQ(s.scale(), 0.5f);
  // The machine frees up: back to full size, a step at a time.
  std::vector<float> scales = Play(s, {1, 4}, 600);
  EXPECT_FLOAT_EQ(scales.back(), 1.0f);
  EXPECT_GT(ShareAt(scales, 0.71f), 0.0);

  // A single long frame (a scene load) among fast ones keeps the full size.
  s.FrameTook(0.2);
  scales = Play(s, {1, 4}, 100);
  EXPECT_EQ(ShareAt(scales, 1.0f), 1.0);
}

TEST(SceneScale, ATrialSpoiledByABurstOfSlowFramesIsTriedAgainSoon) {
  const Cost fillBound{2, 14};
  SceneScale s(kBudget);
  // Late at full size; the trials of the smaller steps then meet frames slowed down by
  // something else, and both are taken back.
  Play(s, fillBound, 8);
  ASSERT_LT(s.scale(), 1.0f);
  Play(s, {25, 0}, 2 * SceneScale::kTrialFrames);
  ASSERT_FLOAT_EQ(s.scale(), 1.0f);
  // Once the machine is itself again the smaller step is tried again within seconds, not after
  // the long hold.
  const std::vector<float> scales = Play(s, fillBound, SceneScale::kFirstHoldFrames + 200);
  EXPECT_FLOAT_EQ(scales.back(), 0.5f);
}

TEST(SceneScale, FixedOrWithoutBudgetIgnoresTheFrameTime) {
  SceneScale fixed(kBudget);
  fixed.Fix(0.6f);
  EXPECT_EQ(ShareAt(Play(fixed, {2, 40}, 300), 0.6f), 1.0);
  SceneScale unbounded(0);
  EXPECT_EQ(ShareAt(Play(unbounded, {2, 40}, 300), 1.0f), 1.0);
}

}  // namespace
