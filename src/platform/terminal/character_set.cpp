/*
 * Translates between CP437 codes and the bytes of the terminal. For an 8-bit set, EightBit works
 * out both directions once, so that AppendGlyph and Typed are plain table lookups afterwards. A
 * default-constructed set leaves the tables empty, and AppendGlyph encodes each glyph as UTF-8
 * when asked.
 */
#include "platform/terminal/character_set.h"

#include <initializer_list>

#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

/// A VT100 line-drawing character, the CP437 glyphs it stands for (double lines as single
/// ones, every shade as the checkerboard) and a plain ASCII stand-in for a terminal without it.
struct LineDrawing {
  char vt100;
  char ascii;
  std::initializer_list<char32_t> glyphs;
};

// Each glyph belongs to one row only, so the order of the rows does not affect the result.
const LineDrawing kLineDrawing[] = {
    {'q', '-', {U'\u2500', U'\u2550'}},
    {'x', '|', {U'\u2502', U'\u2551'}},
    {'l', '+', {U'\u250C', U'\u2552', U'\u2553', U'\u2554'}},
    {'k', '+', {U'\u2510', U'\u2555', U'\u2556', U'\u2557'}},
    {'m', '+', {U'\u2514', U'\u2558', U'\u2559', U'\u255A'}},
    {'j', '+', {U'\u2518', U'\u255B', U'\u255C', U'\u255D'}},
    {'t', '+', {U'\u251C', U'\u255E', U'\u255F', U'\u2560'}},
    {'u', '+', {U'\u2524', U'\u2561', U'\u2562', U'\u2563'}},
    {'w', '+', {U'\u252C', U'\u2564', U'\u2565', U'\u2566'}},
    {'v', '+', {U'\u2534', U'\u2567', U'\u2568', U'\u2569'}},
    {'n', '+', {U'\u253C', U'\u256A', U'\u256B', U'\u256C'}},
    {'a', '#', {U'\u2591', U'\u2592', U'\u2593'}},
    {'0', '#', {U'\u2588', U'\u2580', U'\u2584', U'\u258C', U'\u2590', U'\u25A0'}},
    {'~', 'o', {U'\u2219'}},
    {'y', '<', {U'\u2264'}},
    {'z', '>', {U'\u2265'}},
    {'{', '*', {U'\u03C0'}},
    {'-', '^', {U'\u2191'}},
    {'.', 'v', {U'\u2193'}},
    {',', '<', {U'\u2190'}},
    {'+', '>', {U'\u2192'}},
    {'`', '+', {U'\u2666'}},
};

/// The terminal's character for VT100 line-drawing character `vt100`, from acsc's pairs.
std::optional<char> AcsCharacter(std::string_view acsc, char vt100) {
  // Steps by pairs, so an own character is never taken for a key; an odd last character is
  // ignored.
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == vt100) return acsc[i + 1];
  }
  return std::nullopt;
}

}  // namespace

CharacterSet CharacterSet::EightBit(const std::array<std::optional<char32_t>, 128>& upper,
                                    std::string_view acsc, const std::string& enterAcs,
                                    const std::string& exitAcs) {
  CharacterSet set;
  set.eightBit_ = true;
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = code == 0 ? U' ' : Cp437Glyph(static_cast<std::uint8_t>(code));
    std::string& out = set.glyphs_[static_cast<std::size_t>(code)];
    if (glyph >= 0x20 && glyph < 0x7F) {
      out = std::string(1, static_cast<char>(glyph));
      continue;
    }
    // Output skips 0x80 to 0x9F, which are control codes in the ISO 8859 sets. In Latin-1, CP437
    // code 0x82 (U+00E9) finds byte 0xE9 at upper[0x69].
    for (int byte = 0xA0; byte < 0x100 && out.empty(); ++byte) {
      if (upper[static_cast<std::size_t>(byte - 0x80)] == glyph) {
        out = std::string(1, static_cast<char>(byte));
      }
    }
    for (const LineDrawing& line : kLineDrawing) {
      if (!out.empty()) break;
      for (char32_t drawn : line.glyphs) {
        if (drawn != glyph) continue;
        const std::optional<char> own = AcsCharacter(acsc, line.vt100);
        // With acsc "qD", U+2550 becomes enterAcs, 'D', exitAcs; without a pair for 'q' or without
        // enterAcs it becomes "-".
        out = own && !enterAcs.empty() ? enterAcs + *own + exitAcs : std::string(1, line.ascii);
        break;
      }
    }
    // Guarantees that every code shows something, so columns stay aligned.
    if (out.empty()) out = "?";
  }
  for (std::size_t byte = 0; byte < upper.size(); ++byte) {
    // Covers all 128 upper bytes, including those the output search skips.
    if (upper[byte]) set.typed_[byte] = Cp437FromCodePoint(*upper[byte]);
  }
  return set;
}

void CharacterSet::AppendGlyph(std::string& out, std::uint8_t code) const {
  if (!eightBit_) {
    AppendUtf8(out, Cp437Glyph(code));
    return;
  }
  out += glyphs_[code];
}

std::optional<std::uint8_t> CharacterSet::Typed(std::uint8_t byte) const {
  // The range check must come before the subtraction, which would otherwise give a negative index.
  if (!eightBit_ || byte < 0x80) return std::nullopt;
  return typed_[byte - 0x80];
}

}  // namespace torvelin
