/*
 * Keeps a grid of character cells and writes text into it at a cursor. Write passes each byte to
 * PutCode or LineEnd, and LineEnd calls ScrollUp when no scrolling row is left below. Colours
 * become an attribute byte only when a cell is filled, so SetColours leaves existing cells
 * unchanged.
 */
#include "platform/terminal/text_screen.h"

#include <algorithm>

namespace torvelin {

std::uint8_t ColourAttribute(int foreground, int background) {
  int attribute = (foreground & 0x0F) | ((background & 0x07) << 4);
  // Foreground 20 on background 1 gives 0x14 from the masks and 0x94 with this bit.
  if (foreground >= 16) attribute |= 0x80;
  return static_cast<std::uint8_t>(attribute);
}

void TextScreen::Clear() {
  Cell blank{' ', Attribute()};
  for (int r = 0; r < kScrollRows; ++r) cells_[r].fill(blank);
  row_ = 1;
  column_ = 1;
  ++generation_;
}

void TextScreen::SetColours(int foreground, int background) {
  foreground_ = foreground;
  background_ = background;
}

void TextScreen::Locate(int row) {
  row_ = std::clamp(row, 1, kRows);
  // Drops a pending wrap, which would otherwise send the next character to the row below.
  if (column_ > kColumns) column_ = kColumns;
  ++generation_;
}

void TextScreen::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
  ++generation_;
}

void TextScreen::ScrollUp() {
  for (int r = 0; r + 1 < kScrollRows; ++r) cells_[r] = cells_[r + 1];
  cells_[kScrollRows - 1].fill(Cell{' ', Attribute()});
}

void TextScreen::LineEnd() {
  if (row_ >= kScrollRows) {
    ScrollUp();
    row_ = kScrollRows;
  } else {
    ++row_;
  }
  column_ = 1;
  ++generation_;
}

void TextScreen::PutCode(std::uint8_t code) {
  // Wrapping waits for the next character, so filling column 80 of row 24 does not scroll by
  // itself.
  if (column_ > kColumns) LineEnd();
  cells_[row_ - 1][column_ - 1] = Cell{code, Attribute()};
  ++column_;
}

void TextScreen::Write(std::string_view text) {
  for (char c : text) {
    auto code = static_cast<std::uint8_t>(c);
    if (code == 13 || code == 10) {
      LineEnd();
    } else {
      PutCode(code);
    }
  }
  ++generation_;
}

void TextScreen::WriteLine(std::string_view text) {
  Write(text);
  LineEnd();
}

void TextScreen::ClearRow(int row) {
  Locate(row, 1);
  // The 80 blanks only leave a wrap pending, so the line end advances one row, not two.
  WriteLine(std::string(kColumns, ' '));
}

void TextScreen::SetCursor(bool visible, int firstScanLine, int lastScanLine) {
  cursorVisible_ = visible;
  firstScanLine_ = firstScanLine;
  lastScanLine_ = lastScanLine;
  ++generation_;
}

std::string TextScreen::RowText(int row) const {
  std::string text;
  for (const Cell& cell : cells_[row - 1]) text += static_cast<char>(cell.code);
  return text;
}

}  // namespace torvelin
