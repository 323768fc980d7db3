/*
 * Converts between slider floats, HUD text and int32 health or power, with a defined result for
 * odd input.
 */
#include "duel/Numbers.h"

#include <charconv>
#include <cmath>

namespace slap {

int32_t DropFraction(float value) {
  // NaN and values beyond int32 are settled before the cast, which would be undefined for them.
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(static_cast<double>(value));
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(whole);
}

int32_t MeterPower(float value) {
  int64_t p = DropFraction(value);
  // 100 is the peak at 50 power; 130 folds to 70 and gives 35.
  if (p > 100) p = 200 - p;
  return ClampToInt32(p / 2);
}

std::optional<int32_t> ParseDecimal(std::string_view text) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Parsing stops at the first non-digit, so the end check rejects text such as "12a".
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return v;
}

float BarShare(int32_t power, int32_t fullHealth) {
  if (fullHealth == 0) {
    if (power == 0) return 0;
    return power > 0 ? 1.0f : -1.0f;
  }
  return static_cast<float>(power) / static_cast<float>(fullHealth);
}

}  // namespace slap
