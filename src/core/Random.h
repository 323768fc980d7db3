// The engine's random source: one per engine, seedable, the same draws for the same seed.
#pragma once

#include <cstdint>

#include "core/Math.h"

namespace slap {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  // Whole number in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Real number in [min, max], both ends possible.
  float Range(float min, float max);
  // How a raw draw becomes a real number in [min, max]: its top 24 bits, all clear = min, all
  // set = max.
  static float RealFromBits(uint64_t bits, float min, float max);
  float Value() { return Range(0.0f, 1.0f); }
  Vec3 InsideUnitSphere();
  uint64_t Next();

 private:
  uint64_t state_[4];
};

}  // namespace slap
