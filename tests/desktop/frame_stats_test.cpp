// The window's frame statistics: percentiles by nearest rank off the histogram, to within its 1%
// buckets and never past the longest frame, which is exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "platform/desktop/FrameStats.h"

namespace {

using slap::desktop::FrameStats;

// Read off the histogram: at or above the true value, by less than a bucket.
void ExpectWithinABucket(double seen, double truth) {
  EXPECT_GE(seen, truth * (1 - 1e-9));
  EXPECT_LE(seen, truth * 1.01);
}

TEST(FrameStats, PercentilesOfShuffledFramesAreTheirNearestRanks) {
  std::vector<double> times(1000);
  std::iota(times.begin(), times.end(), 1.0);  // 1 to 1000 ms
  for (double& t : times) t /= 1000;
  std::mt19937 random(7);
  std::shuffle(times.begin(), times.end(), random);
  FrameStats stats;
  for (double t : times) stats.Add(t);

  EXPECT_EQ(stats.frames(), 1000u);
  EXPECT_NEAR(stats.totalSeconds(), 500.5, 1e-9);
  EXPECT_NEAR(stats.framesPerSecond(), 1000 / 500.5, 1e-9);
  ExpectWithinABucket(stats.Percentile(0.5), 0.500);
  ExpectWithinABucket(stats.Percentile(0.99), 0.990);
  ExpectWithinABucket(stats.Percentile(0.001), 0.001);
  EXPECT_DOUBLE_EQ(stats.Percentile(1), 1.0);
  EXPECT_DOUBLE_EQ(stats.longest(), 1.0);
  const auto at = std::find(times.begin(), times.end(), 1.0) - times.begin();
  EXPECT_EQ(stats.longestAt(), static_cast<uint64_t>(at) + 1);
}

// The 99th percentile of 1000 frames is the 990th shortest: ten slow frames do not move it,
// eleven do.
TEST(FrameStats, TheNinetyNinthPercentileTurnsAtItsRank) {
  struct Case {
    int slow;
    double p99;
  };
  for (const Case c : {Case{10, 0.008}, Case{11, 0.040}}) {
    SCOPED_TRACE(c.slow);
    FrameStats stats;
    for (int i = 0; i < 1000 - c.slow; ++i) stats.Add(0.008);
    for (int i = 0; i < c.slow; ++i) stats.Add(0.040);
    ExpectWithinABucket(stats.Percentile(0.99), c.p99);
    ExpectWithinABucket(stats.Percentile(0.5), 0.008);
    EXPECT_DOUBLE_EQ(stats.longest(), 0.040);
    EXPECT_EQ(stats.longestAt(), 1000u - c.slow + 1);
  }
}

TEST(FrameStats, FramesOutsideTheHistogramStillCountAndNothingReadsPastTheLongest) {
  FrameStats empty;
  EXPECT_EQ(empty.Percentile(0.5), 0);
  EXPECT_EQ(empty.framesPerSecond(), 0);

  FrameStats stats;
  stats.Add(-1);     // a clock that stepped back counts as an instant frame
  stats.Add(1e-7);   // below the first bucket
  stats.Add(20.0);   // past the last one
  stats.Add(0.016);  // between them
  EXPECT_EQ(stats.frames(), 4u);
  EXPECT_LE(stats.Percentile(0.25), 1e-5);
  EXPECT_LE(stats.Percentile(0.5), 1e-5);
  ExpectWithinABucket(stats.Percentile(0.75), 0.016);
  EXPECT_DOUBLE_EQ(stats.Percentile(1), 20.0);
  EXPECT_DOUBLE_EQ(stats.longest(), 20.0);
  EXPECT_EQ(stats.longestAt(), 3u);
  EXPECT_NEAR(stats.totalSeconds(), 20.0 + 0.016 + 1e-7, 1e-9);
}

}  // namespace
