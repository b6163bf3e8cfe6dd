/*
 * Drives the program's line editor with scripted keys and checks the edited text, the overwrite
 * flag and what was on the screen while each key was awaited. A table of cases shares one loop,
 * and a separate test covers a field that runs past the right edge. Both first fill rows with '#',
 * so that a cell the editor leaves alone can be told from one it blanks. The keys must be queued
 * before the editor is called, since it returns only after its closing key.
 */
#include <gtest/gtest.h>

#include <vector>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::MemoryFiles;
using testing::RecordingCommands;
using testing::RecordingTypeAhead;
using testing::ScriptedKeyboard;

/// Keeps every screen shown, so the cursor can be seen as it was while each key was awaited.
class RecordingConsole : public Console {
 public:
  // Stores a copy, because the program goes on drawing on the same screen object after this call.
  void Show(const TextScreen& screen) override { shown.push_back(screen); }
  // Recorded like Show, so a lingering screen would also count towards the one screen per key that
  // the tests expect.
  void Linger(const TextScreen& screen) override { Show(screen); }
  std::vector<TextScreen> shown;
};

// One program with its own fakes. Members are initialised in declaration order, so files must come
// before commands, and program must stay last because it is built from all the others.
struct EditorFixture {
  RecordingConsole console;
  ScriptedKeyboard keyboard;
  MemoryFiles files;
  RecordingCommands commands{files};
  RecordingTypeAhead typeAhead;
  testing::FakeEnvironment environment;
  testing::FakePrograms programs;
  Program program{{console, keyboard, files, commands, typeAhead, environment, programs}, ""};
};

constexpr std::int16_t kRow = 10;
constexpr std::int16_t kColumn = 5;
constexpr std::int16_t kFg = 14, kBg = 2;

// Extended keys are strings like the plain characters, so one key list can mix both.
const std::string kLeft = keys::Extended(keys::kLeft);
const std::string kRight = keys::Extended(keys::kRight);
const std::string kHome = keys::Extended(keys::kHome);
const std::string kEnd = keys::Extended(keys::kEnd);
const std::string kDel = keys::Extended(keys::kDelete);
const std::string kInsert = keys::Extended(keys::kInsert);
const std::string kUp = keys::Extended(keys::kUp);

/// The cursor while a key was awaited: 'u' underline, 'b' block, '?' anything else.
char Shape(const TextScreen& screen) {
  // The last scan line must be 7 for both shapes; the first one then decides, 6 for underline and
  // 0 for block.
  if (!screen.CursorVisible() || screen.CursorLastScanLine() != 7) return '?';
  if (screen.CursorFirstScanLine() == 6) return 'u';
  return screen.CursorFirstScanLine() == 0 ? 'b' : '?';
}

