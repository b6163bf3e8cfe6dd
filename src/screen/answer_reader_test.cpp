/*
 * Drives the answer reader from scripted key presses to the returned value and checks what is left
 * on the screen. Keys are queued on the fixture's keyboard before the program asks, because the
 * call returns only when it has read an accepted line. Separate tests cover clearing the row,
 * taking back characters across the row end, the length limit, the cursor's visibility and the
 * showing of the screen before a key is read.
 */
#include "screen/answer_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

using testing::ProgramFixture;

// For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
// erased and the result is empty.
std::string Trimmed(std::string row) {
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

enum class Form { Text, Integer, Float };

// One dialogue: the lines typed in order, rejected ones first and the accepted one last, and the
// answer and screen they must lead to. Only the answer field that fits the form is compared.
struct ReaderCase {
  const char* what;
  Form form;
  std::vector<std::string> lines;  // typed lines, each ended with Enter
  std::string text;                // the text answer
  // A double holds each 16-bit integer exactly, so one field serves both number forms; the float
  // case narrows it before comparing.
  double number;                   // the number answer
  std::vector<std::string> rows;   // the screen from the question row on, right blanks cut
};

// Spelled out here instead of taken from the header's constants, so a changed wording in the
// reader shows up as a failure.
const std::string kOverflow = Cp437("Überlauf");
const std::string kCorrect = "Korrigieren Sie die Eingabe";

TEST(AnswerReader, TypedLinesGiveTheirAnswerOrAreAskedAgainBelow) {
  const std::vector<ReaderCase> cases = {
      {"blanks around a text",
       Form::Text,
       {"   Hallo  Welt   "},
       "Hallo  Welt",
       0,
       {"Wert:    Hallo  Welt", ""}},
      {"quoted text keeps its comma",
       Form::Text,
       {"  \"Ja, gern\"  "},
       "Ja, gern",
       0,
       {"Wert:   \"Ja, gern\"", ""}},
      {"quote without its end runs to the line end",
       Form::Text,
       {"\"offen, bis hier "},
       "offen, bis hier ",
       0,
       {"Wert: \"offen, bis hier", ""}},
      {"comma rejected",
       Form::Text,
       {"Ja, gern", "Nein"},
       "Nein",
       0,
       {"Wert: Ja, gern", kCorrect, "Wert: Nein", ""}},
      {"text after the closing quote rejected",
       Form::Text,
       {"\"a\" b", "c"},
       "c",
       0,
       {"Wert: \"a\" b", kCorrect, "Wert: c", ""}},
      {"empty text", Form::Text, {""}, "", 0, {"Wert:", ""}},
      {"tabs in front skipped, tabs inside and behind kept",
       Form::Text,
       {"\t \tHallo\tWelt\t"},
       "Hallo\tWelt\t",
       0,
       {"Wert:    Hallo Welt", ""}},
      {"a tab is no blank between digits",
       Form::Integer,
       {"1\t2", "12"},
       "",
       12,
       {"Wert: 1 2", kCorrect, "Wert: 12", ""}},
      {"40000 overflows",
       Form::Integer,
       {"40000", "7"},
       "",
       7,
       {"Wert: 40000", kOverflow, kCorrect, "Wert: 7", ""}},
      {"-32769 overflows",
       Form::Integer,
       {"-32769", "-32768"},
       "",
       -32768,
       {"Wert: -32769", kOverflow, kCorrect, "Wert: -32768", ""}},
      {"32767 accepted", Form::Integer, {"32767"}, "", 32767, {"Wert: 32767", ""}},
      {"2.5 to the even 2", Form::Integer, {"2.5"}, "", 2, {"Wert: 2.5", ""}},
      {"3.5 to the even 4", Form::Integer, {"3.5"}, "", 4, {"Wert: 3.5", ""}},
      {"2.6 to 3", Form::Integer, {" 2.6 "}, "", 3, {"Wert:  2.6", ""}},
      {"hexadecimal", Form::Integer, {"&H1F"}, "", 31, {"Wert: &H1F", ""}},
      {"digits then letters rejected",
       Form::Integer,
       {"12abc", "12"},
       "",
       12,
       {"Wert: 12abc", kCorrect, "Wert: 12", ""}},
      {"a word rejected, twice",
       Form::Integer,
       {"zehn", "elf", "11"},
       "",
       11,
       {"Wert: zehn", kCorrect, "Wert: elf", kCorrect, "Wert: 11", ""}},
      {"empty integer", Form::Integer, {""}, "", 0, {"Wert:", ""}},
      {"blanks only", Form::Integer, {"   "}, "", 0, {"Wert:", ""}},
      {"empty float", Form::Float, {""}, "", 0, {"Wert:", ""}},
      {"float with fraction", Form::Float, {"-0.25"}, "", -0.25, {"Wert: -0.25", ""}},
      {"float too large",
       Form::Float,
       {"1E39", "64000"},
       "",
       64000,
       {"Wert: 1E39", kOverflow, kCorrect, "Wert: 64000", ""}},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new screen and keyboard for each case, so no typed line or text from the case before is
    // left over.
    ProgramFixture fixture;
    for (const std::string& line : c.lines) fixture.keyboard.Line(line);
    Program& program = fixture.program;
    const int row = 5;
    switch (c.form) {
      case Form::Text:
        EXPECT_EQ(program.AskTextOnRow(row, "Wert: "), c.text);
        break;
      case Form::Integer:
        EXPECT_EQ(program.AskIntegerOnRow(row, "Wert: "), c.number);
        break;
      case Form::Float:
        EXPECT_EQ(program.AskFloatOnRow(row, "Wert: "), static_cast<float>(c.number));
        break;
    }
    // Each typed line must have been needed: a rejected line taken as an answer would leave the
    // next ones unread.
    EXPECT_TRUE(fixture.keyboard.keys.empty());
    // The list ends with an empty string, so the row below the accepted line is checked to be
    // blank too.
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(Trimmed(program.Screen.RowText(row + static_cast<int>(i))), c.rows[i])
          << "row " << row + i;
    }
    // Behind the answer the cursor stands at column 1 of the row below the accepted line.
    EXPECT_EQ(program.Screen.CursorRow(), row + static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(program.Screen.CursorColumn(), 1);
  }
}

TEST(AnswerReader, AskingOnARowClearsItInTheCurrentColoursFirst) {
  ProgramFixture fixture;
  Program& program = fixture.program;
  program.Screen.Locate(7, 1);
  program.Screen.Write(std::string(80, 'x'));
  program.Screen.SetColours(14, 1);
  fixture.keyboard.Line("ja");
  EXPECT_EQ(program.AskTextOnRow(7, "Frage? "), "ja");
  EXPECT_EQ(Trimmed(program.Screen.RowText(7)), "Frage? ja");
  // Column 80 lies far behind the answer, so only the clearing of the row can have given it the
  // new colours.
  EXPECT_EQ(program.Screen.At(7, 80).attribute, ColourAttribute(14, 1));
}

TEST(AnswerReader, BackspaceAndEscTakeBackTypedCharactersAlsoAcrossTheRowEnd) {
  // A prompt of 78 characters leaves two columns: "ab" ends row 3, "c" wraps to row 4.
  const std::string prompt(78, '.');
  // Arrives as a two-character key, and the reader passes over keys that are not one character
  // long.
  const std::string left = keys::Extended(keys::kLeft);
  const struct {
    const char* what;
    std::vector<std::string> keys;  // each one key
    std::string answer, row3, row4;
  } cases[] = {
      {"back over the row end, then a key that does nothing and a Tab",
       {"a", "b", "c", "\b", "\b", left, "\t", "X", "Y", "\r"},
       "a\tXY",
       prompt + "a ",
       "XY"},
      {"Backspace takes back a Tab", {"a", "\t", "\b", "b", "\r"}, "ab", prompt + "ab", ""},
      {"back over the row end", {"a", "b", "c", "\b", "\b", "\r"}, "a", prompt + "a ", ""},
      {"Esc takes back the whole line", {"a", "b", "c", "\x1b", "Z", "\r"}, "Z", prompt + "Z ", ""},
      // "b" fills column 80; Backspace must take it, not the "a" before it.
      {"back from column 80", {"a", "b", "\b", "Z", "\r"}, "aZ", prompt + "aZ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture fixture;
    fixture.program.Screen.Locate(3, 1);
    // In the first case "c" goes from row 4 column 1, then "b" from row 3 column 80; the Tab takes
    // that cell as a blank, and X and Y wrap to row 4.
    for (const std::string& key : c.keys) fixture.keyboard.Press(key);
    EXPECT_EQ(fixture.program.ReadTextAnswer(prompt), c.answer);
    // Not trimmed: with the 78-character prompt the expected string covers 80 columns, so the
    // blank left where "b" was erased is compared too.
    EXPECT_EQ(fixture.program.Screen.RowText(3), c.row3);
    EXPECT_EQ(Trimmed(fixture.program.Screen.RowText(4)), c.row4);
  }
}

TEST(AnswerReader, LineTakesAtMost255Characters) {
  ProgramFixture fixture;
  // The 45 characters past the limit are read and dropped, and Enter still ends the line.
  fixture.keyboard.Type(std::string(300, 'a')).Press("\r");
  EXPECT_EQ(fixture.program.ReadTextAnswer(""), std::string(kAnswerLineLength, 'a'));
}

TEST(AnswerReader, CursorIsShownWhileALineIsTypedAfterTheLineEditorHidIt) {
  ProgramFixture fixture;
  TextScreen& screen = fixture.program.Screen;
  screen.SetCursor(false, 6, 7);  // as the line editor leaves it
  // The comma rejects the first line, so the reader asks a second time with the cursor still
  // shown.
  fixture.keyboard.Line("x,y").Line("z");
  EXPECT_EQ(fixture.program.AskTextOnRow(5, "Wert: "), "z");
  // The last wait, for Enter after "z" on the repeated prompt, showed the cursor.
  EXPECT_TRUE(fixture.console.last.CursorVisible());
  // The reader switches only the visibility; the scan lines set before stay as they were.
  EXPECT_EQ(fixture.console.last.CursorFirstScanLine(), 6);
  EXPECT_FALSE(screen.CursorVisible());
}

TEST(AnswerReader, ScreenIsShownBeforeEveryKeyIsAwaited) {
  ProgramFixture fixture;
  fixture.keyboard.Press(keys::Extended(keys::kUp)).Press("\r");
  fixture.program.Screen.Write("sichtbar");
  std::string up = fixture.program.ReadKey();
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up.back(), keys::kUp);
  EXPECT_EQ(fixture.console.last.RowText(1).substr(0, 8), "sichtbar");
  EXPECT_EQ(fixture.program.ReadKey(), "\r");
  // One show for each of the two keys read; writing to the screen shows nothing by itself.
  EXPECT_EQ(fixture.console.shows, 2);
}

}  // namespace
}  // namespace torvelin
