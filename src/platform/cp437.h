#pragma once
/// Code page 437, the character set of every text the system keeps: screen cells, answers,
/// file contents and command lines. The host speaks UTF-8; these two conversions bridge them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvelin {

/// The Unicode code point that shows CP437 character `code` (the DOS screen glyphs, so the
/// control range 1 to 31 shows as its smileys, arrows and card suits; 0 shows as a blank).
char32_t Cp437Glyph(std::uint8_t code);

/// The CP437 code of a Unicode code point, or nothing when CP437 lacks it. Control characters
/// 0 to 31 and 127 map to themselves.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint);

/// Converts UTF-8 text (for instance a literal in the source) to CP437; characters that CP437
/// lacks are dropped.
std::string Cp437(std::string_view utf8);

/// Converts CP437 text to UTF-8 (glyphs of 1 to 31 stay control characters here, as in files).
std::string Utf8FromCp437(std::string_view cp437);

}  // namespace torvelin
