#pragma once
/// Brings a terminal up to date with the TextScreen model: from what the terminal is known to
/// show and the model, builds the one string of control sequences and UTF-8 text that makes the
/// terminal's top-left 80 x 25 cells, its colours and its cursor equal to the model. Pure, so
/// it is tested with readable stand-ins for the terminal's control strings.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/character_set.h"
#include "platform/terminal/text_screen.h"

namespace torvelin {

/// The control strings of one terminal (from terminfo); an empty string means the terminal
/// lacks that ability and it is left out.
struct TerminalControls {
  /// Cursor to row and column, both from 1.
  std::function<std::string(int row, int column)> moveTo;
  /// Clears the whole screen.
  std::string clear;
  std::string resetAttributes;
  /// By PC colour number, already mapped to the terminal's palette.
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  /// Terminals with 8 colours show PC colours 8 to 15 as bold with foreground[0..7].
  bool boldForBright = false;
  std::string bold;
  std::string blink;
  /// On a terminal without colours the cells whose colours differ from the screen's most common
  /// ones (the highlighted list entry, say) are shown in reverse video, so that every colour
  /// scheme keeps its highlight visible.
  bool reverseForHighlight = false;
  std::string reverse;
  std::string hideCursor;
  std::string showCursor;
  /// How the characters go out: UTF-8, or the bytes of the locale's 8-bit set.
  CharacterSet characters;
  /// Sent after showCursor; the shape also when only the shape changes.
  std::string blockCursor;
  std::string underlineCursor;
  /// Writing the bottom-right cell scrolls this terminal (auto margins that cannot be switched
  /// off and no delayed wrap). That cell is then written one to the left and pushed into place
  /// with insertBefore/insertAfter (insert character, or insert mode on and off); without them
  /// the cell is left unpainted.
  bool lastCellScrolls = false;
  std::string insertBefore;
  std::string insertAfter;
  /// Erasing fills cells with the current background colour (terminfo's bce). Only then are
  /// runs of blanks erased rather than written; elsewhere an erase would show the terminal's
  /// own background.
  bool backColourErase = false;
  /// From the cursor to the end of its row (el), and to the end of the screen (ed).
  std::string eraseLine;
  std::string eraseBelow;
  /// `count` cells from the cursor on (ech); empty function or result: not available.
  std::function<std::string(int count)> eraseCells;
};

/// What the terminal shows as far as the renderer knows; nullopt: unknown, send it.
struct TerminalPicture {
  std::array<std::array<std::optional<Cell>, TextScreen::kColumns>, TextScreen::kRows> cells;
  std::optional<std::uint8_t> attribute;
  std::optional<int> cursorRow;
  std::optional<int> cursorColumn;
  std::optional<bool> cursorVisible;
  /// nullopt: the terminal shows the user's own cursor shape (unknown, so the model's shape is
  /// sent as soon as the cursor shows).
  std::optional<bool> blockCursor;
  /// The attribute shown without reverse video on a terminal without colours.
  std::optional<std::uint8_t> normalAttribute;
  /// The terminal shows the note that it is too small, not the model.
  bool tooSmallNote = false;

  /// After the terminal was cleared or resized: everything is sent again. Clearing leaves the
  /// cursor's visibility and shape alone, so what is known of them stays.
  void Forget() {
    std::optional<bool> visible = cursorVisible;
    std::optional<bool> shape = blockCursor;
    *this = TerminalPicture{};
    cursorVisible = visible;
    blockCursor = shape;
  }
};

/// The string that changes the terminal from `shown` to `model`; `shown` becomes the model.
std::string RenderScreen(const TerminalControls& controls, TerminalPicture& shown,
                         const TextScreen& model);

/// The start of the complaint about a terminal smaller than 80 x 25, in UTF-8.
inline constexpr char kTooSmallText[] = "Das Terminal ist zu klein: nötig sind 80 x 25 Zeichen";
/// How to get there, after the size the terminal has: two lines, each within the 80 columns the
/// terminal has at least, so neither wraps in the middle of the command.
inline constexpr char kGrowText[] =
    "Vergrößern Sie das Fenster auf 25 Zeilen (mit der Maus, oder geöffnet mit\n"
    "\"xterm -geometry 80x25\") und starten Sie neu.";

/// Like RenderScreen for a terminal of `width` x `height` cells. One smaller than the model shows
/// only a note at the top left: the model painted there would wrap and scroll into a jumble. The
/// note is sent once; the model comes back whole as soon as the terminal is large enough.
std::string RenderForSize(const TerminalControls& controls, TerminalPicture& shown,
                          const TextScreen& model, int width, int height);

/// Whether the model's cursor is a block (it starts above scan line 6) rather than an underline.
inline bool IsBlockCursor(const TextScreen& model) {
  return model.CursorFirstScanLine() < 6;
}

}  // namespace torvelin
