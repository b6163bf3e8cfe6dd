#pragma once
/// Takes the value of a typed answer line in one of the three answer forms. Pure: the answer
/// reader does the typing, the messages and the asking again.
///
/// Text: leading blanks, tabs and line feeds are skipped; a text in double quotes runs to the
/// next double quote (or the end of the line) and only blanks may follow it; otherwise the text
/// runs to the end of the line without its trailing blanks, and a comma rejects it.
/// Numbers: leading blanks are skipped; one number in decimal notation (sign, digits, decimal
/// point and fraction, exponent with E or D) or as "&H" hexadecimal, "&O" or "&" octal digits;
/// only blanks may follow. An empty line is 0. An integer is rounded to the nearest whole
/// number, halfway to the even one, and must lie in -32768 to 32767.

#include <cstdint>
#include <string>
#include <string_view>

namespace torvelin {

enum class AnswerStatus {
  Accepted,
  Overflow,  // a number too large for its form
  Rejected,
};

template <typename T>
struct ParsedAnswer {
  AnswerStatus status = AnswerStatus::Rejected;
  T value{};
};

ParsedAnswer<std::string> ParseTextAnswer(std::string_view line);
ParsedAnswer<std::int16_t> ParseIntegerAnswer(std::string_view line);
ParsedAnswer<float> ParseFloatAnswer(std::string_view line);

}  // namespace torvelin
