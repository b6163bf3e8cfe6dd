#include "platform/terminal/terminal_render.h"

#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

class Painter {
 public:
  Painter(const TerminalControls& controls, TerminalPicture& shown, const TextScreen& model)
      : controls_(controls), shown_(shown), model_(model) {}

  void Paint() {
    if (controls_.reverseForHighlight) ChooseNormalAttribute(model_);
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns;) {
        const Cell& cell = model_.At(row, column);
        if (Shown(row, column) == cell) {
          ++column;
          continue;
        }
        if (int erased = Erase(row, column); erased > 0) {
          column += erased;
          continue;
        }
        bool lastRow = row == TextScreen::kRows && controls_.lastCellScrolls;
        if (lastRow && column == TextScreen::kColumns) {
          PutBottomRight();
        } else if (lastRow && column == TextScreen::kColumns - 1 &&
                   Shown(row, column + 1) != model_.At(row, column + 1) &&
                   !controls_.insertBefore.empty()) {
          // painted together with the bottom-right cell
        } else {
          Put(row, column, cell);
        }
        ++column;
      }
    }
    MoveTo(model_.CursorRow(), model_.CursorColumn());
    ShowCursor(model_.CursorVisible(), IsBlockCursor(model_));
  }

  std::string Take() { return std::move(out_); }

 private:
  std::optional<Cell>& Shown(int row, int column) { return shown_.cells[row - 1][column - 1]; }

  void MoveTo(int row, int column) {
    if (shown_.cursorRow == row && shown_.cursorColumn == column) return;
    std::string move = controls_.moveTo(row, column);
    // A few cells to the right that already show the model in the current colours: writing
    // them again is shorter than a cursor address.
    if (shown_.cursorRow == row && shown_.cursorColumn && *shown_.cursorColumn < column &&
        shown_.attribute) {
      std::string gap;
      for (int c = *shown_.cursorColumn; c < column && gap.size() < move.size(); ++c) {
        const Cell& cell = model_.At(row, c);
        if (Shown(row, c) != cell || cell.attribute != *shown_.attribute) {
          gap = move;  // not possible: fall back to the address
          break;
        }
        AppendUtf8(gap, Cp437Glyph(cell.code));
      }
      if (gap.size() < move.size()) move = gap;
    }
    out_ += move;
    shown_.cursorRow = row;
    shown_.cursorColumn = column;
  }

  /// Where the model holds blanks from `column` on, erases them instead of writing them when
  /// that is shorter: to the end of the screen, of the row, or a count of cells. Returns the
  /// number of cells of the row dealt with; 0 when the cell is to be written.
  int Erase(int row, int column) {
    if (!controls_.backColourErase) return 0;
    const Cell blank{' ', model_.At(row, column).attribute};
    // What an erase fills with under reverse video differs between terminals.
    if (model_.At(row, column) != blank || Reverse(blank.attribute)) return 0;
    int end = column;  // the first cell behind the run of blanks
    int lastDifferent = column;
    while (end <= TextScreen::kColumns && model_.At(row, end) == blank) {
      if (Shown(row, end) != blank) lastDifferent = end;
      ++end;
    }
    const int written = lastDifferent - column + 1;  // bytes the blanks would take
    if (end > TextScreen::kColumns) {
      if (!controls_.eraseBelow.empty() && BlankAndDifferentBelow(row, blank)) {
        EraseWith(row, column, TextScreen::kColumns, controls_.eraseBelow, blank);
        for (int r = row + 1; r <= TextScreen::kRows; ++r) {
          MarkBlank(r, 1, TextScreen::kColumns, blank);
        }
        return TextScreen::kColumns + 1 - column;
      }
      if (!controls_.eraseLine.empty() && written > static_cast<int>(controls_.eraseLine.size())) {
        EraseWith(row, column, TextScreen::kColumns, controls_.eraseLine, blank);
        return TextScreen::kColumns + 1 - column;
      }
      return 0;
    }
    if (controls_.eraseCells) {
      std::string erase = controls_.eraseCells(written);
      // The cursor stays where the erase began, so the next cell needs an address.
      std::size_t cost = erase.size() + controls_.moveTo(row, lastDifferent + 1).size();
      if (!erase.empty() && static_cast<std::size_t>(written) > cost) {
        EraseWith(row, column, lastDifferent, erase, blank);
        return written;
      }
    }
    return 0;
  }

  /// Whether every row below `row` is blank in the colours of `blank` and one of them does
  /// not show so yet: an erase to the end of the screen then repaints only rows that change.
  bool BlankAndDifferentBelow(int row, const Cell& blank) {
    bool different = false;
    for (int r = row + 1; r <= TextScreen::kRows; ++r) {
      for (int c = 1; c <= TextScreen::kColumns; ++c) {
        if (model_.At(r, c) != blank) return false;
        if (Shown(r, c) != blank) different = true;
      }
    }
    return different;
  }

  /// Sends `erase` at row, column in the blank's colours; it clears the row's cells up to `to`.
  void EraseWith(int row, int column, int to, const std::string& erase, const Cell& blank) {
    MoveTo(row, column);
    SetAttribute(blank.attribute);
    out_ += erase;
    MarkBlank(row, column, to, blank);
  }

  void MarkBlank(int row, int from, int to, const Cell& blank) {
    for (int c = from; c <= to; ++c) Shown(row, c) = blank;
  }

  // Bold and blink can only be switched off by resetting all attributes, so without a reset
  // string they are not used.
  bool Bold(std::uint8_t attribute) const {
    return controls_.boldForBright && (attribute & 0x08) && !controls_.bold.empty() &&
           !controls_.resetAttributes.empty();
  }
  bool Blink(std::uint8_t attribute) const {
    return (attribute & 0x80) && !controls_.blink.empty() && !controls_.resetAttributes.empty();
  }
  bool Reverse(std::uint8_t attribute) const {
    return controls_.reverseForHighlight && shown_.normalAttribute &&
           (attribute & 0x7F) != (*shown_.normalAttribute & 0x7F) && !controls_.reverse.empty() &&
           !controls_.resetAttributes.empty();
  }

  /// The most common attribute of the model is shown plain, all others reversed. When it
  /// changes, cells already shown may have to change between plain and reverse: all are sent.
  void ChooseNormalAttribute(const TextScreen& model) {
    std::array<int, 256> count{};
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        ++count[model.At(row, column).attribute];
      }
    }
    std::uint8_t normal = 0;
    for (int attribute = 1; attribute < 256; ++attribute) {
      if (count[attribute] > count[normal]) normal = static_cast<std::uint8_t>(attribute);
    }
    if (shown_.normalAttribute == normal) return;
    shown_.normalAttribute = normal;
    for (auto& row : shown_.cells) row.fill(std::nullopt);
    shown_.attribute.reset();
  }

  void SetAttribute(std::uint8_t attribute) {
    if (shown_.attribute == attribute) return;
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    if (!shown_.attribute || Bold(*shown_.attribute) != Bold(attribute) ||
        Blink(*shown_.attribute) != Blink(attribute) ||
        Reverse(*shown_.attribute) != Reverse(attribute)) {
      out_ += controls_.resetAttributes;
      if (Bold(attribute)) out_ += controls_.bold;
      if (Blink(attribute)) out_ += controls_.blink;
      if (Reverse(attribute)) out_ += controls_.reverse;
      out_ += controls_.foreground[foreground];
      out_ += controls_.background[background];
    } else {
      if ((*shown_.attribute & 0x0F) != foreground) out_ += controls_.foreground[foreground];
      if (((*shown_.attribute >> 4) & 0x07) != background) {
        out_ += controls_.background[background];
      }
    }
    shown_.attribute = attribute;
  }

  void PutGlyph(const Cell& cell) {
    SetAttribute(cell.attribute);
    controls_.characters.AppendGlyph(out_, cell.code);
  }

  void Put(int row, int column, const Cell& cell) {
    MoveTo(row, column);
    PutGlyph(cell);
    Shown(row, column) = cell;
    // Behind the last column the cursor may wait at column 80 or have wrapped, depending on the
    // terminal's margins and width: position it afresh.
    if (column < TextScreen::kColumns) {
      shown_.cursorColumn = column + 1;
    } else {
      shown_.cursorRow.reset();
      shown_.cursorColumn.reset();
    }
  }

  /// The bottom-right cell on a terminal that scrolls when it is written: write it in column 79,
  /// then insert column 79's character before it, which pushes it into column 80.
  void PutBottomRight() {
    const TextScreen& model = model_;
    constexpr int kRow = TextScreen::kRows;
    constexpr int kLast = TextScreen::kColumns;
    if (controls_.insertBefore.empty()) {
      Shown(kRow, kLast) = model.At(kRow, kLast);  // cannot be painted; do not try again
      return;
    }
    MoveTo(kRow, kLast - 1);
    PutGlyph(model.At(kRow, kLast));
    shown_.cursorColumn.reset();
    MoveTo(kRow, kLast - 1);
    SetAttribute(model.At(kRow, kLast - 1).attribute);
    out_ += controls_.insertBefore;
    controls_.characters.AppendGlyph(out_, model.At(kRow, kLast - 1).code);
    out_ += controls_.insertAfter;
    Shown(kRow, kLast - 1) = model.At(kRow, kLast - 1);
    Shown(kRow, kLast) = model.At(kRow, kLast);
    shown_.cursorRow.reset();
    shown_.cursorColumn.reset();
  }

  void ShowCursor(bool visible, bool block) {
    if (!visible) {
      if (shown_.cursorVisible != false) out_ += controls_.hideCursor;
      shown_.cursorVisible = false;
      return;
    }
    bool appearing = shown_.cursorVisible != true;
    if (appearing) out_ += controls_.showCursor;
    shown_.cursorVisible = true;
    // The model's shape from the first time the cursor shows: the user's own shape may be a
    // block or a bar, and an underline left to it would not tell insert from overwrite. Showing
    // the cursor may reset its shape (the Linux console's cnorm does), so the shape follows
    // every time the cursor appears.
    const std::string& shape = block ? controls_.blockCursor : controls_.underlineCursor;
    if (appearing ? shape != controls_.showCursor : shown_.blockCursor != block) out_ += shape;
    shown_.blockCursor = block;
  }

  const TerminalControls& controls_;
  TerminalPicture& shown_;
  const TextScreen& model_;
  std::string out_;
};

}  // namespace

std::string RenderScreen(const TerminalControls& controls, TerminalPicture& shown,
                         const TextScreen& model) {
  Painter painter(controls, shown, model);
  painter.Paint();
  return painter.Take();
}

std::string RenderForSize(const TerminalControls& controls, TerminalPicture& shown,
                          const TextScreen& model, int width, int height) {
  bool fits = width >= TextScreen::kColumns && height >= TextScreen::kRows;
  if (fits) {
    if (!shown.tooSmallNote) return RenderScreen(controls, shown, model);
    shown.Forget();
    return controls.resetAttributes + controls.clear + RenderScreen(controls, shown, model);
  }
  if (shown.tooSmallNote) return {};
  std::string out = controls.resetAttributes + controls.clear + controls.moveTo(1, 1);
  for (char c : Cp437(std::string(kTooSmallText) + ".")) {
    controls.characters.AppendGlyph(out, static_cast<std::uint8_t>(c));
  }
  out += controls.hideCursor;
  shown.Forget();
  shown.cursorVisible = false;
  shown.tooSmallNote = true;
  return out;
}

}  // namespace torvelin
