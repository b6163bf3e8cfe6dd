/*
 * Turns a terminal screen into one SVG string by walking its rows from top to bottom. Each row is
 * split into one string per column, then scanned twice: once for background runs, which go
 * straight into the picture, and once for foreground runs, which are held back in a second string.
 * That string is appended after the last row, and the cursor follows it. Rows and columns count
 * from 1 as in the terminal, so pixel positions and cell indexes subtract 1.
 */
#include "e2e/screen_svg.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

namespace torvelin::e2e {
namespace {

// One cell in pixels: a 16 px monospace font keeps 80 columns at 768 px.
constexpr int kCellWidth = 9;
constexpr int kCellHeight = 18;
// SVG places text by its baseline, so this is the distance from a cell's top edge down to it; row
// 1 gets y 14.
constexpr int kBaseline = 14;

// Indexed by PC colour number: 1 is blue, 2 green, 4 red, and adding 8 gives the bright variant.
constexpr std::array<const char*, 16> kVgaPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

/// The cells of a UTF-8 row, one character each (the screen holds no wide characters).
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(row[i]);
    // The lead byte alone tells the length: 0xC3, which starts "Ä", gives 2.
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    cells.push_back(row.substr(i, length));
    i += length;
  }
  // Guarantees an entry for every column, so the indexing in ScreenSvg stays in range even for a
  // short row.
  cells.resize(VirtualTerminal::kColumns, " ");
  return cells;
}

// Quotes stay as they are, so the result suits element content but not attribute values.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string Number(int value) {
  return std::to_string(value);
}

// Maps a number outside 0 to 15 to `fallback`, which keeps the lookup in SvgColour from throwing.
int Known(int colour, int fallback) {
  return colour >= 0 && colour < 16 ? colour : fallback;
}

}  // namespace

std::string SvgColour(int colour) {
  return kVgaPalette.at(static_cast<std::size_t>(colour));
}

std::string ScreenSvg(const VirtualTerminal& screen, const std::string& title) {
  const int width = VirtualTerminal::kColumns * kCellWidth;
  const int height = VirtualTerminal::kRows * kCellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" xml:space=\"preserve\" width=\"" +
                    Number(width) + "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " +
                    Number(width) + " " + Number(height) + "\">\n<title>" + Escaped(title) +
                    "</title>\n";
  svg +=
      "<style>text{font-family:'DejaVu Sans Mono','Liberation Mono',Consolas,monospace;"
      "font-size:15px;white-space:pre}</style>\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";

  // SVG paints in document order, so texts kept until all backgrounds are written cannot be
  // covered by a neighbouring row's rectangle.
  std::string texts;
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
    const std::vector<std::string> cells = Cells(screen.RowText(row));
    const int y = (row - 1) * kCellHeight;
    // Backgrounds: one rectangle per run of one colour, black being the picture's own.
    for (int column = 1; column <= VirtualTerminal::kColumns;) {
      const int bg = Known(screen.Colours(row, column).bg, 0);
      int end = column;
      while (end < VirtualTerminal::kColumns && Known(screen.Colours(row, end + 1).bg, 0) == bg) {
        ++end;
      }
      if (bg != 0) {
        svg += "<rect x=\"" + Number((column - 1) * kCellWidth) + "\" y=\"" + Number(y) +
               "\" width=\"" + Number((end - column + 1) * kCellWidth) + "\" height=\"" +
               Number(kCellHeight) + "\" fill=\"" + SvgColour(bg) + "\"/>\n";
      }
      column = end + 1;
    }
    // Foregrounds: one text per run of equal colour and blinking; blank runs draw nothing.
    for (int column = 1; column <= VirtualTerminal::kColumns;) {
      const CellColours first = screen.Colours(row, column);
      const int fg = Known(first.fg, 7);
      int end = column;
      // Colours are compared after the fallback, so an unknown foreground and an explicit 7 share
      // a run.
      while (end < VirtualTerminal::kColumns) {
        const CellColours next = screen.Colours(row, end + 1);
        if (Known(next.fg, 7) != fg || next.blink != first.blink) break;
        ++end;
      }
      // Leading blanks stay in the run: " C" from column 3 starts at x 18 with textLength 18. An
      // all-blank run ends with `last` below `column`.
      int last = end;  // trailing blanks draw nothing
      while (last >= column && cells[static_cast<std::size_t>(last - 1)] == " ") --last;
      if (last >= column) {
        std::string run;
        for (int c = column; c <= last; ++c) run += cells[static_cast<std::size_t>(c - 1)];
        texts += "<text x=\"" + Number((column - 1) * kCellWidth) + "\" y=\"" +
                 Number(y + kBaseline) + "\" fill=\"" + SvgColour(fg) + "\" textLength=\"" +
                 Number((last - column + 1) * kCellWidth) +
                 "\" lengthAdjust=\"spacingAndGlyphs\">" + Escaped(run);
        // The animation must sit inside the text element, because it acts on its parent.
        if (first.blink) {
          texts +=
              "<animate attributeName=\"visibility\" values=\"visible;hidden\" dur=\"1s\" "
              "repeatCount=\"indefinite\"/>";
        }
        texts += "</text>\n";
      }
      column = end + 1;
    }
  }
  svg += texts;

  const CursorState cursor = screen.Cursor();
  // The range check comes before the cell's colour is read. On row 1 the underline covers y 15 to
  // 17 of the 18 pixel cell.
  if (cursor.visible && cursor.row >= 1 && cursor.row <= VirtualTerminal::kRows &&
      cursor.column >= 1 && cursor.column <= VirtualTerminal::kColumns) {
    const int fg = Known(screen.Colours(cursor.row, cursor.column).fg, 7);
    svg += "<rect x=\"" + Number((cursor.column - 1) * kCellWidth) + "\" y=\"" +
           Number(cursor.row * kCellHeight - 3) + "\" width=\"" + Number(kCellWidth) +
           "\" height=\"2\" fill=\"" + SvgColour(fg) +
           "\"><animate attributeName=\"visibility\" values=\"visible;hidden\" dur=\"0.5s\" "
           "repeatCount=\"indefinite\"/></rect>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace torvelin::e2e
