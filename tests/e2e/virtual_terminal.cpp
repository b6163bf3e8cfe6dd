/*
 * Runs a program's output through libvterm and turns the resulting cells, cursor and colours into
 * plain values that a test can compare. Output enters through Feed, which writes it to the
 * emulator piece by piece; libvterm's callbacks note damage and cursor properties in Impl, and
 * Remember then adds the screen's text to the history when it has changed. The reading methods ask
 * libvterm for its present state, except EverShowed, which searches the history. Bytes that
 * libvterm sends back share one callback, and a flag in Impl tells an encoded key from an answer
 * to the program.
 */
#include "e2e/virtual_terminal.h"

#include <vterm.h>

#include <array>
#include <cstdint>
#include <stdexcept>

#include "platform/terminal/cp437.h"

namespace torvelin::e2e {
namespace {

// Works on UTF-8 byte by byte, since the byte 0x20 never occurs inside a multi-byte character.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// ANSI palette order (black, red, green, yellow, blue, magenta, cyan, white) to PC order.
constexpr std::array<int, 8> kPcFromAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

int PcColour(const VTermColor& colour, int defaultColour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return defaultColour;
  }
  // Only palette indexes 0 to 15 have a PC number, so RGB colours and the rest of the 256-colour
  // palette give -1.
  if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx >= 16) return -1;
  const int idx = colour.indexed.idx;
  // The low three bits choose the hue and the upper half adds brightness: index 9, bright red,
  // gives kPcFromAnsi[1] + 8 = 12.
  return kPcFromAnsi[idx % 8] + (idx >= 8 ? 8 : 0);
}

VTermKey VTermKeyOf(Key key) {
  switch (key) {
    case Key::kEnter:
      return VTERM_KEY_ENTER;
    case Key::kEsc:
      return VTERM_KEY_ESCAPE;
    case Key::kTab:
      return VTERM_KEY_TAB;
    case Key::kBackspace:
      return VTERM_KEY_BACKSPACE;
    case Key::kUp:
      return VTERM_KEY_UP;
    case Key::kDown:
      return VTERM_KEY_DOWN;
    case Key::kLeft:
      return VTERM_KEY_LEFT;
    case Key::kRight:
      return VTERM_KEY_RIGHT;
    case Key::kHome:
      return VTERM_KEY_HOME;
    case Key::kEnd:
      return VTERM_KEY_END;
    case Key::kPageUp:
      return VTERM_KEY_PAGEUP;
    case Key::kPageDown:
      return VTERM_KEY_PAGEDOWN;
    case Key::kInsert:
      return VTERM_KEY_INS;
    case Key::kDelete:
      return VTERM_KEY_DEL;
  }
  // Reached only by a value outside the enumerators, as every named key returns above.
  return VTERM_KEY_NONE;
}

}  // namespace

// The state libvterm's callbacks write to, reached through their `user` pointer. `vt` is owned and
// freed by the destructor of VirtualTerminal; `screen` belongs to `vt`.
struct VirtualTerminal::Impl {
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool cursorVisible = true;
  CursorLook look;
  // Starts true so that the constructor's Remember records the first screen.
  bool damaged = true;
  bool encodingKey = false;
  std::string keyBytes;
  VirtualTerminal* owner = nullptr;

