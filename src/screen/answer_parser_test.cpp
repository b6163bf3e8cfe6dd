/*
 * Runs typed lines through the three answer parsers and checks the status and the value. One table
 * serves both number forms: each line goes to the integer and the float parser, since the same
 * text can overflow one and fit the other. Text answers have their own test, about what is skipped
 * in front and what is kept.
 */
#include "screen/answer_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace torvelin {
namespace {

constexpr AnswerStatus kOk = AnswerStatus::Accepted;
constexpr AnswerStatus kOverflow = AnswerStatus::Overflow;
constexpr AnswerStatus kRejected = AnswerStatus::Rejected;

TEST(AnswerParser, NumberNotations) {
  struct Case {
    const char* line;
    AnswerStatus integerStatus;
    // Compared only where integerStatus is kOk; the 0 in the other rows is a filler.
    int integer;
    AnswerStatus floatStatus;
    float number;
  };
  // Halves go to the even neighbour: -2.5 has the floor -3, which is odd, so it becomes -2. In the
  // same way 32767.5 becomes 32768 and overflows, while -32768.5 becomes -32768 and fits. What
  // follows the number is checked before its size, so 99999x is rejected and not an overflow.
  const std::vector<Case> cases = {
      {"+5", kOk, 5, kOk, 5.0f},
      {"-2.5", kOk, -2, kOk, -2.5f},
      {"-3.5", kOk, -4, kOk, -3.5f},
      {"32767.5", kOverflow, 0, kOk, 32767.5f},
      {"-32768.5", kOk, -32768, kOk, -32768.5f},
      {".75", kOk, 1, kOk, 0.75f},
      {"5.", kOk, 5, kOk, 5.0f},
      {"1.5E3", kOk, 1500, kOk, 1500.0f},
      {"25d-1", kOk, 2, kOk, 2.5f},
      {"1e", kOk, 1, kOk, 1.0f},
      {"0.000001E6", kOk, 1, kOk, 1.0f},
      {"1E-400", kOk, 0, kOk, 0.0f},
      {"1E400", kOverflow, 0, kOverflow, 0.0f},
      {"3.4E38", kOverflow, 0, kOk, 3.4e38f},
      // Rounded to the nearest float, a tie to the even one, up to the largest and down to the
      // smallest.
      {"16777217", kOverflow, 0, kOk, 16777216.0f},
      {"16777219", kOverflow, 0, kOk, 16777220.0f},
      {"3.40282356779733661637539395458142568447E38", kOverflow, 0, kOk,
       std::numeric_limits<float>::max()},
      {"3.40282356779733661637539395458142568448E38", kOverflow, 0, kOverflow, 0.0f},
      {"1.4E-45", kOk, 0, kOk, std::numeric_limits<float>::denorm_min()},
      {"7E-46", kOk, 0, kOk, 0.0f},
      {"&hff", kOk, 255, kOk, 255.0f},
      {"&O17", kOk, 15, kOk, 15.0f},
      {"&17", kOk, 15, kOk, 15.0f},
      {"&H8000", kOverflow, 0, kOk, 32768.0f},
      // Hexadecimal and octal numbers of any length are judged as their decimal forms are.
      {"&HFFFFFFFFFFFFFFFFFFFF", kOverflow, 0, kOk, 1208925819614629174706175.0f},
      {"&H10000000000000000", kOverflow, 0, kOk, 18446744073709551616.0f},
      {"18446744073709551616", kOverflow, 0, kOk, 18446744073709551616.0f},
      {"&O2000000000000000000000", kOverflow, 0, kOk, 18446744073709551616.0f},
      {"&HFFFFFF00000000000000000000000000", kOverflow, 0, kOk, 3.4028234664e38f},
      {"&H100000000000000000000000000000000", kOverflow, 0, kOverflow, 0.0f},
      {"340282366920938463463374607431768211456", kOverflow, 0, kOverflow, 0.0f},
      {"&H0000000000000000000000000000000000000000007FFF", kOk, 32767, kOk, 32767.0f},
      {"&H", kRejected, 0, kRejected, 0.0f},
      {"&8", kRejected, 0, kRejected, 0.0f},
      {"-&H1", kRejected, 0, kRejected, 0.0f},
      {".", kRejected, 0, kRejected, 0.0f},
      {"-", kRejected, 0, kRejected, 0.0f},
      {"1 2", kRejected, 0, kRejected, 0.0f},
      {"1,2", kRejected, 0, kRejected, 0.0f},
      {"99999x", kRejected, 0, kRejected, 0.0f},
      {"1E2E3", kRejected, 0, kRejected, 0.0f},
      {"-0", kOk, 0, kOk, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParsedAnswer<std::int16_t> integer = ParseIntegerAnswer(c.line);
    EXPECT_EQ(integer.status, c.integerStatus);
    if (c.integerStatus == kOk) {
      EXPECT_EQ(integer.value, c.integer);
    }
    ParsedAnswer<float> number = ParseFloatAnswer(c.line);
    EXPECT_EQ(number.status, c.floatStatus);
    if (c.floatStatus == kOk) {
      EXPECT_EQ(number.value, c.number);
      // -0.0f equals 0.0f in the comparison above, so the sign is compared as well: "-0" must give
      // a zero without a sign.
      EXPECT_EQ(std::signbit(number.value), std::signbit(c.number));
    }
  }
}

// Unquoted text loses only blanks at its end, so the tab behind b stays, as does the one inside.
// An empty pair of quotes gives an empty text, and a comma outside quotes rejects the line.
TEST(AnswerParser, TextSkipsTabsAndLineFeedsInFrontOnly) {
  EXPECT_EQ(ParseTextAnswer("\t\n  a\tb\t").value, "a\tb\t");
  EXPECT_EQ(ParseTextAnswer("\t\"\"").value, "");
  EXPECT_EQ(ParseTextAnswer("abc,").status, kRejected);
}

}  // namespace
}  // namespace torvelin
