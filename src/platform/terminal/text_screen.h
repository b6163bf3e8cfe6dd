#pragma once
/// The 80 x 25 DOS colour text screen as a plain model: cells of CP437 code and attribute byte,
/// the cursor and the current colours. Everything the program shows is drawn here; the console
/// of the platform makes the terminal equal to it.
///
/// Rules: rows and columns count from 1; text wraps at column 80; the scrolling area is rows 1
/// to 24, so a line end on row 24 or 25 scrolls rows 1 to 24 up and leaves the cursor at column 1
/// of row 24; row 25 never scrolls; cleared and scrolled-in cells take the current colours.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvelin {

struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

/// The attribute byte of a colour pair: bits 0-3 foreground modulo 16, bits 4-6 background,
/// bit 7 set (blinking) for a foreground of 16 to 31.
std::uint8_t ColourAttribute(int foreground, int background);

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;

  /// Blanks rows 1 to 24 in the current colours; row 25 keeps its content; cursor to 1, 1.
  void Clear();
  void SetColours(int foreground, int background);
  /// Moves the cursor to `row`, keeping its column.
  void Locate(int row);
  void Locate(int row, int column);
  /// Writes CP437 text at the cursor. Character 13 and 10 act as a line end.
  void Write(std::string_view text);
  /// Writes the text, then a line end.
  void WriteLine(std::string_view text = {});
  /// Cursor to column 1 of the next row, scrolling on rows 24 and 25.
  void LineEnd();
  /// Cursor to column 1 of `row`, 80 blanks and a line end in the current colours.
  void ClearRow(int row);
  /// Cursor visibility and shape as first and last scan line (0-7 block, 6-7 underline).
  void SetCursor(bool visible, int firstScanLine, int lastScanLine);
  void SetCursorVisible(bool visible) {
    cursorVisible_ = visible;
    ++generation_;
  }

  const Cell& At(int row, int column) const { return cells_[row - 1][column - 1]; }
  /// The characters of one row (CP437), all 80 of them.
  std::string RowText(int row) const;
  int CursorRow() const { return row_; }
  /// The cursor column, 1 to 80 (a cursor behind column 80 reads as 80).
  int CursorColumn() const { return column_ > kColumns ? kColumns : column_; }
  /// Whether a character was just written into column 80: the next one goes to the next row.
  bool WrapPending() const { return column_ > kColumns; }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorFirstScanLine() const { return firstScanLine_; }
  int CursorLastScanLine() const { return lastScanLine_; }
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  std::uint8_t Attribute() const { return ColourAttribute(foreground_, background_); }
  /// Counts every change; the console uses it to skip work when nothing changed.
  std::uint64_t Generation() const { return generation_; }

 private:
  void ScrollUp();
  void PutCode(std::uint8_t code);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;  // 81 means "behind column 80": the next character wraps first
  int foreground_ = 7;
  int background_ = 0;
  bool cursorVisible_ = true;
  int firstScanLine_ = 6;
  int lastScanLine_ = 7;
  std::uint64_t generation_ = 0;
};

}  // namespace torvelin
