// Checks a random range the way a player would meet it over many rounds: draw it many times from
// a seeded engine and look at what came up. The least value drawn must be the range's lower end,
// the greatest its upper end, and every whole number between must have come up at least once, so
// a range that is one short at either end, shifted, or skipping values fails.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>

namespace slap::testing {

// How often each value came up.
using Tally = std::map<int, int>;

// Whether the values seen are exactly lo..hi, both ends included, with none missing.
inline ::testing::AssertionResult CoversExactly(const Tally& seen, int lo, int hi) {
  if (seen.empty()) return ::testing::AssertionFailure() << "nothing was drawn";
  std::ostringstream missing;
  int gaps = 0;
  for (int v = lo; v <= hi; ++v) {
    if (!seen.count(v) && gaps++ < 10) missing << ' ' << v;
  }
  const int least = seen.begin()->first, greatest = seen.rbegin()->first;
  if (least == lo && greatest == hi && gaps == 0) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  failure << "drew " << least << ".." << greatest << " where " << lo << ".." << hi
          << " was expected";
  if (gaps > 0) failure << "; never drew" << missing.str() << (gaps > 10 ? " ..." : "");
  return failure;
}

// Draws `times` values with `draw` and checks them with CoversExactly.
inline ::testing::AssertionResult DrawsExactly(int lo, int hi, int times,
                                               const std::function<int()>& draw) {
  Tally seen;
  for (int i = 0; i < times; ++i) ++seen[draw()];
  return CoversExactly(seen, lo, hi);
}

}  // namespace slap::testing
