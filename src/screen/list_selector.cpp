// The scrolling list of numbered entries with one highlighted entry. The highlighted entry and
// the first shown entry live in the caller's variables, so a caller can return to the list
// where the user left it.

#include <algorithm>

#include "control/program.h"

namespace torvelin {
namespace {

// Entries count from 1; element 0 of either array is no entry. The window refers to the caller's
// screen and arrays without copying them, so they must outlive it. It keeps no scroll position:
// the caller passes `top`, and an entry lands on row firstRow + entry - top.
class ListWindow {
 public:
  ListWindow(TextScreen& screen, std::span<const std::string> texts,
             std::span<const std::int16_t> numbers, int count, int numberWidth, int firstRow,
             int textWidth, int lineWidth, int visibleRows, int highlightFg, int highlightBg,
             int normalFg, int normalBg)
      : screen_(screen),
        texts_(texts),
        numbers_(numbers),
        count_(count),
        numberWidth_(numberWidth),
        firstRow_(firstRow),
        textWidth_(textWidth),
        lineWidth_(lineWidth),
        visibleRows_(visibleRows),
        highlightFg_(highlightFg),
        highlightBg_(highlightBg),
        normalFg_(normalFg),
        normalBg_(normalBg) {}

  /// The last entry shown when `top` is on the first row.
  int Last(int top) const { return count_ < visibleRows_ ? count_ : top + visibleRows_ - 1; }

  void DrawAll(int top, int current) {
    for (int entry = top; entry <= Last(top); ++entry) DrawRow(entry, top, entry == current);
  }

  /// Repaints the rows of the new and the old highlighted entry only.
  void Move(int top, int from, int to) {
    // Both rows are worked out from the same `top`, so this serves only while the list stands
    // still; a scroll shifts each row and needs DrawAll.
    DrawRow(to, top, true);
    DrawRow(from, top, false);
  }

  void UseNormalColours() { screen_.SetColours(normalFg_, normalBg_); }

 private:
  void DrawRow(int entry, int top, bool highlighted) {
    // Entries outside the window or the arrays have no row to draw.
    if (entry < 1 || entry > count_ || entry < top || entry > Last(top)) return;
    screen_.Locate(firstRow_ + entry - top, 1);
    if (highlighted) {
      screen_.SetColours(highlightFg_, highlightBg_);
    } else {
      UseNormalColours();
    }
    // Element 0 of the numbers is a switch: zero leaves the number column out, and the text then
    // starts in column 1.
    if (numbers_[0] != 0)
      screen_.Write(Padded(std::to_string(numbers_[entry]), numberWidth_, true) + " ");
    screen_.Write(Padded(texts_[entry], textWidth_, false));
    // Back to the normal colours before the filler, so the highlight bar ends with the text field.
    UseNormalColours();
    if (lineWidth_ > textWidth_) screen_.Write(std::string(lineWidth_ - textWidth_, ' '));
    screen_.LineEnd();
  }

  static std::string Padded(std::string text, int width, bool rightAligned) {
    // A text that fills or exceeds the field comes back uncut; this also keeps the unsigned
    // subtraction below from wrapping round.
    if (static_cast<int>(text.size()) >= width) return text;
    std::string fill(static_cast<std::size_t>(width) - text.size(), ' ');
    return rightAligned ? fill + text : text + fill;
  }

