#include "platform/terminal/terminal_render.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

/// Readable stand-ins for the terminal's control strings.
TerminalControls Controls() {
  TerminalControls controls;
  controls.moveTo = [](int row, int column) {
    return "<" + std::to_string(row) + "," + std::to_string(column) + ">";
  };
  controls.clear = "<clear>";
  controls.resetAttributes = "<0>";
  for (int i = 0; i < 16; ++i) controls.foreground[i] = "<f" + std::to_string(i) + ">";
  for (int i = 0; i < 8; ++i) controls.background[i] = "<b" + std::to_string(i) + ">";
  controls.bold = "<B>";
  controls.blink = "<K>";
  controls.hideCursor = "<hide>";
  controls.showCursor = "<show>";
  controls.blockCursor = "<block>";
  controls.underlineCursor = "<underline>";
  return controls;
}

class TerminalRender : public ::testing::Test {
 protected:
  /// Paints the model once, so that the tests see only the differences.
  void SetUp() override { RenderScreen(controls, shown, model); }
  std::string Render() { return RenderScreen(controls, shown, model); }

  TerminalControls controls = Controls();
  TerminalPicture shown;
  TextScreen model;
};

TEST(TerminalRenderFirst, PaintsEveryCellAsGlyphsAndThenTheCursor) {
  TerminalControls controls = Controls();
  TerminalPicture shown;
  TextScreen model;
  model.Locate(1, 1);
  model.Write("\x01\xc9\xc4");  // CP437 smiley, box corner, box line
  model.Locate(1, 1);
  std::string expected = "<1,1><0><f7><b0>\u263A\u2554\u2500" + std::string(77, ' ');
  for (int row = 2; row <= 25; ++row)
    expected += "<" + std::to_string(row) + ",1>" + std::string(80, ' ');
  EXPECT_EQ(RenderScreen(controls, shown, model), expected + "<1,1><show><underline>");
  EXPECT_EQ(RenderScreen(controls, shown, model), "") << "nothing changed, nothing sent";

  shown.Forget();  // after a resize: the cells again, the cursor as it was
  EXPECT_EQ(RenderScreen(controls, shown, model), expected + "<1,1>");
}

TEST_F(TerminalRender, SendsOnlyTheChangedCells) {
  model.SetColours(14, 1);
  model.Locate(3, 5);
  model.Write(Cp437("ä"));
  model.Locate(3, 8);
  model.Write("x");
  model.Locate(10, 1);
  EXPECT_EQ(Render(), "<3,5><f14><b1>\u00e4<3,8>x<10,1>");
}

TEST_F(TerminalRender, BrightAsBoldAndBlinkingResetOnlyWhenTheyChange) {
  controls.boldForBright = true;
  model.Locate(5, 1);
  model.SetColours(12, 0);
  model.Write("A");
  model.SetColours(28, 0);  // 12 blinking
  model.Write("B");
  model.SetColours(28, 3);
  model.Write("C");
  model.SetColours(4, 3);
  model.Write("D");
  EXPECT_EQ(Render(), "<5,1><0><B><f12><b0>A<0><B><K><f12><b0>B<b3>C<0><f4><b3>D");
}

TEST_F(TerminalRender, WithSixteenColoursBrightIsAColourNotBold) {
  model.Locate(5, 1);
  model.SetColours(9, 0);
  model.Write("A");
  model.SetColours(1, 0);
  model.Write("B");
  EXPECT_EQ(Render(), "<5,1><f9>A<f1>B");
}

TEST_F(TerminalRender, CursorVisibilityAndShape) {
  // As the terminal starts: the user's cursor, visible, in a shape of the user's own, which
  // may be a block. The underline replaces it at once, so that insert mode looks the same
  // before and after a block.
  shown.cursorVisible = true;
  shown.blockCursor.reset();
  EXPECT_EQ(Render(), "<underline>");
  model.SetCursor(true, 0, 7);
  EXPECT_EQ(Render(), "<block>");
  model.SetCursor(true, 6, 7);
  EXPECT_EQ(Render(), "<underline>");
  model.SetCursor(true, 6, 7);
  EXPECT_EQ(Render(), "");
  model.SetCursor(false, 6, 7);
  EXPECT_EQ(Render(), "<hide>");
  model.SetCursor(true, 6, 7);
  EXPECT_EQ(Render(), "<show><underline>") << "the shape follows the cursor as it appears";

  shown.Forget();  // a resize clears the screen, not the cursor
  const std::string repainted = Render();
  EXPECT_EQ(repainted.find("<show>"), std::string::npos) << repainted;
  EXPECT_EQ(repainted.find("<underline>"), std::string::npos) << repainted;

  // The Linux console: showing the cursor is its underline, and its block follows the show.
  controls.underlineCursor = controls.showCursor;
  model.SetCursor(false, 6, 7);
  Render();
  model.SetCursor(true, 6, 7);
  EXPECT_EQ(Render(), "<show>");
  model.SetCursor(false, 0, 7);
  Render();
  model.SetCursor(true, 0, 7);
  EXPECT_EQ(Render(), "<show><block>");
}

