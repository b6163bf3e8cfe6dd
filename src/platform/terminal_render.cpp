#include "platform/terminal_render.h"

#include "platform/cp437.h"

namespace torvelin {
namespace {

class Painter {
 public:
  Painter(const TerminalControls& controls, TerminalPicture& shown)
      : controls_(controls), shown_(shown) {}

  void Paint(const TextScreen& model) {
    if (controls_.reverseForHighlight) ChooseNormalAttribute(model);
    for (int row = 1; row <= TextScreen::kRows; ++row) {
      for (int column = 1; column <= TextScreen::kColumns; ++column) {
        const Cell& cell = model.At(row, column);
        if (Shown(row, column) == cell) continue;
        bool lastRow = row == TextScreen::kRows && controls_.lastCellScrolls;
        if (lastRow && column == TextScreen::kColumns) {
          PutBottomRight(model);
        } else if (lastRow && column == TextScreen::kColumns - 1 &&
                   Shown(row, column + 1) != model.At(row, column + 1) &&
                   !controls_.insertBefore.empty()) {
          continue;  // painted together with the bottom-right cell
        } else {
          Put(row, column, cell);
        }
      }
    }
    MoveTo(model.CursorRow(), model.CursorColumn());
    ShowCursor(model.CursorVisible(), IsBlockCursor(model));
  }

  std::string Take() { return std::move(out_); }

 private:
  std::optional<Cell>& Shown(int row, int column) { return shown_.cells[row - 1][column - 1]; }

  void MoveTo(int row, int column) {
    if (shown_.cursorRow == row && shown_.cursorColumn == column) return;
    out_ += controls_.moveTo(row, column);
    shown_.cursorRow = row;
    shown_.cursorColumn = column;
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
    AppendUtf8(out_, Cp437Glyph(cell.code));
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
  void PutBottomRight(const TextScreen& model) {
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
    AppendUtf8(out_, Cp437Glyph(model.At(kRow, kLast - 1).code));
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
    // Until the model asks for a block the user's own cursor shape is left alone.
    if (!shown_.blockCursor && !block) return;
    // Showing the cursor may reset its shape (the Linux console's cnorm does), so the shape
    // follows every time the cursor appears.
    const std::string& shape = block ? controls_.blockCursor : controls_.underlineCursor;
    if ((appearing && shape != controls_.showCursor) ||
        (!appearing && shown_.blockCursor != block)) {
      out_ += shape;
    }
    shown_.blockCursor = block;
  }

  const TerminalControls& controls_;
  TerminalPicture& shown_;
  std::string out_;
};

}  // namespace

std::string RenderScreen(const TerminalControls& controls, TerminalPicture& shown,
                         const TextScreen& model) {
  Painter painter(controls, shown);
  painter.Paint(model);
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
  std::string out = controls.resetAttributes + controls.clear + controls.moveTo(1, 1) +
                    kTooSmallText + "." + controls.hideCursor;
  shown.Forget();
  shown.tooSmallNote = true;
  return out;
}

}  // namespace torvelin
