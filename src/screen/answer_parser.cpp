#include "screen/answer_parser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <type_traits>

namespace torvelin {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

/// A number as read from the line: its decimal digits without leading zeros and the power of
/// ten that makes the value 0.digits x 10^exponent. No digits means zero.
struct ScannedNumber {
  bool negative = false;
  std::string digits;
  long exponent = 0;
};

// Beyond these powers of ten every form overflows or reads as zero; they keep the exponent
// arithmetic small whatever is typed.
constexpr long kHugeExponent = 400;
constexpr long kExponentCap = 100000;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int DigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// "&H1F", "&O17", "&17" starting at `at`; moves `at` behind the digits.
std::optional<ScannedNumber> ScanRadixNumber(std::string_view line, std::size_t& at) {
  ++at;  // the ampersand
  int base = 8;
  if (at < line.size() && (line[at] == 'H' || line[at] == 'h')) {
    base = 16;
    ++at;
  } else if (at < line.size() && (line[at] == 'O' || line[at] == 'o')) {
    ++at;
  }
  // The value is kept as its decimal digits, so that a long hexadecimal or octal number is
  // judged exactly as the same number typed in decimal.
  std::string digits;
  bool huge = false;
  std::size_t first = at;
  for (; at < line.size() && DigitValue(line[at]) < base; ++at) {
    if (huge) continue;
    int carry = DigitValue(line[at]);
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
      int product = (*digit - '0') * base + carry;
      *digit = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    for (; carry > 0; carry /= 10)
      digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    huge = digits.size() > static_cast<std::size_t>(kHugeExponent);
  }
  if (at == first) return std::nullopt;
  ScannedNumber number;
  if (huge) {
    number.digits = "1";
    number.exponent = kHugeExponent + 1;
  } else if (!digits.empty()) {
    number.exponent = static_cast<long>(digits.size());
    number.digits = std::move(digits);
  }
  return number;
}

// Sign, digits, decimal point and fraction, exponent, starting at `at`; moves `at` behind them.
std::optional<ScannedNumber> ScanDecimalNumber(std::string_view line, std::size_t& at) {
  ScannedNumber number;
  if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
    number.negative = line[at] == '-';
    ++at;
  }
  bool anyDigit = false;
  long wholeDigits = 0;
  for (; at < line.size() && IsDigit(line[at]); ++at) {
    anyDigit = true;
    if (number.digits.empty() && line[at] == '0') continue;
    number.digits += line[at];
    ++wholeDigits;
  }
  long leadingFractionZeros = 0;
  if (at < line.size() && line[at] == '.') {
    for (++at; at < line.size() && IsDigit(line[at]); ++at) {
      anyDigit = true;
      if (number.digits.empty() && line[at] == '0') {
        ++leadingFractionZeros;
        continue;
      }
      number.digits += line[at];
    }
  }
  if (!anyDigit) return std::nullopt;
  long exponent = 0;
  if (at < line.size() &&
      (line[at] == 'E' || line[at] == 'e' || line[at] == 'D' || line[at] == 'd')) {
    ++at;
    bool negativeExponent = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) {
      negativeExponent = line[at] == '-';
      ++at;
    }
    for (; at < line.size() && IsDigit(line[at]); ++at) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (line[at] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  number.exponent = wholeDigits - leadingFractionZeros + exponent;
  return number;
}

/// The number on the line, or the status that rejects it.
struct LineNumber {
  AnswerStatus status = AnswerStatus::Rejected;
  ScannedNumber number;
};

LineNumber ScanLine(std::string_view line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == kNone) return {AnswerStatus::Accepted, {}};
  std::optional<ScannedNumber> number =
      line[at] == '&' ? ScanRadixNumber(line, at) : ScanDecimalNumber(line, at);
  if (!number || line.find_first_not_of(' ', at) != kNone) return {};
  return {AnswerStatus::Accepted, *number};
}

/// The scanned number in type T (float or double), rounded to the nearest: nothing when it is
/// too large for T.
template <typename T>
std::optional<T> Convert(const ScannedNumber& number) {
  if (number.digits.empty() || number.exponent < -kHugeExponent) return T{0};
  if (number.exponent > kHugeExponent) return std::nullopt;
  // The shared C library's conversion: the C++ library's own would bring its tables and the
  // maths library into the program. The digits go as a whole number with a power of ten, as a
  // decimal point would be read in the locale's form.
  std::string text = number.digits + "e" +
                     std::to_string(number.exponent - static_cast<long>(number.digits.size()));
  T value{};
  if constexpr (std::is_same_v<T, float>) {
    value = std::strtof(text.c_str(), nullptr);
  } else {
    value = std::strtod(text.c_str(), nullptr);
  }
  if (std::isinf(value)) return std::nullopt;
  return number.negative ? -value : value;
}

double RoundHalfToEven(double value) {
  double lower = std::floor(value);
  double fraction = value - lower;
  if (fraction > 0.5) return lower + 1;
  if (fraction < 0.5) return lower;
  // Halving is exact, so `lower` is even when its half is whole (fmod would pull in libm).
  return std::floor(lower / 2) * 2 == lower ? lower : lower + 1;
}

}  // namespace

ParsedAnswer<std::string> ParseTextAnswer(std::string_view line) {
  std::size_t first = line.find_first_not_of(" \t\n");
  if (first == kNone) return {AnswerStatus::Accepted, {}};
  if (line[first] == '"') {
    std::size_t close = line.find('"', first + 1);
    if (close == kNone) return {AnswerStatus::Accepted, std::string(line.substr(first + 1))};
    if (line.find_first_not_of(' ', close + 1) != kNone) return {};
    return {AnswerStatus::Accepted, std::string(line.substr(first + 1, close - first - 1))};
  }
  if (line.find(',', first) != kNone) return {};
  std::size_t last = line.find_last_not_of(' ');
  return {AnswerStatus::Accepted, std::string(line.substr(first, last - first + 1))};
}

ParsedAnswer<std::int16_t> ParseIntegerAnswer(std::string_view line) {
  LineNumber scanned = ScanLine(line);
  if (scanned.status != AnswerStatus::Accepted) return {};
  std::optional<double> value = Convert<double>(scanned.number);
  if (!value) return {AnswerStatus::Overflow, 0};
  double rounded = RoundHalfToEven(*value);
  if (rounded < -32768.0 || rounded > 32767.0) return {AnswerStatus::Overflow, 0};
  return {AnswerStatus::Accepted, static_cast<std::int16_t>(rounded)};
}

ParsedAnswer<float> ParseFloatAnswer(std::string_view line) {
  LineNumber scanned = ScanLine(line);
  if (scanned.status != AnswerStatus::Accepted) return {};
  std::optional<float> value = Convert<float>(scanned.number);
  if (!value) return {AnswerStatus::Overflow, 0.0f};
  return {AnswerStatus::Accepted, *value == 0.0f ? 0.0f : *value};
}

}  // namespace torvelin
