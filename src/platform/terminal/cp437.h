#pragma once
/// Code page 437, the character set of every text the system keeps: screen cells, answers,
/// file contents and command lines. The host speaks UTF-8; these conversions bridge them.

#include <cstddef>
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

/// Appends the UTF-8 form of `codePoint`.
void AppendUtf8(std::string& out, char32_t codePoint);

/// One character read from UTF-8 text.
struct Utf8Char {
  enum class Status { kValid, kInvalid, kIncomplete };
  Status status;
  char32_t codePoint;  // of a valid character, else 0
  /// Valid: the character's bytes. Invalid: the bytes to pass over (up to the byte that broke
  /// the sequence, or the whole of an overlong or out-of-range one). Incomplete: the bytes left.
  std::size_t length;
};

/// Reads the character that starts at `text[at]` (`at` < `text.size()`). Overlong forms,
/// surrogates and code points past U+10FFFF are invalid, as soon as their second byte shows it;
/// text that ends inside a character that could still become valid is incomplete.
Utf8Char DecodeUtf8(std::string_view text, std::size_t at);

/// Converts UTF-8 text (for instance a literal in the source) to CP437; characters that CP437
/// lacks are dropped. A byte that is not part of valid UTF-8 is read as Latin-1, so neither it
/// nor the bytes after it are lost.
std::string Cp437(std::string_view utf8);

/// Converts CP437 text to UTF-8 (glyphs of 1 to 31 stay control characters here, as in files).
std::string Utf8FromCp437(std::string_view cp437);

}  // namespace torvelin
