// Editing one line in place. The text is held as the part before the cursor and the part from
// the cursor on; the cursor's shape tells the mode (block: overwrite, underline: insert).

#include <algorithm>

#include "control/program.h"

namespace torvelin {
namespace {

constexpr int kBlockFirstScanLine = 0;
constexpr int kUnderlineFirstScanLine = 6;
constexpr int kLastScanLine = 7;

}  // namespace

void Program::LineEditor(std::string& text, std::int16_t maxLength, std::int16_t row,
                         std::int16_t column, std::int16_t fg, std::int16_t bg,
                         std::int16_t& overwrite) {
  const std::size_t limit = static_cast<std::size_t>(std::max<int>(maxLength, 0));
  std::string before = text;
  std::string after;

  // The text with fill blanks up to one more than the limit, so a removed character leaves no
  // trace; a text that came in longer than the limit is blanked up to the length shown before
  // for the same reason. A line that would run past column 80 is cut there rather than wrapped
  // into the row below, which on the macro list belongs to the next entry.
  std::size_t shownLength = 0;
  auto show = [&] {
    Screen.SetCursorVisible(false);
    Screen.Locate(row, column);
    Screen.SetColours(fg, bg);
    std::string line = before + after;
    line.resize(std::max({line.size(), limit + 1, shownLength}), ' ');
    shownLength = before.size() + after.size();
    std::size_t room = static_cast<std::size_t>(TextScreen::kColumns - Screen.CursorColumn() + 1);
    if (line.size() > room) line.resize(room);
    Screen.WriteLine(line);
    int cursorColumn =
        std::min<int>(column + static_cast<int>(before.size()), TextScreen::kColumns);
    Screen.Locate(row, cursorColumn);
    Screen.SetCursor(true, overwrite != 0 ? kBlockFirstScanLine : kUnderlineFirstScanLine,
                     kLastScanLine);
  };

  show();
  for (;;) {
    std::string key = ReadKey();
    const bool extended = key.size() == 2 && key[0] == '\0';
    const char scanCode = extended ? key[1] : '\0';
    const int code = !extended && key.size() == 1 ? static_cast<unsigned char>(key[0]) : -1;
    const bool printable = code > 31;

    if (code == keys::kEnter) {
      text = before + after;
      break;
    }
    if (code == keys::kEscape) {
      text.clear();
      break;
    }
    if (code == keys::kBackspace && !before.empty()) {
      before.pop_back();
    } else if (scanCode == keys::kLeft && !before.empty()) {
      after.insert(after.begin(), before.back());
      before.pop_back();
    } else if (scanCode == keys::kRight && !after.empty()) {
      before += after.front();
      after.erase(0, 1);
    } else if (scanCode == keys::kHome) {
      after = before + after;
      before.clear();
    } else if (scanCode == keys::kEnd) {
      before += after;
      after.clear();
    } else if (scanCode == keys::kDelete && !after.empty()) {
      after.erase(0, 1);
    } else if (overwrite != 0) {
      if (scanCode == keys::kInsert) {
        overwrite = 0;
      } else if (printable && !after.empty()) {
        before += key;
        after.erase(0, 1);
      } else if (printable && before.size() < limit) {
        before += key;
      } else {
        continue;
      }
    } else {
      if (printable && before.size() + after.size() < limit) {
        before += key;
      } else if (scanCode == keys::kInsert) {
        overwrite = 1;
      } else {
        continue;
      }
    }
    show();
  }

  Screen.Locate(row + 1, 1);
  Screen.SetCursor(false, kUnderlineFirstScanLine, kLastScanLine);
}

}  // namespace torvelin
