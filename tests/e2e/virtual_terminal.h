#pragma once
/// An xterm-like screen (libvterm) that the end-to-end harness feeds with everything the program
/// writes, so tests can read back what a user would see: characters, PC colours, blinking and the
/// cursor. It also remembers every screen it showed, since a burst of output can draw and clear
/// a text before the test looks.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::e2e {

/// The keys a test can press besides plain text.
enum class Key {
  kEnter,
  kEsc,
  kTab,
  kBackspace,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
};

/// A cell's colours as PC text colour numbers (0 black, 1 blue, ... 7 light grey, 8 to 15 the
/// bright set); -1 for a colour outside the 16-colour palette.
struct CellColours {
  int fg = -1;
  int bg = -1;
  bool blink = false;
  bool operator==(const CellColours&) const = default;
};

/// The cursor, rows and columns counted from 1 as on the DOS screen.
struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = true;
  bool operator==(const CursorState&) const = default;
};

/// The cursor's shape as the program set it (DECSCUSR); a fresh terminal shows a steady block,
/// as xterm does.
struct CursorLook {
  enum class Shape { kBlock, kUnderline, kBar };
  Shape shape = Shape::kBlock;
  bool blinking = false;
  bool operator==(const CursorLook&) const = default;
};

/// Rows of one shown screen, UTF-8, trailing blanks removed; index 0 is row 1.
using ScreenRows = std::vector<std::string>;

class VirtualTerminal {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  VirtualTerminal();
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  /// Interprets output of the program.
  void Feed(std::string_view bytes);

  /// The 80 characters of row `row` (1-based) as UTF-8; an empty cell reads as a blank.
  std::string RowText(int row) const;
  /// The same row without its trailing blanks.
  std::string TrimmedRow(int row) const;
  /// The row as CP437 bytes; a character that CP437 lacks reads as '?'.
  std::string RowCp437(int row) const;
  /// All rows, trimmed, one per line: for failure messages.
  std::string Dump() const;

  /// A terminal with default colours shows light grey on black, so those read as 7 and 0. Bold
  /// on one of the first eight colours counts as its bright partner (terminals with 8 colours).
  CellColours Colours(int row, int column) const;
  CursorState Cursor() const;
  CursorLook Look() const;
  /// Keypad-transmit mode (terminfo's smkx): the cursor keys send their application forms.
  bool KeypadTransmit() const;
  /// Every byte the program wrote, in order.
  const std::string& Received() const { return received_; }

  /// Every distinct screen shown so far, oldest first, the current one last.
  const std::vector<ScreenRows>& History() const { return history_; }
  /// Whether some screen shown so far had `rows` as its rows `firstRow`, `firstRow` + 1, ...
  bool EverShowed(int firstRow, const std::vector<std::string>& rows) const;

  /// The bytes a real terminal sends for `key` in its current keypad and cursor-key modes.
  std::string EncodeKey(Key key);

  /// Called after each piece of output (up to an escape sequence or a line end) is interpreted,
  /// so that a watcher sees a screen that one burst draws and replaces again; empty for none.
  void SetPieceObserver(std::function<void()> observer) { pieceObserver_ = std::move(observer); }

  /// Where answers to the program's terminal queries go; without a sink they are dropped.
  void SetAnswerSink(std::function<void(std::string_view)> sink) { answerSink_ = std::move(sink); }

 private:
  struct Impl;
  void Remember();
  std::unique_ptr<Impl> impl_;
  std::vector<ScreenRows> history_;
  std::string received_;
  std::function<void(std::string_view)> answerSink_;
  std::function<void()> pieceObserver_;
};

}  // namespace torvelin::e2e