  VTermScreenCell Cell(int row, int column) const {
    if (row < 1 || row > kRows || column < 1 || column > kColumns) {
      throw std::out_of_range("cell outside the 80 x 25 screen");
    }
    VTermScreenCell cell{};
    // Callers count from 1 and libvterm from 0, so row 25, column 80 is read at 24, 79.
    vterm_screen_get_cell(screen, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }

  /// Row `row` cell by cell: a blank for an empty cell, else what `show` appends for it.
  template <typename Show>
  std::string Row(int row, Show show) const {
    std::string text;
    for (int column = 1; column <= kColumns; ++column) {
      const VTermScreenCell cell = Cell(row, column);
      if (cell.chars[0] == 0) {
        text += ' ';
      } else {
        show(text, cell);
      }
    }
    return text;
  }

  static int Damage(VTermRect, void* user) {
    static_cast<Impl*>(user)->damaged = true;
    return 1;
  }
  // Scrolling can arrive as a moved rectangle instead of damage, so it must mark the screen
  // changed too; returning 1 tells libvterm the move was handled.
  static int MoveRect(VTermRect, VTermRect, void* user) {
    static_cast<Impl*>(user)->damaged = true;
    return 1;
  }
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORBLINK) self->look.blinking = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORSHAPE) {
      self->look.shape =
          value->number == VTERM_PROP_CURSORSHAPE_UNDERLINE  ? CursorLook::Shape::kUnderline
          : value->number == VTERM_PROP_CURSORSHAPE_BAR_LEFT ? CursorLook::Shape::kBar
                                                             : CursorLook::Shape::kBlock;
    }
    // Accepts the property; libvterm does not store a new value that the callback turns down.
    return 1;
  }
  static void Output(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<Impl*>(user);
    // Keys pressed by EncodeKey and KeypadTransmit must not reach the answer sink, or the program
    // would receive input that no test sent.
    if (self->encodingKey) {
      self->keyBytes.append(bytes, length);
    } else if (self->owner->answerSink_) {
      self->owner->answerSink_(std::string_view(bytes, length));
    }
  }
};

VirtualTerminal::VirtualTerminal() : impl_(std::make_unique<Impl>()) {
  // Static because libvterm keeps the pointer and does not copy the table.
  static const VTermScreenCallbacks kScreenCallbacks = {
      .damage = &Impl::Damage,
      .moverect = &Impl::MoveRect,
      .movecursor = nullptr,
      .settermprop = &Impl::SetTermProp,
      .bell = nullptr,
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  impl_->owner = this;
  impl_->vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(impl_->vt, 1);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  vterm_screen_set_callbacks(impl_->screen, &kScreenCallbacks, impl_.get());
  vterm_output_set_callback(impl_->vt, &Impl::Output, impl_.get());
  // The reset comes after the callbacks are set, so the cursor properties it reports reach Impl.
  vterm_screen_reset(impl_->screen, 1);
  Remember();
}

VirtualTerminal::~VirtualTerminal() {
  // Frees the screen as well, so `screen` needs no release of its own.
  vterm_free(impl_->vt);
}

void VirtualTerminal::Feed(std::string_view bytes) {
  received_ += bytes;
  // Pieces end before every escape sequence and after every line feed, so that a text drawn and
  // cleared again within one burst is still seen in the history; never before the ST that ends
  // a string control, which libvterm takes only together with its string.
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const bool terminator = i + 1 < bytes.size() && bytes[i + 1] == '\\';
    const bool pieceEnds = (bytes[i] == '\x1b' && i > start && !terminator) || bytes[i] == '\n';
    if (!pieceEnds) continue;
    // A line feed closes its own piece, while an escape opens the next. In "ab\n\x1b[2J" the first
    // piece is "ab\n"; the escape then stands at `start`, so no empty piece is cut before it.
    const std::size_t end = bytes[i] == '\n' ? i + 1 : i;
    vterm_input_write(impl_->vt, bytes.data() + start, end - start);
    Remember();
    if (pieceObserver_) pieceObserver_();
    start = end;
  }
  if (start < bytes.size()) {
    vterm_input_write(impl_->vt, bytes.data() + start, bytes.size() - start);
  }
  // Runs even when nothing is left over, so each Feed ends with a Remember and a call to the
  // observer.
  vterm_screen_flush_damage(impl_->screen);
  Remember();
  if (pieceObserver_) pieceObserver_();
}

void VirtualTerminal::Remember() {
  if (!impl_->damaged) return;
  impl_->damaged = false;
  ScreenRows rows;
  for (int row = 1; row <= kRows; ++row) rows.push_back(TrimmedRow(row));
  // Only neighbouring duplicates are dropped: screens A, B, A give three entries, while a change
  // of colour alone adds none.
  if (history_.empty() || history_.back() != rows) history_.push_back(std::move(rows));
}

