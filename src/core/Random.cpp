/*
 * Turns one 64-bit seed into a repeatable stream of draws. Seeding fills the four state words,
 * each raw draw advances them, and the ranged and sphere draws are built on raw draws. Callers
 * share that one stream, so an extra draw anywhere shifts all later results.
 */
#include "core/Random.h"

namespace slap {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
// `k` must stay within 1 to 63; a shift by 64 is undefined.
uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
  for (auto& s : state_) s = SplitMix(seed);
}

// xoshiro256**: small, fast, and the same sequence on every platform.
uint64_t Random::Next() {
  const uint64_t result = Rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, since the full int range spans more than an int holds.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  // Range(5, 8) has span 3, so a draw with remainder 2 gives 7.
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

float Random::Range(float min, float max) {
  return RealFromBits(Next(), min, max);
}

float Random::RealFromBits(uint64_t bits, float min, float max) {
  // 24 random bits over 2^24 - 1 steps: both 0 and 1 are reachable.
  const double u = static_cast<double>(bits >> 40) / static_cast<double>((1u << 24) - 1);
  return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

Vec3 Random::InsideUnitSphere() {
  // Corners of the cube are redrawn, so the number of draws used varies.
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace slap
