/*
 * Converts between CP437 bytes, Unicode code points and UTF-8 with two fixed tables and a strict
 * UTF-8 reader. The upper-half table serves both directions: it is indexed by code minus 128 one
 * way and searched the other way. The table for the low codes is used for screen glyphs alone, so
 * text conversion leaves control characters as they are. Whole strings go through the
 * single-character functions, and no state is kept between calls.
 */
#include "platform/terminal/cp437.h"

#include <array>

namespace torvelin {
namespace {

constexpr std::array<char32_t, 32> kLowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Entry i belongs to byte 128 + i, so the order is the mapping. The entries must stay distinct:
// the search returns the first match, and a repeated one would keep a byte from surviving the
// round trip.
constexpr std::array<char32_t, 128> kHighCodePoints = {
    // 0x80
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 0x90
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 0xA0
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 0xB0
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 0xC0
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 0xD0
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 0xF0
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0'};

}  // namespace

char32_t Cp437Glyph(std::uint8_t code) {
  if (code < 32) return kLowGlyphs[code];
  // Must come before the next test, which would return 127 itself, a control character without a
  // glyph.
  if (code == 127) return U'\u2302';
  if (code < 128) return code;
  return kHighCodePoints[code - 128];
}

std::optional<std::uint8_t> Cp437FromCodePoint(char32_t cp) {
  // Control characters pass through here, so this does not invert Cp437Glyph below 32: code 1
  // shows as U+263A, but U+263A finds no code.
  if (cp < 128) return static_cast<std::uint8_t>(cp);
  for (std::size_t i = 0; i < kHighCodePoints.size(); ++i) {
    if (kHighCodePoints[i] == cp) return static_cast<std::uint8_t>(128 + i);
  }
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

Utf8Char DecodeUtf8(std::string_view text, std::size_t at) {
  using Status = Utf8Char::Status;
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    return {Status::kValid, lead, 1};
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return {Status::kInvalid, 0, 1};  // a stray continuation byte or a lead byte never used
  }
  // The second byte alone shows an overlong form (E0, F0), a surrogate (ED) or a code point past
  // U+10FFFF (F4): such text is invalid at once, not incomplete until the next byte arrives.
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  // A bad second byte is noted rather than returned at once, so that the length still covers the
  // continuation bytes after it: E0 80 80 is passed over as one unit of three.
  bool valid = true;
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {valid ? Status::kIncomplete : Status::kInvalid, 0, k};
    auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return {Status::kInvalid, 0, k};  // resume at `next`
    if (k == 1 && (next < low || next > high)) valid = false;
    // Each continuation byte adds six bits: E2 96 91 goes from 0x2 to 0x96 to 0x2591.
    cp = (cp << 6) | (next & 0x3F);
  }
  if (!valid) return {Status::kInvalid, 0, length};
  return {Status::kValid, cp, length};
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    Utf8Char c = DecodeUtf8(utf8, i);
    bool valid = c.status == Utf8Char::Status::kValid;
    // Latin-1 bytes equal their code points, so a bad byte serves as one directly. Just that byte
    // is used up, whatever length the decoder reports, and the next is decoded afresh.
    char32_t cp = valid ? c.codePoint : static_cast<unsigned char>(utf8[i]);
    i += valid ? c.length : 1;
    if (auto code = Cp437FromCodePoint(cp)) out += static_cast<char>(*code);
  }
  return out;
}

std::string Utf8FromCp437(std::string_view cp437) {
  std::string out;
  for (char c : cp437) {
    // Where char is signed, 0x84 would be negative, pass the test below 128 and miss the table.
    auto code = static_cast<std::uint8_t>(c);
    AppendUtf8(out, code < 128 ? char32_t{code} : kHighCodePoints[code - 128]);
  }
  return out;
}

}  // namespace torvelin
