#include "platform/terminal/character_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace torvelin {
namespace {

/// Latin-1: every byte from 0xA0 on is the code point of its value; 0x80 to 0x9F are controls.
std::array<std::optional<char32_t>, 128> Latin1() {
  std::array<std::optional<char32_t>, 128> upper;
  for (int byte = 0x80; byte < 0x100; ++byte) upper[byte - 0x80] = static_cast<char32_t>(byte);
  return upper;
}

// xterm's acsc entry, in part, and its enter and exit of the line-drawing set.
constexpr char kAcsc[] = "``aaffggjjkkllmmnnooqqssttuuvvwwxx~~";
const std::string kEnter = "\x1b(0";
const std::string kExit = "\x1b(B";

std::string Shown(const CharacterSet& set, std::uint8_t code) {
  std::string out;
  set.AppendGlyph(out, code);
  return out;
}

TEST(CharacterSet, ACharacterGoesOutAsItsOwnByteElseAsLineDrawingElseAsAStandIn) {
  const CharacterSet latin1 = CharacterSet::EightBit(Latin1(), kAcsc, kEnter, kExit);
  const CharacterSet bare = CharacterSet::EightBit(Latin1(), "", "", "");
  const CharacterSet utf8;
  const struct {
    const char* what;
    std::uint8_t code;  // CP437
    std::string latin1, bare, utf8;
  } cases[] = {
      {"ASCII", 'A', "A", "A", "A"},
      {"an umlaut", 0x84, "\xe4", "\xe4", "\xc3\xa4"},
      {"sharp s", 0xE1, "\xdf", "\xdf", "\xc3\x9f"},
      {"a single line", 0xC4, kEnter + "q" + kExit, "-", "\xe2\x94\x80"},
      {"a double corner", 0xC9, kEnter + "l" + kExit, "+", "\xe2\x95\x94"},
      {"a shade", 0xB1, kEnter + "a" + kExit, "#", "\xe2\x96\x92"},
      {"a letter the set lacks", 0xE0, "?", "?", "\xce\xb1"},
      {"the zero cell", 0x00, " ", " ", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Shown(latin1, c.code), c.latin1);
    EXPECT_EQ(Shown(bare, c.code), c.bare);
    EXPECT_EQ(Shown(utf8, c.code), c.utf8);
  }
}

// Typed in an 8-bit set, a byte is the character it is there: an umlaut is its CP437 code, a
// control byte of the set and a character CP437 lacks give nothing; UTF-8 is read as before.
TEST(CharacterSet, TypedBytesAreReadInTheSet) {
  KeyDecoder latin1;
  latin1.ReadIn(CharacterSet::EightBit(Latin1(), "", "", ""));
  EXPECT_EQ(latin1.Feed("\xe4\xd6\xdf\x85\xbe!"),
            (std::vector<std::string>{"\x84", "\x99", "\xe1", "!"}));
  EXPECT_FALSE(latin1.Pending());
  // Alt with an umlaut: no DOS key, and nothing held back.
  EXPECT_EQ(latin1.Feed("\x1b\xe4x"), (std::vector<std::string>{"x"}));
  KeyDecoder utf8;
  EXPECT_EQ(utf8.Feed("\xc3\xa4"), (std::vector<std::string>{"\x84"}));
}

}  // namespace
}  // namespace torvelin