TEST(LineEditor, KeysEditTheTextInInsertAndOverwriteMode) {
  struct Case {
    const char* what;
    std::string text;
    // Limits growth, not the text passed in: a longer text is kept and can be overwritten. In
    // insert mode "abcdefg" with limit 5 refuses x, then y at six characters; only after three
    // Backspaces have left "abcd" does z go in, giving "abcdz".
    int maxLength;
    int overwrite;
    // The last key is the one that ends the editor, Enter or Escape.
    std::vector<std::string> keys;
    std::string result;
    int overwriteOut;
    // At least maxLength + 1 cells are painted: "Hallo" with limit 10 shows five letters and six
    // blanks before the '#'. The screen is recorded before the last key acts, so the Escape case
    // still shows "Hallox" although its result is empty.
    std::string shown;    // the row from the text's column on, at the last key ('#' untouched)
    std::string cursors;  // the cursor's shape at each key
    int cursorAt;         // the cursor's offset from the text's column at the last key
  };
  const std::string a39(39, 'a');
  const std::vector<Case> cases = {
      {"Enter at once", "Hallo", 10, 1, {"\r"}, "Hallo", 1, "Hallo      #", "b", 5},
      {"Escape after a change", "Hallo", 10, 0, {"x", "\x1b"}, "", 0, "Hallox     #", "uu", 6},
      {"39 of 39, insert", a39, 39, 0, {"b", kHome, "c", "\r"}, a39, 0, a39 + " #", "uuuu", 0},
      {"39 of 39, overwrite",
       a39,
       39,
       1,
       {"b", kHome, "c", "d", kEnd, "e", "\r"},
       "cd" + a39.substr(2),
       1,
       "cd" + a39.substr(2) + " #",
       "bbbbbbb",
       39},
      {"too long on entry, overwrite",
       "abcdefghij",
       5,
       1,
       {kHome, "X", "Y", kEnd, "Z", "\r"},
       "XYcdefghij",
       1,
       "XYcdefghij#",
       "bbbbbb",
       10},
      {"too long on entry, insert only once shorter, nothing left behind",
       "abcdefg",
       5,
       0,
       {"x", "\b", "y", "\b", "\b", "z", "\r"},
       "abcdz",
       0,
       "abcdz  #",
       "uuuuuuu",
       5},
      {"Home and typing",
       "Welt",
       20,
       0,
       {kHome, "H", "a", "l", "l", "o", " ", "\r"},
       "Hallo Welt",
       0,
       "Hallo Welt           #",
       "uuuuuuuu",
       6},
      {"Insert twice from insert",
       "abc",
       10,
       0,
       {kInsert, kInsert, "\r"},
       "abc",
       0,
       "abc        #",
       "ubu",
       3},
      {"Insert twice from overwrite",
       "abc",
       10,
       1,
       {kInsert, kInsert, "\r"},
       "abc",
       1,
       "abc        #",
       "bub",
       3},
      {"Backspace shows one more fill blank",
       "abc",
       5,
       0,
       {"\b", "\r"},
       "ab",
       0,
       "ab    #",
       "uu",
       2},
      {"Backspace and Left at the start do nothing",
       "",
       3,
       0,
       {"\b", kLeft, "q", "\r"},
       "q",
       0,
       "q   #",
       "uuuu",
       1},
      {"Left, Del, Right",
       "abcd",
       10,
       0,
       {kLeft, kLeft, kDel, kRight, kRight, "x", "\r"},
       "abdx",
       0,
       "abdx       #",
       "uuuuuuu",
       4},
      {"overwrite in the middle",
       "abcd",
       10,
       1,
       {kHome, kRight, "X", "\r"},
       "aXcd",
       1,
       "aXcd       #",
       "bbbb",
       2},
      {"control characters and other keys ignored",
       "ab",
       10,
       0,
       {"\t", kUp, "\x01", "\r"},
       "ab",
       0,
       "ab         #",
       "uuuu",
       2},
      {"umlauts are printable",
       "",
       3,
       0,
       {"\x84", "\x94", "\r"},
       "\x84\x94",
       0,
       "\x84\x94  #",
       "uuu",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, so recorded screens, leftover keys and the insert mode can't carry
    // over.
    EditorFixture fixture;
    TextScreen& screen = fixture.program.Screen;
    screen.Locate(kRow, 1);
    screen.Write(std::string(80, '#'));
    // The row below is filled too, to reveal any blank or character that spills over the row end.
    screen.Locate(kRow + 1, 1);
    screen.Write(std::string(80, '#'));
    for (const std::string& key : c.keys) fixture.keyboard.Press(key);
    std::string text = c.text;
    // A variable of its own, as the editor gets the mode through it and the value left there is
    // checked afterwards.
    std::int16_t overwrite = static_cast<std::int16_t>(c.overwrite);

    fixture.program.LineEditor(text, static_cast<std::int16_t>(c.maxLength), kRow, kColumn, kFg,
                               kBg, overwrite);

    EXPECT_TRUE(fixture.keyboard.keys.empty());
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(overwrite, c.overwriteOut);
    // Must hold before the screens are compared: back() on an empty list is undefined. A failure
    // here ends the whole test, so later cases don't run.
    ASSERT_EQ(fixture.console.shown.size(), c.keys.size());
    std::string cursors;
    for (const TextScreen& shown : fixture.console.shown) cursors += Shape(shown);
    EXPECT_EQ(cursors, c.cursors);
    const TextScreen& last = fixture.console.shown.back();
    // Columns count from 1 and string positions from 0, so column 5 is position 4.
    EXPECT_EQ(last.RowText(kRow).substr(kColumn - 1, c.shown.size()), c.shown);
    EXPECT_EQ(last.At(kRow, kColumn).attribute, ColourAttribute(kFg, kBg));
    EXPECT_EQ(last.CursorRow(), kRow);
    EXPECT_EQ(last.CursorColumn(), kColumn + c.cursorAt);
    // The cursor ends on this row, yet nothing may have been written there.
    EXPECT_EQ(screen.RowText(kRow + 1), std::string(80, '#'));

    // At the end: cursor on column 1 of the next row, hidden, underline; the editor's colours.
    EXPECT_EQ(screen.CursorRow(), kRow + 1);
    EXPECT_EQ(screen.CursorColumn(), 1);
    EXPECT_FALSE(screen.CursorVisible());
    EXPECT_EQ(screen.CursorFirstScanLine(), 6);
    EXPECT_EQ(screen.CursorLastScanLine(), 7);
    EXPECT_EQ(screen.Foreground(), kFg);
    EXPECT_EQ(screen.Background(), kBg);
  }
}

// From column 75 only six cells are left. The ten characters are shown as "abcdef", and the
// cursor, which would stand at column 85, is held at 80. Only the display is cut: after Home and
// Del the row shows "bcdefg", while the text keeps its hidden end, "bcdefghij".
TEST(LineEditor, LinePastColumn80IsCutAtTheRowEnd) {
  EditorFixture fixture;
  TextScreen& screen = fixture.program.Screen;
  screen.Locate(21, 1);
  screen.Write(std::string(80, '#'));
  fixture.keyboard.Press(kHome).Press(kDel).Press("\r");
  std::string text = "abcdefghij";
  std::int16_t overwrite = 0;
  // The first 20 is the length limit, the second the row.
  fixture.program.LineEditor(text, 20, 20, 75, kFg, kBg, overwrite);
  EXPECT_EQ(text, "bcdefghij");
  EXPECT_EQ(fixture.console.shown[0].RowText(20).substr(74), "abcdef");
  EXPECT_EQ(fixture.console.shown[0].CursorColumn(), 80);
  EXPECT_EQ(fixture.console.shown[1].CursorColumn(), 75);
  // The third screen is the one awaiting Enter, the first drawn after Del; g has moved into the
  // last visible cell.
  EXPECT_EQ(fixture.console.shown[2].RowText(20).substr(74), "bcdefg");
  EXPECT_EQ(screen.RowText(21), std::string(80, '#'));
}

}  // namespace
}  // namespace torvelin
