/*
 * Runs the list selector against a fixture with a scripted keyboard and then reads the outcome
 * from two places: the variables the selector writes back and the cells of the program's screen.
 * Keys are queued before the call, because the selector returns only once a key ends the
 * selection. One table covers movement and the ending keys; separate tests cover the partial
 * repaint, the number column and an entry count larger than the arrays. The helpers share one
 * layout, so the expected columns follow from the constants.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <vector>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::ProgramFixture;

// With these widths a row has the number in columns 1 and 2, a blank in 3, the text in 4 to 15 and
// the filler in 16 to 23, 23 cells in all.
constexpr std::int16_t kFirstRow = 5;
constexpr std::int16_t kNumberWidth = 2;
constexpr std::int16_t kTextWidth = 12;
constexpr std::int16_t kLineWidth = 20;
constexpr std::int16_t kHighlightFg = 15, kHighlightBg = 4, kNormalFg = 7, kNormalBg = 1;
const std::uint8_t kHighlight = ColourAttribute(kHighlightFg, kHighlightBg);
const std::uint8_t kNormal = ColourAttribute(kNormalFg, kNormalBg);

const std::string kUp = keys::Extended(keys::kUp);
const std::string kDown = keys::Extended(keys::kDown);
const std::string kLeft = keys::Extended(keys::kLeft);
const std::string kRight = keys::Extended(keys::kRight);
const std::string kPgUp = keys::Extended(keys::kPageUp);
const std::string kPgDn = keys::Extended(keys::kPageDown);
const std::string kHome = keys::Extended(keys::kHome);
const std::string kEnd = keys::Extended(keys::kEnd);
const std::string kInsert = keys::Extended(keys::kInsert);

std::string EntryText(int entry) {
  return "Eintrag " + std::to_string(entry);
}

/// Entries 1 to 20, numbered like their index; element 0 of the numbers switches them on.
struct Entries {
  explicit Entries(std::int16_t numberSwitch = 1) {
    numbers[0] = numberSwitch;
    for (int i = 1; i < 21; ++i) {
      texts[i] = EntryText(i);
      numbers[i] = static_cast<std::int16_t>(i);
    }
  }
  std::array<std::string, 21> texts{};
  std::array<std::int16_t, 21> numbers{};
};

// The values the selector takes by reference. The result starts at -1, which differs from both an
// entry number and the 0 of Escape, so a result that was not written shows up.
struct Selection {
  std::int16_t top = 1;
  std::int16_t current = 1;
  std::string keyText;
  std::int16_t result = -1;
};

// Passes the fields of `s` by reference, so after the call it holds the new position, key text and
// result.
void Select(Program& program, const Entries& entries, int count, int rows, Selection& s,
            std::int16_t redraw = 1) {
  program.ListSelector(entries.texts, static_cast<std::int16_t>(count), entries.numbers,
                       kNumberWidth, kFirstRow, s.current, kTextWidth, kLineWidth, s.top,
                       static_cast<std::int16_t>(rows), kHighlightFg, kHighlightBg, kNormalFg,
                       kNormalBg, redraw, s.keyText, s.result);
}

// The expected 23 characters of a row: two for the number, a blank, twelve for the text and eight
// of filler.
std::string ShownRow(int entry) {
  char row[64];
  std::snprintf(row, sizeof row, "%2d %-12s        ", entry, EntryText(entry).c_str());
  return row;
}

TEST(ListSelector, KeysMoveTheHighlightAndEndTheSelection) {
  struct Case {
    const char* what;
    int count, rows, top, current;
    std::string keyText;
    std::vector<std::string> keys;
    int result;
    std::string keyTextOut;
    int topOut, currentOut;
  };
  const std::string insertText(keys::Extended(keys::kInsert));
  // Each case gives the entry count, the window rows, the starting top and current entry, the key
  // text on entry and the keys, then the expected result, key text, top and current entry. For
  // example, "PgDn onto the last entry" starts at top 12: 12 + 6 is past 20 - 6, so the top
  // becomes 20 - 6 + 1 = 15, and the current entry 14 + 6 stops at 20.
  const std::vector<Case> cases = {
      {"Enter", 20, 6, 1, 3, "HH", {"\r"}, 3, "", 1, 3},
      {"Escape", 20, 6, 1, 3, "HH", {"\x1b"}, 0, "", 1, 3},
      {"Escape, keyText empty", 20, 6, 1, 3, "", {"\x1b"}, 0, "", 1, 3},
      {"Down within the window", 20, 6, 1, 3, "", {kDown, "\r"}, 4, "", 1, 4},
      {"Down at entry 6 scrolls", 20, 6, 1, 6, "", {kDown, "\r"}, 7, "", 2, 7},
      {"Right is Down, Left is Up", 20, 6, 1, 1, "HH", {kRight, kRight, kLeft, "\r"}, 2, "", 1, 2},
      {"Up at top scrolls back", 20, 6, 5, 5, "", {kUp, "\r"}, 4, "", 4, 4},
      {"Up at entry 1 ignored", 20, 6, 1, 1, "HH", {kUp, kLeft, "\r"}, 1, "", 1, 1},
      {"Down at entry 20 ignored", 20, 6, 15, 20, "HH", {kDown, kRight, "\r"}, 20, "", 15, 20},
      {"PgDn a page", 20, 6, 1, 3, "", {kPgDn, "\r"}, 9, "", 7, 9},
      {"PgDn to the last page", 20, 6, 9, 10, "", {kPgDn, "\r"}, 16, "", 15, 16},
      {"PgDn onto the last entry", 20, 6, 12, 14, "", {kPgDn, "\r"}, 20, "", 15, 20},
      {"End", 20, 6, 1, 3, "", {kEnd, "\r"}, 20, "", 15, 20},
      {"Home", 20, 6, 10, 12, "", {kHome, "\r"}, 1, "", 1, 1},
      {"PgUp a page", 20, 6, 10, 12, "", {kPgUp, "\r"}, 6, "", 4, 6},
      {"PgUp to the first page", 20, 6, 4, 8, "", {kPgUp, "\r"}, 2, "", 1, 2},
      {"PgUp onto entry 1", 20, 6, 3, 5, "", {kPgUp, "\r"}, 1, "", 1, 1},
      {"6 of 6: Down at 6 and PgDn stay", 6, 6, 1, 6, "", {kDown, kPgDn, "\r"}, 6, "", 1, 6},
      {"6 of 6: PgDn to 6", 6, 6, 1, 2, "", {kPgDn, "\r"}, 6, "", 1, 6},
      {"6 of 6: PgUp to 1", 6, 6, 1, 4, "", {kPgUp, "\r"}, 1, "", 1, 1},
      {"6 of 6: End and Home", 6, 6, 1, 2, "", {kEnd, kHome, kDown, "\r"}, 2, "", 1, 2},
      {"4 in 6 rows: End", 4, 6, 1, 1, "", {kEnd, "\r"}, 4, "", 1, 4},
      {"Insert returns its code", 20, 6, 1, 3, "HH", {kInsert}, 3, insertText, 1, 3},
      {"letter returns itself", 20, 6, 1, 3, "HH", {kDown, "x"}, 4, "x", 1, 4},
      {"Tab returns itself", 20, 6, 1, 3, "x", {"\t"}, 3, "\t", 1, 3},
      {"keyText empty ignores them", 20, 6, 1, 3, "", {kInsert, "x", "\t", "\r"}, 3, "", 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case, so no queued key or drawn cell carries over from the one
    // before.
    ProgramFixture fixture;
    for (const std::string& key : c.keys) fixture.keyboard.Press(key);
    Selection s{static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.current), c.keyText};
    Select(fixture.program, Entries(), c.count, c.rows, s);
    // An empty queue shows that the selector took each key and did not end on an earlier one.
    EXPECT_TRUE(fixture.keyboard.keys.empty());
    EXPECT_EQ(s.result, c.result);
    EXPECT_EQ(s.keyText, c.keyTextOut);
    EXPECT_EQ(s.top, c.topOut);
    EXPECT_EQ(s.current, c.currentOut);

    const TextScreen& screen = fixture.program.Screen;
    // A list shorter than the window fills only its own rows: 4 entries in 6 rows take rows 5 to
    // 8, and row 9 must be blank.
    int shown = std::min(c.count, c.rows);
    for (int k = 0; k < shown; ++k) {
      int entry = c.topOut + k;
      int row = kFirstRow + k;
      EXPECT_EQ(screen.RowText(row).substr(0, kLineWidth + 3), ShownRow(entry)) << "row " << row;
      std::uint8_t expected = entry == c.currentOut ? kHighlight : kNormal;
      // Three cells stand for the row: the first column, column 15 where the text field ends, and
      // column 23 where the filler ends. The highlight covers the first two and not the third.
      EXPECT_EQ(screen.At(row, 1).attribute, expected) << "row " << row;
      EXPECT_EQ(screen.At(row, kNumberWidth + 1 + kTextWidth).attribute, expected);
      EXPECT_EQ(screen.At(row, kNumberWidth + 1 + kLineWidth).attribute, kNormal);
    }
    EXPECT_EQ(screen.RowText(kFirstRow + shown), std::string(80, ' '));
    EXPECT_EQ(screen.Attribute(), kNormal);
  }
}

TEST(ListSelector, MoveWithinTheWindowRepaintsOnlyTheTwoRows) {
  ProgramFixture fixture;
  TextScreen& screen = fixture.program.Screen;
  // The rows are filled in the highlight colours, so a cell of the old row that is not repainted
  // in the normal colours fails the attribute check.
  screen.SetColours(kHighlightFg, kHighlightBg);
  for (int row = kFirstRow; row < kFirstRow + 6; ++row) {
    screen.Locate(row, 1);
    screen.Write(std::string(80, '#'));
  }
  fixture.keyboard.Press(kDown).Press("\r");
  Selection s{1, 3, ""};
  // Without the initial drawing, whatever changes on the screen comes from the Down key alone.
  Select(fixture.program, Entries(), 20, 6, s, /*redraw=*/0);
  EXPECT_EQ(s.result, 4);

  // Entry 3 stands on row 5 + 2 = 7 and entry 4 on row 8, as the top entry is 1.
  const int oldRow = kFirstRow + 2;
  const int newRow = kFirstRow + 3;
  EXPECT_EQ(screen.RowText(oldRow), ShownRow(3) + std::string(80 - 23, '#'));
  EXPECT_EQ(screen.RowText(newRow), ShownRow(4) + std::string(80 - 23, '#'));
  for (int column = 1; column <= kNumberWidth + 1 + kLineWidth; ++column) {
    EXPECT_EQ(screen.At(oldRow, column).attribute, kNormal) << column;
    bool inEntry = column <= kNumberWidth + 1 + kTextWidth;
    EXPECT_EQ(screen.At(newRow, column).attribute, inEntry ? kHighlight : kNormal) << column;
  }
  for (int row : {kFirstRow + 0, kFirstRow + 1, kFirstRow + 4, kFirstRow + 5}) {
    EXPECT_EQ(screen.RowText(row), std::string(80, '#')) << row;
  }
}

