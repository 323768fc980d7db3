// Whole-number helpers of the duel: every number the HUD shows is a plain decimal int32, and the
// arithmetic behind it never wraps, whatever an edited save holds.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace slap {

inline int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

inline int32_t SaturatingAdd(int64_t a, int64_t b) {
  return ClampToInt32(a + b);
}

// A slider value with its fraction dropped (toward zero), kept within int32.
int32_t DropFraction(float value);

// The slider value as slap power: whole part, folded back above 100, halved toward zero.
int32_t MeterPower(float value);

// A decimal int32 as the HUD writes it; nothing when the text is anything else.
std::optional<int32_t> ParseDecimal(std::string_view text);

// power / fullHealth in floating point, the share of the bar one slap takes. A full health of 0
// (only an edited save gets there) takes the whole bar rather than dividing by zero.
float BarShare(int32_t power, int32_t fullHealth);

}  // namespace slap
