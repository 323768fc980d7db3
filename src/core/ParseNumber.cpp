#include "core/ParseNumber.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace slap {

std::optional<double> ParseDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double value = 0;
#if defined(__cpp_lib_to_chars)
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
#else
  // strtod takes more than from_chars does (leading spaces, '+', hexadecimal): refuse those
  // first, so both libraries accept the same texts.
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '+' ||
        c == 'x' || c == 'X') {
      return std::nullopt;
    }
  }
  const std::string copy(text);
  char* end = nullptr;
  value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
#endif
  return value;
}

}  // namespace slap