TEST(ListSelector, NumberColumnIsSwitchedByElementZero) {
  // The switch is 2 here to show that a value other than 1 also turns the numbers on. The number
  // 123 is wider than its two columns and the third text wider than its twelve, so both must
  // appear uncut and push the rest of the row to the right.
  Entries entries(2);
  entries.numbers[1] = -5;
  entries.numbers[2] = 123;
  entries.texts[3] = "Ein viel zu langer Text";
  for (std::int16_t numberSwitch : {2, 0}) {
    SCOPED_TRACE(numberSwitch);
    entries.numbers[0] = numberSwitch;
    ProgramFixture fixture;
    fixture.keyboard.Press("\r");
    Selection s{1, 6, ""};
    Select(fixture.program, entries, 6, 6, s);
    const TextScreen& screen = fixture.program.Screen;
    const std::string fill(kLineWidth - kTextWidth, ' ');
    if (numberSwitch != 0) {
      EXPECT_EQ(screen.RowText(kFirstRow).substr(0, 24), "-5 Eintrag 1   " + fill + " ");
      EXPECT_EQ(screen.RowText(kFirstRow + 1).substr(0, 24), "123 Eintrag 2   " + fill);
      // 34 characters: 2 for the number, a blank, 23 for the uncut text and the 8 of filler, which
      // does not shrink for a long text.
      EXPECT_EQ(screen.RowText(kFirstRow + 2).substr(0, 34), " 3 Ein viel zu langer Text" + fill);
    } else {
      EXPECT_EQ(screen.RowText(kFirstRow).substr(0, 21), "Eintrag 1   " + fill + " ");
      EXPECT_EQ(screen.RowText(kFirstRow + 2).substr(0, 31), "Ein viel zu langer Text" + fill);
      // Without numbers the highlighted text field covers columns 1 to 12, so column 13 is already
      // filler.
      EXPECT_EQ(screen.At(kFirstRow + 5, 1).attribute, kHighlight);
      EXPECT_EQ(screen.At(kFirstRow + 5, kTextWidth + 1).attribute, kNormal);
    }
  }
}

TEST(ListSelector, EntryCountBeyondTheArraysStopsAtTheirLastEntry) {
  ProgramFixture fixture;
  std::array<std::string, 11> texts{};
  std::array<std::int16_t, 11> numbers{};
  numbers[0] = 1;
  for (int i = 1; i < 11; ++i) texts[i] = EntryText(i);
  fixture.keyboard.Press(kEnd).Press("\r");
  std::int16_t current = 1, top = 1, result = -1;
  std::string keyText;
  // The call claims 30 entries, but 11 elements hold entries 1 to 10. End must therefore stop at
  // 10, with the top at 10 - 6 + 1 = 5.
  fixture.program.ListSelector(texts, 30, numbers, 2, 5, current, 12, 12, top, 6, kHighlightFg,
                               kHighlightBg, kNormalFg, kNormalBg, 1, keyText, result);
  EXPECT_EQ(result, 10);
  EXPECT_EQ(top, 5);
}

}  // namespace
}  // namespace torvelin
