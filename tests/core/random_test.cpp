// The random source: whole-number ranges never draw their upper end, real ranges can draw both,
// points fall inside the unit sphere, and a seed fixes the whole sequence.
#include <algorithm>
#include <climits>
#include <cmath>
#include <ostream>
#include <set>
#include <vector>

#include "core/Engine.h"
#include "gtest/gtest.h"
#include "support/Names.h"

namespace slap {
namespace {

constexpr uint64_t kSeed = 20240607;

struct IntRange {
  int min, max;  // [min, max)
};
void PrintTo(const IntRange& r, std::ostream* os) {
  *os << "[" << r.min << ", " << r.max << ")";
}

class IntegerRange : public ::testing::TestWithParam<IntRange> {};

TEST_P(IntegerRange, DrawsEveryValueAndNeverTheUpperEnd) {
  const IntRange r = GetParam();
  Random random(kSeed);
  std::set<int> seen;
  const int span = r.max - r.min;
  for (int i = 0; i < span * 200; ++i) {
    const int v = random.Range(r.min, r.max);
    ASSERT_GE(v, r.min);
    ASSERT_LT(v, r.max);
    seen.insert(v);
  }
  EXPECT_EQ(static_cast<int>(seen.size()), span);
}

// The game draws "a to b" as Range(a, b + 1): the opponent pick, coin rewards 50..99, 10..29.
INSTANTIATE_TEST_SUITE_P(Core, IntegerRange,
                         ::testing::Values(IntRange{0, 2}, IntRange{0, 3}, IntRange{2, 3},
                                           IntRange{-5, 5}, IntRange{50, 100}, IntRange{10, 30},
                                           IntRange{1, 7}),
                         slap::testing::PrintedName());

TEST(RandomTest, EmptyAndExtremeIntegerRanges) {
  Random random(kSeed);
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
  bool negative = false, positive = false;
  for (int i = 0; i < 1000; ++i) {
    const int v = random.Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative |= v < 0;
    positive |= v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, RealRangeStaysWithinAndReachesBothEnds) {
  // The ends: the lowest and highest raw draws map exactly onto them.
  EXPECT_EQ(Random::RealFromBits(0, 2.0f, 5.0f), 2.0f);
  EXPECT_EQ(Random::RealFromBits(~0ull, 2.0f, 5.0f), 5.0f);
  EXPECT_EQ(Random::RealFromBits(~0ull >> 24, 2.0f, 5.0f), 2.0f);  // only the top bits count
  EXPECT_NEAR(Random::RealFromBits(1ull << 63, 2.0f, 5.0f), 3.5f, 1e-6);

  Random random(kSeed);
  double sum = 0;
  float lo = 5, hi = 2;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) {
    const float v = random.Range(2.0f, 5.0f);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 5.0f);
    sum += v;
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_NEAR(sum / kDraws, 3.5, 0.05);
  EXPECT_LT(lo, 2.01f);
  EXPECT_GT(hi, 4.99f);
  EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, InsideUnitSphereFillsTheBall) {
  Random random(kSeed);
  int octants[8] = {};
  int nearSurface = 0, nearCentre = 0;
  Vec3 sum(0);
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) {
    const Vec3 p = random.InsideUnitSphere();
    const float len = glm::length(p);
    ASSERT_LE(len, 1.0f + 1e-6f);
    nearSurface += len > 0.9f;
    nearCentre += len < 0.5f;
    ++octants[(p.x > 0) | (p.y > 0) << 1 | (p.z > 0) << 2];
    sum += p;
  }
  for (int count : octants) EXPECT_GT(count, kDraws / 8 * 0.8);
  // Uniform in volume: 27% of the points lie beyond 0.9, 12.5% within 0.5.
  EXPECT_NEAR(nearSurface / double(kDraws), 0.271, 0.03);
  EXPECT_NEAR(nearCentre / double(kDraws), 0.125, 0.03);
  EXPECT_LT(glm::length(sum / float(kDraws)), 0.05f);
}

TEST(RandomTest, SameSeedSameSequence) {
  auto draws = [](Random& r) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<double>(r.Next()));
      out.push_back(r.Range(0, 1000));
      out.push_back(r.Range(-1.0f, 1.0f));
      out.push_back(r.InsideUnitSphere().x);
    }
    return out;
  };
  Random a(kSeed), b(kSeed), c(kSeed + 1);
  const auto first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_NE(first, draws(c));
  a.Seed(kSeed);
  EXPECT_EQ(first, draws(a));

  // Each engine carries its own source, seeded from its options.
  Engine one(EngineOptions{kSeed}), two(EngineOptions{kSeed});
  EXPECT_EQ(draws(one.random()), draws(two.random()));
}

}  // namespace
}  // namespace slap
