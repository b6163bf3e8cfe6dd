#pragma once
/// The character set the terminal writes and sends, as the user's locale names it: UTF-8 (also
/// for the C locale's plain ASCII, which has always been written as UTF-8), or an 8-bit set such
/// as Latin-1, where each character is one byte. In an 8-bit set a CP437 character goes out as
/// its own byte where the set has it, else as the terminal's line-drawing character (terminfo's
/// acsc) where it is one, else as a plain ASCII stand-in. Pure: the terminal reads the locale.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvelin {

class CharacterSet {
 public:
  /// UTF-8.
  CharacterSet() = default;
  /// An 8-bit set: `upper[b - 0x80]` is the character of byte b, nothing where the set has none;
  /// the bytes below 0x80 are ASCII. `acsc` holds terminfo's pairs of a VT100 line-drawing
  /// character and the terminal's own for it, shown between `enterAcs` and `exitAcs`.
  static CharacterSet EightBit(const std::array<std::optional<char32_t>, 128>& upper,
                               std::string_view acsc, const std::string& enterAcs,
                               const std::string& exitAcs);

  bool IsUtf8() const { return !eightBit_; }
  /// Appends the bytes that show CP437 character `code`.
  void AppendGlyph(std::string& out, std::uint8_t code) const;
  /// The CP437 code of a typed byte of 0x80 or more in an 8-bit set; nothing where the set has
  /// no character for it or CP437 lacks it.
  std::optional<std::uint8_t> Typed(std::uint8_t byte) const;

 private:
  bool eightBit_ = false;
  std::array<std::string, 256> glyphs_;                 // by CP437 code
  std::array<std::optional<std::uint8_t>, 128> typed_;  // by byte - 0x80
};

}  // namespace torvelin
