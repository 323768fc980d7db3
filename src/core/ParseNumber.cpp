#include "core/ParseNumber.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace slap {

namespace detail {

std::optional<double> ParseDoubleWithStrtod(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // strtod takes more than from_chars does (leading spaces, '+', hexadecimal): refuse those
  // first, so both ways accept the same texts.
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '+' ||
        c == 'x' || c == 'X') {
      return std::nullopt;
    }
  }
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

}  // namespace detail

std::optional<double> ParseDouble(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
#else
  return detail::ParseDoubleWithStrtod(text);
#endif
}

}  // namespace slap
