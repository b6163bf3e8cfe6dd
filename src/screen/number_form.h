#pragma once
/// How numbers are printed, on the screen and in files alike. The number form is the sign
/// position (a blank for zero and positive numbers, "-" for negative ones), the digits and one
/// trailing blank; the text form is the same without the trailing blank.
///
/// A float without a fraction prints all its whole-number digits, with no decimal point and no
/// exponent. A float with a fraction prints with up to seven significant digits, without a zero
/// before the decimal point (".5"), and in scaled form ("1.5E-08") when the plain form would
/// need more than seven digits.

#include <string>

namespace torvelin {

std::string NumberForm(int number);
std::string NumberForm(float number);
std::string TextForm(int number);
std::string TextForm(float number);

}  // namespace torvelin