std::string VirtualTerminal::RowText(int row) const {
  return impl_->Row(row, [](std::string& text, const VTermScreenCell& cell) {
    // Adds nothing for this cell, so a row with wide characters holds fewer than 80 characters.
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) return;  // right half of a wide one
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      AppendUtf8(text, cell.chars[i]);
    }
  });
}

std::string VirtualTerminal::TrimmedRow(int row) const {
  return TrimRight(RowText(row));
}

std::string VirtualTerminal::RowCp437(int row) const {
  return impl_->Row(row, [](std::string& text, const VTermScreenCell& cell) {
    // Looks at the first code point only; combining marks in the cell are ignored.
    const auto code = Cp437FromCodePoint(cell.chars[0]);
    text += code ? static_cast<char>(*code) : '?';
  });
}

std::string VirtualTerminal::Dump() const {
  std::string text;
  for (int row = 1; row <= kRows; ++row) {
    text += (row < 10 ? " " : "") + std::to_string(row) + "|" + TrimmedRow(row) + "\n";
  }
  const CursorState cursor = Cursor();
  text += "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.column) +
          (cursor.visible ? " visible" : " hidden") + "\n";
  return text;
}

CellColours VirtualTerminal::Colours(int row, int column) const {
  const VTermScreenCell cell = impl_->Cell(row, column);
  CellColours colours{PcColour(cell.fg, 7), PcColour(cell.bg, 0), cell.attrs.blink != 0};
  // Runs before the swap for reverse video, so bold brightens the text colour: bold reversed
  // defaults go from 7 on 0 to 15 on 0, then read as 0 on 15. A colour of -1 stays as it is.
  if (cell.attrs.bold && colours.fg >= 0 && colours.fg < 8) colours.fg += 8;
  if (cell.attrs.reverse) std::swap(colours.fg, colours.bg);
  return colours;
}

CursorState VirtualTerminal::Cursor() const {
  VTermPos pos{};
  // The position comes from libvterm's state layer, the visibility from the last property
  // callback.
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &pos);
  return CursorState{pos.row + 1, pos.col + 1, impl_->cursorVisible};
}

CursorLook VirtualTerminal::Look() const {
  return impl_->look;
}

bool VirtualTerminal::KeypadTransmit() const {
  impl_->keyBytes.clear();
  impl_->encodingKey = true;
  vterm_keyboard_key(impl_->vt, VTERM_KEY_UP, VTERM_MOD_NONE);
  impl_->encodingKey = false;
  // Probes the mode by encoding an Up key: the application form is ESC O A, the normal one ESC [
  // A.
  return impl_->keyBytes == "\x1bOA";
}

bool VirtualTerminal::EverShowed(int firstRow, const std::vector<std::string>& rows) const {
  for (const ScreenRows& screen : history_) {
    bool all = true;
    for (std::size_t i = 0; i < rows.size() && all; ++i) {
      // With `firstRow` 3, rows[0] is compared with index 2. Rows past the bottom fail to match,
      // and so does an expected text with trailing blanks, since the history is trimmed. Empty
      // `rows` match at once.
      const std::size_t index = static_cast<std::size_t>(firstRow - 1) + i;
      all = index < screen.size() && screen[index] == rows[i];
    }
    if (all) return true;
  }
  return false;
}

std::string VirtualTerminal::EncodeKey(Key key) {
  impl_->keyBytes.clear();
  // libvterm calls Output during vterm_keyboard_key, so the flag need only be set around that
  // call.
  impl_->encodingKey = true;
  vterm_keyboard_key(impl_->vt, VTermKeyOf(key), VTERM_MOD_NONE);
  impl_->encodingKey = false;
  return impl_->keyBytes;
}

}  // namespace torvelin::e2e
