// Floating-point numbers from text (script times, fill rates): the whole text or nothing, and the
// same texts accepted whichever way the standard library converts.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "core/ParseNumber.h"

namespace slap {
namespace {

struct Case {
  const char* text;
  std::optional<double> value;
};

const Case kCases[] = {
    {"0", 0.0},
    {"1.5", 1.5},
    {"-0.25", -0.25},
    {"2e3", 2000.0},
    {".5", 0.5},
    {"3.", 3.0},
    {"", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"+1", std::nullopt},
    {"0x10", std::nullopt},
    {"1.5s", std::nullopt},
    {"abc", std::nullopt},
    {"1e", std::nullopt},
    {"--1", std::nullopt},
    {"1,5", std::nullopt},
};

TEST(ParseDouble, ReadsTheWholeTextOrNothing) {
  for (const auto& parse : {ParseDouble, detail::ParseDoubleWithStrtod}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string("\"") + c.text + "\"");
      const std::optional<double> got = parse(c.text);
      ASSERT_EQ(got.has_value(), c.value.has_value());
      if (got) {
        EXPECT_DOUBLE_EQ(*got, *c.value);
      }
    }
    // Only part of a longer buffer is looked at.
    EXPECT_EQ(parse(std::string_view("2.5xyz", 3)), 2.5);
  }
}

}  // namespace
}  // namespace slap