/// A scheme on a terminal without colours: the highlighted entry must stand out whatever its
/// colours are.
struct MonochromeCase {
  const char* name;
  int normalFg, normalBg, highlightFg, highlightBg;
};

void PrintTo(const MonochromeCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalRenderMonochrome : public ::testing::TestWithParam<MonochromeCase> {
 protected:
  TerminalRenderMonochrome() {
    controls.foreground = {};
    controls.background = {};
    controls.boldForBright = true;
    controls.reverse = "<R>";
    controls.reverseForHighlight = true;
  }
  TerminalControls controls = Controls();
};

TEST_P(TerminalRenderMonochrome, ShowsTheHighlightedEntryInReverseVideo) {
  const MonochromeCase& scheme = GetParam();
  TextScreen model;
  model.SetColours(scheme.normalFg, scheme.normalBg);
  model.Clear();
  model.ClearRow(25);
  model.Locate(5, 1);
  model.SetColours(scheme.highlightFg, scheme.highlightBg);
  model.Write("AB");
  model.SetColours(scheme.normalFg, scheme.normalBg);
  model.Write("C");
  TerminalPicture shown;
  const std::string out = RenderScreen(controls, shown, model);
  const std::string bold = scheme.highlightFg >= 8 ? "<B>" : "";
  EXPECT_NE(out.find("<0>" + bold + "<R>AB<0>"), std::string::npos) << out;
  EXPECT_EQ(out.find("<R>"), out.rfind("<R>")) << "only the highlight is reversed: " << out;

  // Rows 1 to 24 cleared in the highlight's colours (row 25 keeps the normal ones): those are
  // now the common colours, shown plain, and the unchanged row 25 is sent again reversed.
  model.SetColours(scheme.highlightFg, scheme.highlightBg);
  model.Clear();
  const std::string repainted = RenderScreen(controls, shown, model);
  const std::size_t row25 = repainted.find("<25,1>");
  ASSERT_NE(row25, std::string::npos) << repainted;
  EXPECT_GT(repainted.find("<R>"), row25) << repainted;
  EXPECT_NE(repainted.find("<R>", row25), std::string::npos) << repainted;
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, TerminalRenderMonochrome,
    ::testing::Values(MonochromeCase{"Shipped", 7, 0, 15, 4},
                      MonochromeCase{"DarkHighlightForeground", 7, 0, 1, 3},
                      MonochromeCase{"BlueBackgroundEverywhere", 14, 1, 15, 4},
                      MonochromeCase{"SameBackgroundOtherForeground", 7, 1, 2, 1}),
    [](const ::testing::TestParamInfo<MonochromeCase>& info) { return info.param.name; });

TEST_F(TerminalRender, AfterColumn80TheCursorIsPlacedAfresh) {
  model.Locate(4, 80);
  model.Write("yz");  // wraps to row 5
  EXPECT_EQ(Render(), "<4,80>y<5,1>z");
}

TEST_F(TerminalRender, BottomRightCellOnAScrollingTerminalIsInsertedFromTheLeft) {
  controls.lastCellScrolls = true;
  controls.insertBefore = "<ich>";
  model.Locate(25, 79);
  model.Write("XY");
  model.Locate(1, 1);
  EXPECT_EQ(Render(), "<25,79>Y<25,79><ich>X<1,1>");

  controls.insertBefore.clear();  // no way to insert: the cell is left alone
  model.Locate(25, 79);
  model.Write("PQ");
  model.Locate(1, 1);
  EXPECT_EQ(Render(), "<25,79>P<1,1>");
}

TEST_F(TerminalRender, AFewUnchangedCellsInTheCurrentColoursAreRewrittenRatherThanAddressed) {
  model.Locate(3, 5);
  model.Write("a");
  model.Locate(3, 8);
  model.Write("b");  // two blanks between: shorter than "<3,8>"
  model.Locate(3, 20);
  model.Write("c");  // eleven between: the address is shorter
  model.Locate(3, 21);
  EXPECT_EQ(Render(), "<3,5>a  b<3,20>c");
}

/// A terminal with back-colour erase and the three erase capabilities.
TerminalControls ErasingControls() {
  TerminalControls controls = Controls();
  controls.backColourErase = true;
  controls.eraseLine = "<el>";
  controls.eraseBelow = "<ed>";
  controls.eraseCells = [](int count) { return "<ech" + std::to_string(count) + ">"; };
  return controls;
}

TEST(TerminalRenderErasing, FirstPaintErasesRunsOfBlanksInTheirColours) {
  TerminalControls controls = ErasingControls();
  TerminalPicture shown;
  TextScreen model;
  model.Locate(1, 1);
  model.Write("Titel");
  model.SetColours(7, 1);
  model.Locate(2, 1);
  model.Write(std::string(80, ' '));  // a blue row
  model.SetColours(7, 0);
  model.Locate(3, 1);
  model.Write("A" + std::string(40, ' ') + "B");
  model.Locate(1, 1);
  EXPECT_EQ(RenderScreen(controls, shown, model),
            "<1,1><0><f7><b0>Titel<el><2,1><b1><el><3,1><b0>A<ech40><3,42>B<ed>"
            "<1,1><show><underline>");
  EXPECT_EQ(RenderScreen(controls, shown, model), "") << "the erased cells count as shown";
}

TEST(TerminalRenderErasing, ChoosesTheShortestWayForEachChange) {
  struct Case {
    const char* name;
    int row, column;
    std::string text;  // written over the painted screen at row, column
    std::string expected;
  };
  // The screen painted first: a text on rows 5 to 9 of 60 "x" each.
  const Case cases[] = {
      {"row cleared to its end", 5, 3, std::string(58, ' '), "<5,3><el>"},
      {"short run written", 5, 59, "  ", "<5,59>  "},
      {"run inside a row", 6, 2, std::string(30, ' '), "<6,2><ech30>"},
      {"rows below unchanged keep their rows", 9, 1, std::string(60, ' '), "<9,1><el>"},
  };
  for (const Case& c : cases) {
    TerminalControls controls = ErasingControls();
    TerminalPicture shown;
    TextScreen model;
    for (int row = 5; row <= 9; ++row) {
      model.Locate(row, 1);
      model.Write(std::string(60, 'x'));
    }
    model.Locate(1, 1);
    RenderScreen(controls, shown, model);
    model.Locate(c.row, c.column);
    model.Write(c.text);
    model.Locate(1, 1);
    EXPECT_EQ(RenderScreen(controls, shown, model), c.expected + "<1,1>") << c.name;
  }
}

TEST(TerminalRenderErasing, EraseBelowOnlyWhereLaterRowsChange) {
  TerminalControls controls = ErasingControls();
  TerminalPicture shown;
  TextScreen model;
  for (int row = 10; row <= 12; ++row) {
    model.Locate(row, 1);
    model.Write("Zeile");
  }
  model.Locate(1, 1);
  RenderScreen(controls, shown, model);
  model.Clear();
  EXPECT_EQ(RenderScreen(controls, shown, model), "<10,1><ed><1,1>");
}

TEST(TerminalRenderErasing, WithoutBackColourEraseBlanksAreWritten) {
  TerminalControls controls = ErasingControls();
  controls.backColourErase = false;  // an erase would show the terminal's own background
  TerminalPicture shown;
  TextScreen model;
  model.Locate(1, 1);
  RenderScreen(controls, shown, model);
  model.Locate(7, 1);
  model.Write("abc");
  model.Locate(1, 1);
  RenderScreen(controls, shown, model);
  model.Locate(7, 1);
  model.Write("   ");
  model.Locate(1, 1);
  EXPECT_EQ(RenderScreen(controls, shown, model), "<7,1>   <1,1>");
}

TEST(TerminalRenderErasing, BottomRowOfAScrollingTerminalIsErasedWithoutInserting) {
  TerminalControls controls = ErasingControls();
  controls.lastCellScrolls = true;
  controls.insertBefore = "<ich>";
  TerminalPicture shown;
  TextScreen model;
  model.Locate(25, 70);
  model.Write(std::string(11, 'z'));
  model.Locate(1, 1);
  RenderScreen(controls, shown, model);
  model.Locate(25, 70);
  model.Write(std::string(10, ' '));
  model.Locate(25, 80);
  model.Write(" ");
  model.Locate(1, 1);
  EXPECT_EQ(RenderScreen(controls, shown, model), "<25,70><el><1,1>");
}

TEST_F(TerminalRender, TooSmallTerminalShowsOnlyTheNoteUntilTheModelFitsAgain) {
  const std::string note =
      "<0><clear><1,1>Das Terminal ist zu klein: n\u00f6tig sind 80 x 25 Zeichen.<hide>";
  EXPECT_EQ(RenderForSize(controls, shown, model, 79, 25), note);
  model.Locate(12, 40);
  model.Write("x");  // the program goes on drawing meanwhile
  EXPECT_EQ(RenderForSize(controls, shown, model, 70, 20), "") << "the note is sent once";
  EXPECT_EQ(RenderForSize(controls, shown, model, 80, 24), "");

  shown.Forget();  // resized again while still too small: the terminal was cleared
  EXPECT_EQ(RenderForSize(controls, shown, model, 60, 15), note);

  TerminalPicture fresh;
  std::string whole = "<0><clear>" + RenderScreen(controls, fresh, model);
  EXPECT_EQ(RenderForSize(controls, shown, model, 80, 25), whole) << "the whole model returns";
  EXPECT_EQ(RenderForSize(controls, shown, model, 120, 40), "");
  model.Write("y");
  EXPECT_EQ(RenderForSize(controls, shown, model, 120, 40), "y");
}

}  // namespace
}  // namespace torvelin
