/*
 * Drives the savegame question with a prepared catalogue and scripted keys, then checks the screen
 * rows, the colours and the state left in the program. The fixture fills the catalogue directly,
 * so no start-up scan or file takes part. Keys must be queued before AskSavegame is called,
 * because with savegames present it loops until an occupied slot is chosen; a script that ends
 * earlier surfaces as KeysExhausted.
 */
#include <gtest/gtest.h>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::KeysExhausted;
using testing::ProgramFixture;

// Must match the placeholder in the question's code character for character: a slot counts as
// empty by its text alone.
const char* const kEmptySlot = "---- NICHT BELEGT! ----";

/// The catalogue of a game directory with savegames in game slots 0 and 3, as the start-up scan
/// leaves it; the start-mode question stood on row 3.
struct SavegameChoice : ::testing::Test {
  SavegameChoice() {
    // Entries run from 1 to 6, one above the game's slot number, so game slot 3 is entry 4.
    // Element 0 of SlotNumbers is left for the question, which sets it to show the number column.
    for (int k = 1; k <= 6; ++k) {
      catalogue().SlotTexts[k] = kEmptySlot;
      catalogue().SlotNumbers[k] = static_cast<std::int16_t>(k);
    }
    catalogue().SlotTexts[1] = "Anfang";
    catalogue().SlotTexts[4] = "Kurz vor Schluss";
    catalogue().SavegameCount = 2;
    f.program.Settings.StartMode = "S";
    f.program.QuestionRow = 4;
  }
  SavegameCatalogue& catalogue() { return f.program.Savegames; }
  std::uint8_t AttributeOfRow(int row) const { return f.program.Screen.At(row, 1).attribute; }
  std::uint8_t Highlight() const {
    return ColourAttribute(f.program.Colours.HighlightFg, f.program.Colours.HighlightBg);
  }
  std::uint8_t Normal() const {
    return ColourAttribute(f.program.Colours.NormalFg, f.program.Colours.NormalBg);
  }
  ProgramFixture f;
};

std::string Entry(int number, const std::string& text) {
  std::string row = " " + std::to_string(number) + " " + text;
  row.resize(80, ' ');
  return row;
}

TEST_F(SavegameChoice, ListsTheSixSlotsBelowTheQuestion) {
  f.keyboard.Press("\r");
  f.program.AskSavegame();
  EXPECT_EQ(f.program.Screen.RowText(5), Entry(1, "Anfang"));
  EXPECT_EQ(f.program.Screen.RowText(6), Entry(2, kEmptySlot));
  EXPECT_EQ(f.program.Screen.RowText(7), Entry(3, kEmptySlot));
  EXPECT_EQ(f.program.Screen.RowText(8), Entry(4, "Kurz vor Schluss"));
  EXPECT_EQ(f.program.Screen.RowText(9), Entry(5, kEmptySlot));
  EXPECT_EQ(f.program.Screen.RowText(10), Entry(6, kEmptySlot));
  EXPECT_EQ(f.program.Screen.RowText(11), std::string(80, ' '));
  // The entry and its padding to 27 characters are highlighted, nothing behind them.
  EXPECT_EQ(AttributeOfRow(5), Highlight());
  // The number takes columns 1 to 3 (blank, digit, blank), so 27 text columns end at 30.
  EXPECT_EQ(f.program.Screen.At(5, 30).attribute, Highlight());
  EXPECT_EQ(f.program.Screen.At(5, 31).attribute, Normal());
  EXPECT_EQ(AttributeOfRow(6), Normal());

  EXPECT_EQ(f.program.Settings.SavegameSlot, 1);
  EXPECT_EQ(f.program.Settings.StartMode, "S");
  // 4 + 1 puts the list on rows 5 to 10; 7 more leaves row 11 blank and gives 12.
  EXPECT_EQ(f.program.QuestionRow, 12);
  EXPECT_EQ(catalogue().SlotNumbers[0], 2);
}

TEST_F(SavegameChoice, EmptySlotAndEscapeKeepTheListAndItsSelection) {
  // Enter on entry 2 (empty), Escape, then two rows down from entry 2: entry 4.
  f.keyboard.Press(keys::Extended(keys::kDown)).Press("\r");
  f.keyboard.Press("\x1b");
  // The selection has to survive both refusals: restarted at entry 1, two rows down would reach
  // entry 3, which is empty, and the keys would run out.
  f.keyboard.Press(keys::Extended(keys::kDown)).Press(keys::Extended(keys::kDown)).Press("\r");
  f.program.AskSavegame();
  EXPECT_EQ(f.program.Settings.SavegameSlot, 4);
  EXPECT_EQ(f.program.QuestionRow, 12);
  EXPECT_EQ(AttributeOfRow(8), Highlight());
  EXPECT_EQ(AttributeOfRow(5), Normal());
  EXPECT_EQ(AttributeOfRow(6), Normal());
}

TEST_F(SavegameChoice, OnlyAnOccupiedSlotEndsTheQuestion) {
  f.keyboard.Press("\x1b").Press(keys::Extended(keys::kDown)).Press("\r");
  EXPECT_THROW(f.program.AskSavegame(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.SavegameSlot, 0);
  // Only the step onto the list's first row has happened; the 7 rows are added after a valid
  // choice.
  EXPECT_EQ(f.program.QuestionRow, 5);
}

TEST_F(SavegameChoice, EmptyDescriptionCanBeChosen) {
  // A savegame file whose first byte is zero.
  catalogue().SlotTexts[2] = "";
  f.keyboard.Press(keys::Extended(keys::kDown)).Press("\r");
  f.program.AskSavegame();
  EXPECT_EQ(f.program.Settings.SavegameSlot, 2);
}

TEST_F(SavegameChoice, WithoutSavegamesTheStartBecomesALevelWarp) {
  catalogue().SavegameCount = 0;
  f.program.Settings.SavegameSlot = 3;
  f.program.AskSavegame();
  EXPECT_EQ(f.program.Screen.RowText(5).substr(0, 36), "Es wurden keine Savegames gefunden. ");
  EXPECT_EQ(f.program.QuestionRow, 7);
  EXPECT_EQ(f.program.Settings.StartMode, "L");
  EXPECT_EQ(f.program.Settings.SavegameSlot, 3);
  // Still 0 because the question returns before it turns on the number column; no key is needed
  // either.
  EXPECT_EQ(catalogue().SlotNumbers[0], 0);
}

}  // namespace
}  // namespace torvelin
