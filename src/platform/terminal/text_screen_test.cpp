/*
 * Checks the screen model at its edges: the bottom rows, column 80, and clearing after a colour
 * change. Text and cursor moves go in, then row text, cursor position and attributes are read
 * back. Each screen starts fresh, so no state carries over.
 */
#include "platform/terminal/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace torvelin {
namespace {

TEST(TextScreen, LineEndOnRow24And25ScrollsRows1To24Only) {
  for (int row : {24, 25}) {
    TextScreen screen;
    screen.Locate(1, 1);
    screen.Write("top");
    screen.Locate(2, 1);
    screen.Write("second");
    screen.Locate(25, 1);
    screen.Write("footer");
    // Column 40 keeps the x clear of the six footer characters compared below.
    screen.Locate(row, 40);
    screen.Write("x");
    screen.LineEnd();
    EXPECT_EQ(screen.RowText(1).substr(0, 6), "second") << "line end on row " << row;
    EXPECT_EQ(screen.RowText(25).substr(0, 6), "footer");
    EXPECT_EQ(screen.CursorRow(), 24);
    EXPECT_EQ(screen.CursorColumn(), 1);
  }
}

TEST(TextScreen, TextWrapsAtColumn80And80CharactersThenLineEndLeaveNoEmptyRow) {
  TextScreen screen;
  screen.Locate(3, 75);
  // Columns 75 to 80 take a to f, so g wraps.
  screen.Write("abcdefgh");
  EXPECT_EQ(screen.RowText(3).substr(74), "abcdef");
  EXPECT_EQ(screen.RowText(4).substr(0, 2), "gh");

  screen.Locate(10, 1);
  screen.WriteLine(std::string(80, 'x'));
  EXPECT_EQ(screen.CursorRow(), 11);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TextScreen, ClearLeavesRow25AndUsesCurrentColours) {
  TextScreen screen;
  screen.Locate(25, 1);
  screen.Write("footer");
  screen.SetColours(15, 4);
  screen.Clear();
  EXPECT_EQ(screen.RowText(25).substr(0, 6), "footer");
  // 15 on 4 is 0x0F | 0x40.
  EXPECT_EQ(screen.At(1, 1).attribute, 0x4F);
  EXPECT_EQ(screen.At(25, 1).attribute, 0x07);
  EXPECT_EQ(ColourAttribute(31, 7), 0xFF);
}

}  // namespace
}  // namespace torvelin
