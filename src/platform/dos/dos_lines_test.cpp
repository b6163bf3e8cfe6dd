/*
 * Checks the splitting of file content into lines and ends, the joining that gives each line its
 * old end back, and the joining with CR LF throughout. The tables hold small contents with mixed
 * ends, missing last ends and character 26, and the last two tests also send split or joined text
 * through the opposite function.
 */
#include <gtest/gtest.h>

#include "platform/dos/dos_files.h"

namespace torvelin {
namespace {

using Lines = std::vector<std::string>;

TEST(DosLinesTest, SplitsByTheDosLineRulesAndLinuxLineEnds) {
  // Literals are broken after "\x1a" where a hex digit follows, because the escape would otherwise
  // take in that digit as well. The case with a NUL gives its length, since a plain literal would
  // stop at the NUL.
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
    Lines ends;
  } cases[] = {
      {"empty file", "", {}, {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, {"\r\n", "\r\n"}},
      {"lone CR", "a\rb\r", {"a", "b"}, {"\r", "\r"}},
      {"LF only", "a\nb\n", {"a", "b"}, {"\n", "\n"}},
      {"LF after CR LF is an empty line", "a\r\n\nb\r\n", {"a", "", "b"}, {"\r\n", "\n", "\r\n"}},
      {"mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}, {"\n", "\r\n", "\r", ""}},
      {"LF before CR", "a\n\r", {"a", ""}, {"\n", "\r"}},
      {"empty lines", "\r\n\r\r\n", {"", "", ""}, {"\r\n", "\r", "\r\n"}},
      {"last line without end", "a\r\nb", {"a", "b"}, {"\r\n", ""}},
      {"Ctrl-Z ends the file",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"},
       {"\r\n", ""}},
      {"Ctrl-Z after a line end", "a\r\n\x1a", {"a"}, {"\r\n"}},
      {"Ctrl-Z first",
       "\x1a"
       "a\r\n",
       {},
       {}},
      {"Ctrl-Z between CR and LF", "a\r\x1a\n", {"a"}, {"\r"}},
      {"NUL and high bytes are text",
       std::string("\0\x81\xE1\r\n", 5),
       {std::string("\0\x81\xE1", 3)},
       {"\r\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitDosLines(c.content), c.lines);
    LinesWithEnds split = SplitLinesWithEnds(c.content);
    EXPECT_EQ(split.lines, c.lines);
    EXPECT_EQ(split.ends, c.ends);
  }
}

// Splitting and joining gives the same content back except in two ways: a last line without an end
// gains one, and character 26 is lost with all that follows it. So "a\nb\x1a\r\n" becomes
// "a\nb\n", the second line taking the first one's LF.
TEST(DosLinesTest, WrittenBackEachLineKeepsItsEnd) {
  struct Case {
    const char* what;
    std::string content;
    std::string written;
  } cases[] = {
      {"CR LF", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"LF only", "a\nb\n", "a\nb\n"},
      {"mixed", "a\nb\r\nc\rd\n", "a\nb\r\nc\rd\n"},
      {"last line without end takes the first line's", "a\nb\r\nc", "a\nb\r\nc\n"},
      {"one line without end", "a", "a\r\n"},
      {"what follows Ctrl-Z is gone", "a\nb\x1a\r\n", "a\nb\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LinesWithEnds split = SplitLinesWithEnds(c.content);
    EXPECT_EQ(JoinLinesWithEnds(split.lines, split.ends), c.written);
  }
  // A line beyond the ends known gets the first line's end.
  EXPECT_EQ(JoinLinesWithEnds({"a", "b"}, {"\n"}), "a\nb\n");
  EXPECT_EQ(JoinLinesWithEnds({"a"}, {}), "a\r\n");
}

TEST(DosLinesTest, JoinsWithCrLfAfterEveryLineAndNoEndOfFile) {
  EXPECT_EQ(JoinDosLines({}), "");
  EXPECT_EQ(JoinDosLines({""}), "\r\n");
  EXPECT_EQ(JoinDosLines({"chatmacro0 \"a\"", "", "x"}), "chatmacro0 \"a\"\r\n\r\nx\r\n");
  Lines lines = {"a", "", "b c"};
  // The round trip holds because no line here contains CR, LF or character 26, which would split
  // or cut it.
  EXPECT_EQ(SplitDosLines(JoinDosLines(lines)), lines);
}

}  // namespace
}  // namespace torvelin
