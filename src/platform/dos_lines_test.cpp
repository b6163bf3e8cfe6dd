/*
 * Pins down the line rules with a table of contents and expected lines, then checks the joined
 * form and that splitting it restores the lines.
 */
#include <gtest/gtest.h>

#include "platform/dos_files.h"

namespace torvelin {
namespace {

using Lines = std::vector<std::string>;

TEST(DosLinesTest, SplitsByTheDosLineRules) {
  // Literals are broken after \x1a where a letter such as "c" follows, since it would be read as
  // another hex digit of the escape.
  struct Case {
    const char* what;
    std::string content;
    Lines lines;
  } cases[] = {
      {"empty file", "", {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"lone CR", "a\rb\r", {"a", "b"}},
      {"one LF after CR only", "a\r\n\nb\r\n", {"a", "\nb"}},
      {"lone LF is text", "a\nb\r\n", {"a\nb"}},
      {"LF before CR", "a\n\r", {"a\n"}},
      {"empty lines", "\r\n\r\r\n", {"", "", ""}},
      {"last line without end", "a\r\nb", {"a", "b"}},
      {"Ctrl-Z ends the file",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},
      {"Ctrl-Z after a line end", "a\r\n\x1a", {"a"}},
      {"Ctrl-Z first",
       "\x1a"
       "a\r\n",
       {}},
      {"Ctrl-Z between CR and LF", "a\r\x1a\n", {"a"}},
      {"NUL and high bytes are text",
       std::string("\0\x81\xE1\r\n", 5),
       {std::string("\0\x81\xE1", 3)}},
  };
  // The row's description is printed on failure, as all rows share this check.
  for (const auto& c : cases) EXPECT_EQ(SplitDosLines(c.content), c.lines) << c.what;
}

TEST(DosLinesTest, JoinsWithCrLfAfterEveryLineAndNoEndOfFile) {
  EXPECT_EQ(JoinDosLines({}), "");
  EXPECT_EQ(JoinDosLines({""}), "\r\n");
  EXPECT_EQ(JoinDosLines({"chatmacro0 \"a\"", "", "x"}), "chatmacro0 \"a\"\r\n\r\nx\r\n");
  Lines lines = {"a", "", "b c"};
  // The round trip holds because no line here contains a CR or Ctrl-Z.
  EXPECT_EQ(SplitDosLines(JoinDosLines(lines)), lines);
}

}  // namespace
}  // namespace torvelin
