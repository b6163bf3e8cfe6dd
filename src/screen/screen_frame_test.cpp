/*
 * Draws the standard screen on a fixture's program and compares the cells, cursor and question row
 * with what each footer calls for. The footers and the title line are also checked as plain
 * strings, because their lengths decide whether they fit on an 80-column row. The last test clears
 * the screen after the frame to see what remains.
 */
#include "screen/screen_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"
#include "platform/terminal/cp437.h"
#include "version.h"

namespace torvelin {
namespace {

using testing::ProgramFixture;

TEST(ScreenFrame, FootersAreEightyCp437Characters) {
  EXPECT_EQ(kQuestionFooter,
            std::string(26, ' ') + "RETURN = Erstes in der Klammer" + std::string(24, ' '));
  for (const std::string* footer : {&kQuestionFooter, &kChatMacroFooter, &kColourFooter}) {
    // The size counts bytes, so an umlaut left as two UTF-8 bytes would make a footer longer than
    // 80.
    EXPECT_EQ(footer->size(), 80u) << *footer;
  }
  // A hex escape runs on while hex digits follow; the "s" after \x94 ends it.
  EXPECT_EQ(kChatMacroFooter.substr(0, 19), "ENTF= Macro l\x94schen");
  EXPECT_EQ(kColourFooter.substr(9, 10), "Best\x84tigen");
}

TEST(ScreenFrame, TitleLineNamesProgramAndVersionOnOneRow) {
  ProgramFixture fixture;
  fixture.program.VersionText = "V" TORVELIN_VERSION;
  std::string title = fixture.program.TitleLine();
  const std::string named = "         TORVELIN V" TORVELIN_VERSION;
  EXPECT_EQ(title.substr(0, named.size()), named);
  EXPECT_LE(title.size(), 80u);
}

TEST(ScreenFrame, DrawnInDosColoursLeavesEveryCellInNormalColours) {
  struct Case {
    Footer footer;
    const std::string* text;
    int cursorRow;
    int questionRow;  // 9 before the frame
  };
  // The colour footer ends the frame right after the title, so the cursor stays on row 2 and the
  // question row keeps its 9.
  const std::vector<Case> cases = {
      {Footer::Question, &kQuestionFooter, 3, 3},
      {Footer::ChatMacro, &kChatMacroFooter, 3, 3},
      {Footer::Colour, &kColourFooter, 2, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.text);
    ProgramFixture fixture;
    Program& program = fixture.program;
    program.VersionText = "V" TORVELIN_VERSION;
    program.Colours.NormalFg = 14;
    program.Colours.NormalBg = 1;
    program.Colours.DosFg = 7;
    program.Colours.DosBg = 0;
    program.QuestionRow = 9;
    program.Screen.SetColours(program.Colours.DosFg, program.Colours.DosBg);
    // Each cell gets an "x" in the DOS colours, so one that the frame misses shows by its
    // character or its colour.
    for (int row = 1; row <= 25; ++row) {
      program.Screen.Locate(row, 1);
      program.Screen.Write(std::string(80, 'x'));
    }
    program.Screen.Locate(12, 30);

    program.ScreenFrame(c.footer);

    const std::uint8_t normal = ColourAttribute(14, 1);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        ASSERT_EQ(program.Screen.At(row, column).attribute, normal) << row << "," << column;
      }
    }
    std::string title = program.TitleLine();
    EXPECT_EQ(program.Screen.RowText(1), title + std::string(80 - title.size(), ' '));
    for (int row = 2; row <= 24; ++row)
      EXPECT_EQ(program.Screen.RowText(row), std::string(80, ' '));
    EXPECT_EQ(program.Screen.RowText(25), *c.text);
    EXPECT_EQ(program.Screen.CursorRow(), c.cursorRow);
    EXPECT_EQ(program.Screen.CursorColumn(), 1);
    EXPECT_EQ(program.QuestionRow, c.questionRow);
    EXPECT_EQ(program.Screen.Foreground(), 14);
    EXPECT_EQ(program.Screen.Background(), 1);
  }
}

// Text on row 10 must go while row 25 stays, so Clear has to spare the footer row.
TEST(ScreenFrame, ClearingAfterwardsLeavesTheFooterStanding) {
  ProgramFixture fixture;
  fixture.program.ScreenFrame(Footer::Question);
  fixture.program.Screen.Locate(10, 1);
  fixture.program.Screen.Write("Frage");
  fixture.program.Screen.Clear();
  EXPECT_EQ(fixture.program.Screen.RowText(10), std::string(80, ' '));
  EXPECT_EQ(fixture.program.Screen.RowText(25), kQuestionFooter);
}

}  // namespace
}  // namespace torvelin
