/*
 * Turns numbers into text by splitting them into a sign position and digits. Integers and floats
 * without a fraction print their digits directly, while other floats go through FractionDigits,
 * which rounds in scientific notation and then places the decimal point itself. NumberForm builds
 * on TextForm, so a change there shows in both.
 */
#include "screen/number_form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace torvelin {
namespace {

constexpr int kSignificantDigits = 7;

// The digits of a positive float with a fraction, rounded to seven significant digits.
std::string FractionDigits(float magnitude) {
  char buffer[32];
  // The precision counts digits after the point, hence one less than the significant digits.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                 std::chars_format::scientific, kSignificantDigits - 1);
  std::string_view scientific(buffer, static_cast<std::size_t>(end - buffer));
  // "d.dddddde+XX"; rounding may have left a whole number or trailing zeros.
  std::size_t e = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int count = static_cast<int>(digits.size());

  // Rounding can strip zeros that belong to the whole part: 1199999.875 leaves the digits "12"
  // with exponent 6, and five zeros are put back to give "1200000".
  if (exponent >= 0 && exponent < kSignificantDigits) {
    std::string whole = digits.substr(0, std::min(count, exponent + 1));
    whole.append(static_cast<std::size_t>(exponent + 1 - static_cast<int>(whole.size())), '0');
    if (count > exponent + 1)
      return whole + "." + digits.substr(static_cast<std::size_t>(exponent) + 1);
    return whole;
  }
  // Leading zeros count towards the seven digits: 1e-7 needs 6 + 1 and stays plain, 1.5e-8 needs 7
  // + 2 and is scaled.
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
  // Negative zero takes the blank, not the minus sign.
  std::string sign = std::signbit(number) && number != 0.0f ? "-" : " ";
  float magnitude = std::fabs(number);
  if (!std::isfinite(magnitude)) return sign + (std::isnan(magnitude) ? "NaN" : "INF");
  if (magnitude == std::trunc(magnitude)) {
    char buffer[64];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 0);
    return sign + std::string(buffer, end);
  }
  return sign + FractionDigits(magnitude);
}

std::string NumberForm(int number) {
  return TextForm(number) + " ";
}
std::string NumberForm(float number) {
  return TextForm(number) + " ";
}

}  // namespace torvelin
