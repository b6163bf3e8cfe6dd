// CP437 and UTF-8 texts through the conversions between them.
//
// Properties: CP437 text reaches UTF-8 as valid UTF-8 and comes back unchanged; valid UTF-8
// made of characters CP437 has comes back unchanged, and one that CP437 lacks is dropped alone;
// the UTF-8 reader agrees with the well-formed byte sequences of UTF-8 on which characters are
// valid and on when a text ends inside a character that could still become valid.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/terminal/cp437.h"
#include "property.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;
using Status = Utf8Char::Status;

// The reading of the character at `text[at]` by the table of well-formed UTF-8 sequences: the
// allowed range of each byte after the lead depends on the lead (this rules out overlong forms,
// surrogates and code points past U+10FFFF as soon as the byte that makes them is seen).
Utf8Char ReferenceRead(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {Status::kValid, lead, 1};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {Status::kInvalid, 0, 1};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (at + k >= text.size()) return {Status::kIncomplete, 0, k};
    const auto next = static_cast<unsigned char>(text[at + k]);
    if (next < low || next > high) return {Status::kInvalid, 0, k};
    low = 0x80;
    high = 0xBF;
    cp = (cp << 6) | (next & 0x3F);
  }
  return {Status::kValid, cp, length};
}

void CheckReader(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char got = DecodeUtf8(text, at);
    const Utf8Char want = ReferenceRead(text, at);
    const std::string where = Escaped(text.substr(at, 4)) + " at " + std::to_string(at);
    PROPERTY(got.status == want.status,
             "status " + std::to_string(static_cast<int>(got.status)) + " instead of " +
                 std::to_string(static_cast<int>(want.status)) + " for " + where);
    PROPERTY(got.length >= 1 && got.length <= 4 && at + got.length <= text.size() + 1,
             "length " + std::to_string(got.length) + " for " + where);
    if (want.status == Status::kValid) {
      PROPERTY(got.codePoint == want.codePoint && got.length == want.length,
               "code point " + std::to_string(got.codePoint) + " for " + where);
    }
    if (want.status == Status::kIncomplete) {
      PROPERTY(got.length == text.size() - at, "incomplete length for " + where);
      break;
    }
    at += got.length;
  }
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = ReferenceRead(text, at);
    if (c.status != Status::kValid) return false;
    at += c.length;
  }
  return true;
}

void CheckConversions(std::string_view bytes) {
  const std::string utf8 = Utf8FromCp437(bytes);
  PROPERTY(IsValidUtf8(utf8), "CP437 " + Escaped(bytes) + " gives " + Escaped(utf8));
  PROPERTY(Cp437(utf8) == bytes,
           "CP437 " + Escaped(bytes) + " comes back as " + Escaped(Cp437(utf8)));

  if (!IsValidUtf8(bytes)) return;
  std::string kept;  // the UTF-8 of the characters that CP437 has
  std::size_t count = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Char c = ReferenceRead(bytes, at);
    if (Cp437FromCodePoint(c.codePoint)) {
      kept.append(bytes.substr(at, c.length));
      ++count;
    }
    at += c.length;
  }
  const std::string cp437 = Cp437(bytes);
  PROPERTY(cp437.size() == count, "UTF-8 " + Escaped(bytes) + " gives " + Escaped(cp437));
  PROPERTY(Utf8FromCp437(cp437) == kept,
           "UTF-8 " + Escaped(bytes) + " comes back as " + Escaped(Utf8FromCp437(cp437)));
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  torvelin::CheckReader(bytes);
  torvelin::CheckConversions(bytes);
  return 0;
}
