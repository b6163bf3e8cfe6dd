/*
 * Checks the UTF-8 encoder, the decoder and the CP437 string conversions against literal bytes.
 * The first two tests walk tables of cases, and the other three convert whole strings. The last
 * one also runs both directions against each other over the full byte range.
 */
#include "platform/terminal/cp437.h"

#include <gtest/gtest.h>

namespace torvelin {
namespace {

using Status = Utf8Char::Status;

TEST(Utf8, AppendsOneToFourBytes) {
  struct Case {
    char32_t codePoint;
    std::string utf8;
  } cases[] = {
      {U'A', "A"},
      {U'\u00E4', "\xC3\xA4"},
      {U'\u2591', "\xE2\x96\x91"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) {
    // The leading character shows that the function appends and does not overwrite.
    std::string out = "<";
    AppendUtf8(out, c.codePoint);
    EXPECT_EQ(out, "<" + c.utf8) << static_cast<unsigned>(c.codePoint);
  }
}

// Rows with a nonzero `at` also show that the length counts from there and not from the start of
// the text.
TEST(Utf8, DecodesOneCharacterAndTellsHowFarToGo) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t at;
    Status status;
    char32_t codePoint;
    std::size_t length;
  } cases[] = {
      {"ASCII", "xA", 1, Status::kValid, U'A', 1},
      {"two bytes", "\xC3\xA4z", 0, Status::kValid, U'\u00E4', 2},
      {"three bytes", "a\xE2\x96\x91", 1, Status::kValid, U'\u2591', 3},
      {"four bytes", "\xF4\x8F\xBF\xBF", 0, Status::kValid, U'\U0010FFFF', 4},
      {"ends inside", "a\xE2\x96", 1, Status::kIncomplete, 0, 2},
      {"ends after a lead byte", "\xF0", 0, Status::kIncomplete, 0, 1},
      {"stray continuation byte", "\xA4x", 0, Status::kInvalid, 0, 1},
      {"lead of an overlong pair", "\xC1\x81", 0, Status::kInvalid, 0, 1},
      {"lead byte never used", "\xF5\x80\x80\x80", 0, Status::kInvalid, 0, 1},
      {"broken after the lead", "\xE2x", 0, Status::kInvalid, 0, 1},
      {"broken after two bytes", "\xE2\x96x", 0, Status::kInvalid, 0, 2},
      {"overlong three bytes", "\xE0\x80\x80", 0, Status::kInvalid, 0, 3},
      {"surrogate", "\xED\xA0\x80", 0, Status::kInvalid, 0, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, Status::kInvalid, 0, 4},
      // The second byte already rules these out: no later byte can make them valid.
      {"overlong three bytes, cut", "\xE0\x80", 0, Status::kInvalid, 0, 2},
      {"overlong four bytes, cut", "\xF0\x8F\xBF", 0, Status::kInvalid, 0, 3},
      {"surrogate, cut", "\xED\xA0", 0, Status::kInvalid, 0, 2},
      {"past U+10FFFF, cut", "\xF4\x90", 0, Status::kInvalid, 0, 2},
      {"smallest three bytes, cut", "\xE0\xA0", 0, Status::kIncomplete, 0, 2},
      {"last before the surrogates, cut", "\xED\x9F", 0, Status::kIncomplete, 0, 2},
      {"largest four bytes, cut", "\xF4\x8F\xBF", 0, Status::kIncomplete, 0, 3},
  };
  for (const auto& c : cases) {
    // Names the row in a failure message, since the rows share the same three expectations.
    SCOPED_TRACE(c.what);
    Utf8Char got = DecodeUtf8(c.text, c.at);
    EXPECT_EQ(got.status, c.status);
    EXPECT_EQ(got.codePoint, c.codePoint);
    EXPECT_EQ(got.length, c.length);
  }
}

TEST(Cp437, ConvertsUtf8AndDropsWhatCp437Lacks) {
  // The euro sign is dropped, but the space before it stays. The expected literal is split because
  // the b after \x9A would be read as another hex digit.
  EXPECT_EQ(Cp437("Überlauf ä ░ €!"),
            "\x9A"
            "berlauf \x84 \xB0 !");
}

// Ill-formed input (a command line from a Latin-1 host, say) keeps every byte after the fault.
TEST(Cp437, ABrokenByteIsReadAsLatin1) {
  EXPECT_EQ(Cp437("\xE9 -warp 1"), "\x82 -warp 1");
  EXPECT_EQ(Cp437("x\xA2y"), "x\x9By");
  // C4 wants a continuation byte and meets r, so it is read as U+00C4, which is 8E. The final C3
  // is cut short and becomes U+00C3, which CP437 lacks, so it is dropped.
  EXPECT_EQ(Cp437("\xC4rger\xC3"), "\x8Erger");
}

TEST(Cp437, EveryCodeComesBackFromItsUtf8Form) {
  std::string all;
  // The counter is an int because an 8-bit one could never reach 256. Code 0 is included, so the
  // conversions must go by length and not stop at a null byte.
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  EXPECT_EQ(Cp437(Utf8FromCp437(all)), all);
  // Byte 01 stays a control character here and does not become its smiley glyph.
  EXPECT_EQ(Utf8FromCp437("\x84\xB0\x01"), "\xC3\xA4\xE2\x96\x91\x01");
}

}  // namespace
}  // namespace torvelin
