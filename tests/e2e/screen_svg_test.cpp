// The picture tool's drawing of a known screen: text, colours and blinking of a few cells.

#include "e2e/screen_svg.h"

#include <gtest/gtest.h>

#include <string>

namespace torvelin::e2e {
namespace {

TEST(ScreenSvgTest, DrawsTextRunsInTheirColoursWithBackgroundsAndBlinking) {
  VirtualTerminal screen;
  // Row 1: "AB" yellow on blue, then " C" light grey on black. Row 2: "Ä" blinking bright red.
  screen.Feed("\x1b[H\x1b[2J\x1b[93;44mAB\x1b[0m C\r\n\x1b[5;91m\xc3\x84\x1b[0m\x1b[?25l");
  const std::string svg = ScreenSvg(screen, "a <test>");

  EXPECT_NE(svg.find("<title>a &lt;test&gt;</title>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"18\" height=\"18\" fill=\"#0000AA\"/>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("fill=\"#FFFF55\" textLength=\"18\" lengthAdjust=\"spacingAndGlyphs\">AB<"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find("<text x=\"18\" y=\"14\" fill=\"#AAAAAA\" textLength=\"18\" "
                     "lengthAdjust=\"spacingAndGlyphs\"> C</text>"),
            std::string::npos)
      << svg;
  const std::size_t blinking = svg.find("fill=\"#FF5555\"");
  ASSERT_NE(blinking, std::string::npos) << svg;
  EXPECT_EQ(svg.compare(svg.find('>', blinking) + 1, 2, "\xc3\x84"), 0) << svg;
  EXPECT_NE(svg.find("<animate attributeName=\"visibility\"", blinking), std::string::npos);
  // The cursor is hidden, so nothing else blinks; the two runs are the only texts.
  EXPECT_EQ(svg.find("<animate", svg.find("</text>", blinking)), std::string::npos) << svg;
}

}  // namespace
}  // namespace torvelin::e2e
