/*
 * Checks the printed forms against tables of numbers and expected strings. Each row tests
 * NumberForm directly and TextForm with a blank added, so the two cannot drift apart.
 */
#include "screen/number_form.h"

#include <gtest/gtest.h>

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
  // The edges matter most here: 1234567.5 has a fraction but rounds to a whole number and so
  // prints no point, while 1e-7 is the last plain form before 1.5e-8 turns to scaled form.
  const std::vector<Case> cases = {
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {9600.0f, " 9600 "},
      {64000.0f, " 64000 "},
      {-3.0f, "-3 "},
      {12345678.0f, " 12345678 "},
      {1.5f, " 1.5 "},
      {0.5f, " .5 "},
      {-2.25f, "-2.25 "},
      {0.1f, " .1 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1234567.5f, " 1234568 "},
      {1e-7f, " .0000001 "},
      {1.5e-8f, " 1.5E-08 "},
      {-1e-20f, "-1E-20 "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberForm(c.number), c.form) << c.number;
    EXPECT_EQ(TextForm(c.number) + " ", c.form) << c.number;
  }
}

}  // namespace
}  // namespace torvelin
