#include "screen/number_form.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace torvelin {
namespace {

TEST(NumberForm, IntegersHaveSignPositionDigitsAndTrailingBlank) {
  struct Case {
    int number;
    const char* form;
  };
  const std::vector<Case> cases = {
      {0, " 0 "}, {7, " 7 "}, {-1, "-1 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const Case& c : cases) {
    EXPECT_EQ(NumberForm(c.number), c.form) << c.number;
    EXPECT_EQ(TextForm(c.number) + " ", c.form) << c.number;
  }
}

TEST(NumberForm, FloatsPrintWholeNumbersPlainAndFractionsWithSevenDigits) {
  struct Case {
    float number;
    const char* form;
  };
  const std::vector<Case> cases = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {9600.0f, " 9600 "},
      {64000.0f, " 64000 "},
      {-3.0f, "-3 "},
      {12345678.0f, " 12345678 "},
      // Whole numbers keep every digit of their exact value, however large.
      {1e10f, " 10000000000 "},
      {1e38f, " 99999996802856924650656260769173209088 "},
      {std::numeric_limits<float>::max(), " 340282346638528859811704183484516925440 "},
      {1.5f, " 1.5 "},
      {0.5f, " .5 "},
      {-2.25f, "-2.25 "},
      {0.1f, " .1 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1234567.5f, " 1234568 "},
      // A tie at the eighth digit goes to the even seventh.
      {1234566.5f, " 1234566 "},
      {123456.25f, " 123456.2 "},
      {123456.75f, " 123456.8 "},
      // Rounding may leave a whole number or carry into a new first digit.
      {1.0000001f, " 1 "},
      {0.01f, " .01 "},
      {0.99999994f, " .9999999 "},
      {1e-7f, " .0000001 "},
      {1.5e-8f, " 1.5E-08 "},
      {-1e-20f, "-1E-20 "},
      {1.234567e-6f, " 1.234567E-06 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberForm(c.number), c.form) << c.number;
    EXPECT_EQ(TextForm(c.number) + " ", c.form) << c.number;
  }
}

// The forms' values across the whole range of floats, against the C library: a whole number
// exactly, a fraction as its value rounded to seven significant digits.
TEST(NumberForm, FloatFormsHoldTheValueTheCLibraryRoundsTo) {
  for (std::uint32_t bits = 0; bits < 0x7f80'0000; bits += 40'009) {
    const float number = std::bit_cast<float>(bits);
    const std::string form = TextForm(number);
    SCOPED_TRACE(form);
    const double shown = std::strtod(form.c_str(), nullptr);
    if (number == std::trunc(number)) {
      EXPECT_EQ(shown, number);
      EXPECT_EQ(form.find_first_of(".E"), std::string::npos);
    } else {
      char rounded[32];
      std::snprintf(rounded, sizeof rounded, "%.6e", number);
      EXPECT_EQ(shown, std::strtod(rounded, nullptr)) << rounded;
    }
  }
}

TEST(NumberForm, FloatsThatAreNoNumberPrintAsWords) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  EXPECT_EQ(NumberForm(kInfinity), " INF ");
  EXPECT_EQ(NumberForm(-kInfinity), "-INF ");
  EXPECT_EQ(NumberForm(std::numeric_limits<float>::quiet_NaN()), " NaN ");
}

}  // namespace
}  // namespace torvelin
