// A decimal floating-point number read from the whole of a text, or nothing: no leading spaces,
// no sign other than '-', nothing left over. The same on every standard library, including those
// without floating-point std::from_chars.
#pragma once

#include <optional>
#include <string_view>

namespace slap {

std::optional<double> ParseDouble(std::string_view text);

namespace detail {
// The way ParseDouble goes where the library has no floating-point std::from_chars; here so
// that the tests check it on every build.
std::optional<double> ParseDoubleWithStrtod(std::string_view text);
}  // namespace detail

}  // namespace slap
