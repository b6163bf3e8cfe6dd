#include "screen/number_form.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace torvelin {
namespace {

constexpr int kSignificantDigits = 7;

/// A non-negative number as decimal digits: digits × 10^exponent.
struct Decimal {
  std::string digits;  // no leading zeros; "0" for zero
  int exponent = 0;
};

/// The exact value of a finite non-negative float in decimal. A float is a whole number times
/// a power of two; 2^-k is 5^k × 10^-k, so the digits are those of a whole number. Worked out
/// by hand, with no tables: at most about 110 digits, for the smallest floats.
Decimal ExactDecimal(float magnitude) {
  constexpr std::uint32_t kLimb = 1'000'000'000;
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  std::uint32_t mantissa = bits & 0x7f'ffff;
  int binaryExponent = static_cast<int>(bits >> 23 & 0xff);
  if (binaryExponent == 0) {
    binaryExponent = 1;  // subnormal
  } else {
    mantissa |= 0x80'0000;
  }
  binaryExponent -= 150;  // magnitude = mantissa × 2^binaryExponent

  // The whole number in base 10^9, least significant part first.
  std::vector<std::uint32_t> limbs{mantissa % kLimb, mantissa / kLimb};
  const bool doubling = binaryExponent >= 0;
  for (int left = std::abs(binaryExponent); left > 0;) {
    // Steps of 2^30 or 5^13, each below 2^31 so a limb times it stays within 64 bits.
    const int step = std::min(left, doubling ? 30 : 13);
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= doubling ? 2 : 5;
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % kLimb));
      carry /= kLimb;
    }
    left -= step;
  }
  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();

  Decimal decimal;
  decimal.exponent = doubling ? 0 : binaryExponent;
  for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
    char part[9];
    std::uint32_t rest = *limb;
    for (int i = 8; i >= 0; --i, rest /= 10) part[i] = static_cast<char>('0' + rest % 10);
    std::string_view text(part, sizeof part);
    // The most significant part without its leading zeros.
    if (decimal.digits.empty())
      text.remove_prefix(std::min(text.find_first_not_of('0'), std::size_t{8}));
    decimal.digits += text;
  }
  return decimal;
}

/// The digits of a whole float.
std::string WholeDigits(float magnitude) {
  Decimal decimal = ExactDecimal(magnitude);
  if (decimal.exponent >= 0) return decimal.digits;
  const std::size_t fraction = static_cast<std::size_t>(-decimal.exponent);
  if (decimal.digits.size() <= fraction) return "0";
  return decimal.digits.substr(0, decimal.digits.size() - fraction);
}

/// The digits of a positive float with a fraction, rounded to seven significant digits (a tie
/// to the even one).
std::string FractionDigits(float magnitude) {
  Decimal decimal = ExactDecimal(magnitude);
  std::string& digits = decimal.digits;
  // The power of ten of the first digit.
  int exponent = decimal.exponent + static_cast<int>(digits.size()) - 1;
  if (digits.size() > kSignificantDigits) {
    const char next = digits[kSignificantDigits];
    const bool beyondHalf =
        next > '5' || (next == '5' && (digits.find_first_not_of('0', kSignificantDigits + 1) !=
                                           std::string::npos ||
                                       (digits[kSignificantDigits - 1] - '0') % 2 == 1));
    digits.resize(kSignificantDigits);
    if (beyondHalf) {
      int at = kSignificantDigits - 1;
      for (; at >= 0 && digits[static_cast<std::size_t>(at)] == '9'; --at) {
        digits[static_cast<std::size_t>(at)] = '0';
      }
      if (at >= 0) {
        ++digits[static_cast<std::size_t>(at)];
      } else {
        digits.insert(digits.begin(), '1');  // 9999999 carried into 10000000
        digits.pop_back();
        ++exponent;
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int count = static_cast<int>(digits.size());

  if (exponent >= 0 && exponent < kSignificantDigits) {
    std::string whole = digits.substr(0, std::min(count, exponent + 1));
    whole.append(static_cast<std::size_t>(exponent + 1 - static_cast<int>(whole.size())), '0');
    if (count > exponent + 1)
      return whole + "." + digits.substr(static_cast<std::size_t>(exponent) + 1);
    return whole;
  }
  if (exponent < 0 && -exponent - 1 + count <= kSignificantDigits) {
    return "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  std::string scaled = digits.substr(0, 1);
  if (count > 1) scaled += "." + digits.substr(1);
  int shown = std::abs(exponent);
  scaled += exponent < 0 ? "E-" : "E+";
  if (shown < 10) scaled += '0';
  return scaled + std::to_string(shown);
}

}  // namespace

std::string TextForm(int number) {
  std::string digits = std::to_string(number);
  return number < 0 ? digits : " " + digits;
}

std::string TextForm(float number) {
  std::string sign = std::signbit(number) && number != 0.0f ? "-" : " ";
  float magnitude = std::fabs(number);
  if (!std::isfinite(magnitude)) return sign + (std::isnan(magnitude) ? "NaN" : "INF");
  if (magnitude == std::trunc(magnitude)) return sign + WholeDigits(magnitude);
  return sign + FractionDigits(magnitude);
}

std::string NumberForm(int number) {
  return TextForm(number) + " ";
}
std::string NumberForm(float number) {
  return TextForm(number) + " ";
}

}  // namespace torvelin
