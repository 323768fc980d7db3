// Readable names for parameterised cases, the same from build to build (never a dump of the
// parameter's bytes), so that a case can be found by name in `ctest -R` and in a history.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace slap::testing {

// Letters and digits are kept, a minus sign is spelled "Minus", a decimal point "p", and any
// other run of characters becomes one underscore.
inline std::string TestName(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      out += c;
    } else if (c == '-') {
      out += "Minus";
    } else if (c == '.') {
      out += 'p';
    } else if (!out.empty() && out.back() != '_') {
      out += '_';
    }
  }
  while (!out.empty() && out.back() == '_') out.pop_back();
  return out.empty() ? "Empty" : out;
}

inline std::string YesNo(bool on, std::string_view yes, std::string_view no) {
  return std::string(on ? yes : no);
}

// Names a case by what PrintTo writes for it (for parameters whose printed form is unique).
struct PrintedName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return TestName(::testing::PrintToString(info.param));
  }
};

}  // namespace slap::testing
