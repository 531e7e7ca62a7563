/*
 * Checks the conversions between text and numbers in both directions. Parsing gives an empty
 * optional unless the whole text is one valid number in range, and formatting gives the shortest
 * text that parses back to the same value. The tests are mostly tables, and the formatting test
 * feeds its output back through ParseNumber to close the circle.
 */
#include "core/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace cakeants {
namespace {

TEST(NumbersTest, ParseNumberTakesTheWholeTextOrNothing) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Blanks around the number and a single leading plus are accepted, but a second sign, trailing
  // text or a comma rejects the whole text. 1e400 is too large for a double and is refused instead
  // of becoming infinity.
  const Case cases[] = {
      {"2.5", 2.5},          {"  +2.5e3 ", 2500.0},   {"-0.125", -0.125},       {"\t7\t", 7.0},
      {"1e-300", 1e-300},    {"", std::nullopt},      {"   ", std::nullopt},    {"+", std::nullopt},
      {"+-5", std::nullopt}, {"--5", std::nullopt},   {"5x", std::nullopt},     {"x5", std::nullopt},
      {"1 2", std::nullopt}, {"1e400", std::nullopt}, {"-1e400", std::nullopt}, {"nan", std::nullopt},
      {"inf", std::nullopt}, {"0x10", std::nullopt},  {"1,5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumbersTest, ParseIntegerKeepsToTheTypesRange) {
  struct Case {
    const char* text;
    std::optional<int> asInt;
    std::optional<std::int64_t> asInt64;
  };
  // The last of the long values is one below the smallest 64-bit integer, so both types refuse it.
  // A fraction or an exponent is refused even where the value is whole, as in 1e3.
  const Case cases[] = {
      {"42", 42, 42},
      {" +42 ", 42, 42},
      {"-7", -7, -7},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", std::nullopt, 2147483648LL},  // past int, inside 64 bits
      {"-9223372036854775809", std::nullopt, std::nullopt},
      {"1.5", std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+-1", std::nullopt, std::nullopt},
      {"12abc", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInteger<int>(c.text), c.asInt) << '"' << c.text << '"';
    EXPECT_EQ(ParseInteger<std::int64_t>(c.text), c.asInt64) << '"' << c.text << '"';
  }
}

TEST(NumbersTest, ShortestDecimalsReadBackExactly) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.1, "0.1"}, {-3.0, "-3"}, {1700000123.25, "1700000123.25"}, {1e21, "1e+21"}, {5e-324, "5e-324"}};
  for (const Case& c : cases) {
    EXPECT_EQ(ShortestDecimal(c.value), c.text);
    EXPECT_EQ(ParseNumber(ShortestDecimal(c.value)), c.value);
  }
  // A plain cast of 0.1f to double gives about 0.1000000015. The expected result is the double
  // nearest to the float's short decimal form instead.
  EXPECT_EQ(ShortestDouble(0.1f), 0.1);
  EXPECT_EQ(ShortestDouble(139.4f), 139.4);
  EXPECT_EQ(static_cast<float>(ShortestDouble(129.8f)), 129.8f) << "reads back as the same float";
  // Either sign of zero passes this comparison.
  EXPECT_EQ(ShortestDouble(-0.0f), 0.0);
  EXPECT_TRUE(std::isinf(ShortestDouble(std::numeric_limits<float>::infinity())));
  EXPECT_TRUE(std::isnan(ShortestDouble(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace cakeants
