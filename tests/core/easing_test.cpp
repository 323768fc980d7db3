// Easing curves against the reference table, their pinned ends, and the extremes that tell a
// wrong constant from a right one.
#include "core/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace slap {
namespace {

constexpr float kTimes[5] = {0.1f, 0.25f, 0.5f, 0.75f, 0.9f};

struct Row {
  const char* name;
  Ease ease;
  double values[5];
};

// Penner's equations in double precision (amplitude 1, period 0.3 / 0.45, overshoot 1.70158).
constexpr Row kReference[] = {
    {"linear", Ease::Linear, {0.1000000, 0.2500000, 0.5000000, 0.7500000, 0.9000000}},
    {"easeInElastic", Ease::InElastic, {0.0019531, -0.0055243, -0.0156250, 0.0883883, -0.2500000}},
    {"easeOutElastic", Ease::OutElastic, {1.2500000, 0.9116117, 1.0156250, 1.0055243, 0.9980469}},
    {"easeInOutElastic",
     Ease::InOutElastic,
     {0.0003392, 0.0119694, 0.5000000, 0.9880306, 0.9996608}},
    {"easeInBack", Ease::InBack, {-0.0143142, -0.0641366, -0.0876975, 0.1825903, 0.5911720}},
    {"easeOutBack", Ease::OutBack, {0.4088280, 0.8174097, 1.0876975, 1.0641366, 1.0143142}},
    {"easeInOutBack", Ease::InOutBack, {-0.0375186, -0.0996818, 0.5000000, 1.0996818, 1.0375186}},
    {"easeInBounce", Ease::InBounce, {0.0118750, 0.0273438, 0.2343750, 0.5273438, 0.9243750}},
    {"easeOutBounce", Ease::OutBounce, {0.0756250, 0.4726562, 0.7656250, 0.9726562, 0.9881250}},
    {"easeInOutBounce", Ease::InOutBounce, {0.0300000, 0.1171875, 0.5000000, 0.8828125, 0.9700000}},
    {"easeOutQuad", Ease::OutQuad, {0.1900000, 0.4375000, 0.7500000, 0.9375000, 0.9900000}},
};

TEST(Easing, MatchesTheReferenceTable) {
  for (const Row& row : kReference) {
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(::testing::Message() << row.name << " at t=" << kTimes[i]);
      EXPECT_NEAR(Evaluate(row.ease, kTimes[i]), row.values[i], 1e-5);
    }
  }
}

TEST(Easing, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
  for (const Row& row : kReference) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Evaluate(row.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(row.ease, 1.0f), 1.0f);
    // Outside the unit interval (a clock that overshot, a NaN) the ends hold.
    EXPECT_EQ(Evaluate(row.ease, -0.5f), 0.0f);
    EXPECT_EQ(Evaluate(row.ease, 1.5f), 1.0f);
    EXPECT_EQ(Evaluate(row.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    // Just inside the ends the curves are continuous with them.
    EXPECT_NEAR(Evaluate(row.ease, 1e-6f), 0.0, 1e-3);
    EXPECT_NEAR(Evaluate(row.ease, 1 - 1e-6f), 1.0, 1e-3);
  }
}

// Scans the curve on a fine grid for its largest (or smallest) value and where it lies.
struct Extreme {
  double value, at;
};
Extreme Scan(Ease ease, bool largest) {
  Extreme best{largest ? -1e9 : 1e9, 0};
  for (int i = 0; i <= 100000; ++i) {
    const float t = static_cast<float>(i) / 100000;
    const double v = Evaluate(ease, t);
    if (largest ? v > best.value : v < best.value) best = {v, t};
  }
  return best;
}

TEST(Easing, OutElasticPeaksAndInBackDipsWhereTheReferenceSays) {
  const Extreme peak = Scan(Ease::OutElastic, true);
  EXPECT_NEAR(peak.value, 1.373098, 1e-5);
  EXPECT_NEAR(peak.at, 0.1347, 5e-4);
  const Extreme dip = Scan(Ease::InBack, false);
  EXPECT_NEAR(dip.value, -0.100004, 1e-5);
  EXPECT_NEAR(dip.at, 0.4199, 5e-4);
}

TEST(Easing, InAndOutCurvesMirrorEachOther) {
  // out(t) = 1 - in(1 - t) for elastic, back and bounce; in-out halves are the two scaled down.
  const struct {
    Ease in, out;
  } pairs[] = {{Ease::InElastic, Ease::OutElastic},
               {Ease::InBack, Ease::OutBack},
               {Ease::InBounce, Ease::OutBounce}};
  for (const auto& p : pairs) {
    for (int i = 1; i < 20; ++i) {
      const float t = static_cast<float>(i) / 20;
      SCOPED_TRACE(t);
      EXPECT_NEAR(Evaluate(p.out, t), 1 - Evaluate(p.in, 1 - t), 1e-5);
    }
  }
  for (int i = 1; i < 10; ++i) {
    const float t = static_cast<float>(i) / 20;  // first half
    EXPECT_NEAR(Evaluate(Ease::InOutBounce, t), 0.5 * Evaluate(Ease::InBounce, 2 * t), 1e-6);
  }
}

TEST(Easing, ANumberThatNamesNoCurveMovesEvenly) {
  const Ease unknown = static_cast<Ease>(42);
  EXPECT_FLOAT_EQ(Evaluate(unknown, 0.3f), 0.3f);
  EXPECT_EQ(Evaluate(unknown, 1.0f), 1.0f);
}

}  // namespace
}  // namespace slap