  TextScreen& screen_;
  std::span<const std::string> texts_;
  std::span<const std::int16_t> numbers_;
  int count_, numberWidth_, firstRow_, textWidth_, lineWidth_, visibleRows_;
  int highlightFg_, highlightBg_, normalFg_, normalBg_;
};

}  // namespace

void Program::ListSelector(std::span<const std::string> entryTexts, std::int16_t entryCount,
                           std::span<const std::int16_t> entryNumbers, std::int16_t numberWidth,
                           std::int16_t firstRow, std::int16_t& current, std::int16_t textWidth,
                           std::int16_t lineWidth, std::int16_t& top, std::int16_t visibleRows,
                           std::int16_t highlightFg, std::int16_t highlightBg,
                           std::int16_t normalFg, std::int16_t normalBg, std::int16_t redraw,
                           std::string& keyText, std::int16_t& result) {
  // The shorter array sets the limit, so one index is valid in both. Without elements there is not
  // even a switch to read, so the call ends with `current`, `top` and `keyText` untouched.
  std::size_t arrayEntries = std::min(entryTexts.size(), entryNumbers.size());
  if (arrayEntries == 0) {
    result = 0;
    return;
  }
  int count = std::min<int>(entryCount, static_cast<int>(arrayEntries) - 1);
  int rows = visibleRows;
  ListWindow window(Screen, entryTexts, entryNumbers, count, numberWidth, firstRow, textWidth,
                    lineWidth, rows, highlightFg, highlightBg, normalFg, normalBg);
  int at = current;
  int first = top;

  if (redraw != 0) window.DrawAll(first, at);
  for (;;) {
    std::string key = ReadKey();
    if (key.empty()) continue;
    // An extended key is two characters, a NUL and the scan code; anything else is judged by its
    // first character.
    if (key.size() != 2 || key[0] != '\0') {
      char code = key[0];
      if (code == keys::kEnter) {
        keyText.clear();
        result = static_cast<std::int16_t>(at);
        break;
      }
      if (code == keys::kEscape) {
        keyText.clear();
        result = 0;
        break;
      }
      // A non-empty `keyText` on entry asks for other keys to end the selection and be handed back
      // in it; an empty one has them ignored.
      if (!keyText.empty()) {
        keyText = key;
        result = static_cast<std::int16_t>(at);
        break;
      }
      continue;
    }

    char scanCode = key[1];
    if (scanCode == keys::kRight) scanCode = keys::kDown;
    if (scanCode == keys::kLeft) scanCode = keys::kUp;
    if (scanCode == keys::kUp) {
      if (at > 1 && at != first) {
        window.Move(first, at, at - 1);
        --at;
      } else if (at > 1) {
        --at;
        --first;
        window.DrawAll(first, at);
      }
    } else if (scanCode == keys::kDown) {
      if (at < count && at != window.Last(first)) {
        window.Move(first, at, at + 1);
        ++at;
      } else if (at < count) {
        ++at;
        ++first;
        window.DrawAll(first, at);
      }
    } else if (scanCode == keys::kPageUp) {
      // With 6 rows, first 10 and at 12 become 4 and 6. From first 4 and at 8 a full page would
      // pass the start, so they become 1 and 2.
      if (first - rows > 0) {
        first -= rows;
        at -= rows;
      } else {
        first = 1;
        at = at - rows > 0 ? at - rows : 1;
      }
      window.DrawAll(first, at);
    } else if (scanCode == keys::kPageDown) {
      // A list that fits the window just jumps to its last entry. With 20 entries in 6 rows the
      // last page starts at 15: first 1, at 3 become 7 and 9, but first 9, at 10 become 15 and 16.
      if (count - rows <= 0) {
        first = 1;
        at = count;
      } else if (first + rows <= count - rows) {
        first += rows;
        at += rows;
      } else {
        first = count - rows + 1;
        at = at + rows < count ? at + rows : count;
      }
      window.DrawAll(first, at);
    } else if (scanCode == keys::kHome) {
      first = 1;
      at = 1;
      window.DrawAll(first, at);
    } else if (scanCode == keys::kEnd) {
      first = count < rows ? 1 : count - rows + 1;
      at = count;
      window.DrawAll(first, at);
    } else if (!keyText.empty()) {
      keyText = key;
      result = static_cast<std::int16_t>(at);
      break;
    }
  }
  // Each way out of the loop passes here, Escape included, so the caller gets the last position
  // even when `result` is 0.
  current = static_cast<std::int16_t>(at);
  top = static_cast<std::int16_t>(first);
  window.UseNormalColours();
}

}  // namespace torvelin
