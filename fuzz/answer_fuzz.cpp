// Typed answer lines: the three answer forms parsed from any line, and the answer reader fed
// with the keys the terminal bytes decode to.
//
// Properties: a number in "&H"/"&O"/"&" form gives what its decimal form gives; an accepted
// number reads back from its printed form; blanks around a number change nothing; the reader
// returns the first typed line that parses, edited as Backspace and Esc say, at most 255
// characters long.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fakes.h"
#include "platform/terminal/key_decoder.h"
#include "property.h"
#include "screen/answer_parser.h"
#include "screen/answer_reader.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;

template <typename T>
bool Same(const ParsedAnswer<T>& a, const ParsedAnswer<T>& b) {
  return a.status == b.status && a.value == b.value;
}

std::string Show(const ParsedAnswer<std::int16_t>& a) {
  return std::to_string(static_cast<int>(a.status)) + "/" + std::to_string(a.value);
}

std::string Show(const ParsedAnswer<float>& a) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%.9g", static_cast<int>(a.status), a.value);
  return text;
}

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 99;
}

// The decimal form of a line that holds one whole "&H", "&O" or "&" number between blanks.
std::optional<std::string> DecimalOfRadixLine(const std::string& line) {
  std::size_t at = line.find_first_not_of(' ');
  if (at == std::string::npos || line[at] != '&') return std::nullopt;
  ++at;
  int base = 8;
  if (at < line.size() && (line[at] == 'H' || line[at] == 'h')) {
    base = 16;
    ++at;
  } else if (at < line.size() && (line[at] == 'O' || line[at] == 'o')) {
    ++at;
  }
  std::vector<int> decimal{0};  // least significant digit first
  const std::size_t first = at;
  for (; at < line.size() && DigitValue(line[at]) < base; ++at) {
    int carry = DigitValue(line[at]);
    for (int& digit : decimal) {
      int value = digit * base + carry;
      digit = value % 10;
      carry = value / 10;
    }
    for (; carry > 0; carry /= 10) decimal.push_back(carry % 10);
  }
  if (at == first || line.find_first_not_of(' ', at) != std::string::npos) return std::nullopt;
  std::string text;
  for (auto it = decimal.rbegin(); it != decimal.rend(); ++it) text += static_cast<char>('0' + *it);
  return text;
}

void CheckNumberForms(const std::string& line) {
  const auto integer = ParseIntegerAnswer(line);
  const auto real = ParseFloatAnswer(line);

  if (auto decimal = DecimalOfRadixLine(line)) {
    PROPERTY(Same(integer, ParseIntegerAnswer(*decimal)),
             Escaped(line) + " gives " + Show(integer) + ", " + *decimal + " gives " +
                 Show(ParseIntegerAnswer(*decimal)));
    PROPERTY(Same(real, ParseFloatAnswer(*decimal)), Escaped(line) + " gives " + Show(real) + ", " +
                                                         *decimal + " gives " +
                                                         Show(ParseFloatAnswer(*decimal)));
  }
  if (integer.status == AnswerStatus::Accepted) {
    const std::string printed = std::to_string(integer.value);
    PROPERTY(Same(ParseIntegerAnswer(printed), integer),
             Escaped(line) + " gives " + Show(integer) + ", its printed form " + printed +
                 " gives " + Show(ParseIntegerAnswer(printed)));
  }
  if (real.status == AnswerStatus::Accepted) {
    PROPERTY(std::isfinite(real.value), Escaped(line) + " gives " + Show(real));
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.9g", real.value);
    PROPERTY(Same(ParseFloatAnswer(printed), real),
             Escaped(line) + " gives " + Show(real) + ", its printed form " + printed + " gives " +
                 Show(ParseFloatAnswer(printed)));
  }
  const std::string padded = " " + line + " ";
  PROPERTY(Same(ParseIntegerAnswer(padded), integer), Escaped(line) + " gives " + Show(integer) +
                                                          ", with blanks around " +
                                                          Show(ParseIntegerAnswer(padded)));
  PROPERTY(Same(ParseFloatAnswer(padded), real), Escaped(line) + " gives " + Show(real) +
                                                     ", with blanks around " +
                                                     Show(ParseFloatAnswer(padded)));

  const auto text = ParseTextAnswer(line);
  if (text.status == AnswerStatus::Accepted) {
    PROPERTY(line.find(text.value) != std::string::npos,
             Escaped(line) + " gives the text " + Escaped(text.value));
  }
}

// The lines a user typing `keys` ends with Enter: printable characters and Tab up to the line
// length, Backspace takes back one, Esc the whole line; extended keys and other control keys do
// nothing.
std::vector<std::string> TypedLines(const std::vector<std::string>& keys) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& key : keys) {
    if (key.size() != 1) continue;
    const auto code = static_cast<unsigned char>(key[0]);
    if (code == 13) {
      lines.push_back(line);
      line.clear();
    } else if (code == 8) {
      if (!line.empty()) line.pop_back();
    } else if (code == 27) {
      line.clear();
    } else if ((code >= 32 || code == 9) && line.size() < kAnswerLineLength) {
      line += key;
    }
  }
  return lines;
}

void CheckReader(const std::vector<std::string>& keys) {
  std::optional<std::string> expected;
  for (const std::string& line : TypedLines(keys)) {
    if (auto parsed = ParseTextAnswer(line); parsed.status == AnswerStatus::Accepted) {
      expected = parsed.value;
      break;
    }
  }
  testing::ProgramFixture fixture;
  for (const std::string& key : keys) fixture.keyboard.Press(key);
  std::optional<std::string> got;
  try {
    got = fixture.program.ReadTextAnswer("Frage: ");
  } catch (const testing::KeysExhausted&) {
  }
  PROPERTY(got == expected, "reader gives " + (got ? Escaped(*got) : "nothing") +
                                ", the typed lines give " +
                                (expected ? Escaped(*expected) : "nothing"));
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Lines come from the keyboard, so they never hold a line end.
  for (std::size_t start = 0; start <= bytes.size();) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    torvelin::CheckNumberForms(bytes.substr(start, end - start));
    start = end + 1;
  }
  torvelin::KeyDecoder decoder;
  std::vector<std::string> keys = decoder.Feed(bytes);
  for (std::string& key : decoder.Timeout()) keys.push_back(key);
  keys.push_back("\r");
  torvelin::CheckReader(keys);
  return 0;
}
