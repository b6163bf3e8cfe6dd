/*
 * Fills in settings, shows the summary on fakes and compares the screen with the rows written out
 * for each case. A test sets the settings directly or lets the questions take them from typed
 * lines, then calls ShowSummary and hands the expected rows to ExpectSummary, or reads single rows
 * itself. WithUnaskedSwitches takes the remaining switch lines from the same table the summary
 * has, so a test spells out only the rows it cares about. The last two tests cover the
 * confirmation question and the question row it must leave as it was.
 */
#include "questions/summary.h"

#include <gtest/gtest.h>

#include <map>

#include "fakes.h"
#include "prompts.h"

namespace torvelin {
namespace {

using testing::QuestionFixture;
using Asked = testing::PromptRecordingKeyboard::Asked;

/// What one summary row shows: columns 1 to 39 and columns 40 to 80 (UTF-8, padded with blanks).
struct SummaryRow {
  // An empty side is still checked: ExpectSummary then wants it to be all blanks.
  std::string left;
  std::string right;
};
using SummaryScreen = std::map<int, SummaryRow>;

// The conversion comes before the padding because code page 437 has one byte for each cell, while
// the ö and ß of "Größe" take two bytes each in UTF-8; padded first, that row would end two blanks
// short. A text longer than the width is cut.
std::string Padded(const std::string& utf8, std::size_t width) {
  std::string text = Cp437(utf8);
  text.resize(width, ' ');
  return text;
}

/// Rows 2 to 24 of the screen: the rows in `expected` as given, every other row blank.
void ExpectSummary(const Program& program, const SummaryScreen& expected) {
  for (int row = 2; row <= 24; ++row) {
    SummaryRow want;
    if (auto it = expected.find(row); it != expected.end()) want = it->second;
    const std::string text = program.Screen.RowText(row);
    EXPECT_EQ(text.substr(0, 39), Padded(want.left, 39)) << "left column, row " << row;
    // Index 39 is column 40, where the right column starts, and 80 columns less 39 leave 41.
    EXPECT_EQ(text.substr(39), Padded(want.right, 41)) << "right column, row " << row;
  }
}

// The further switches' block (the right column from row 11) as it stands when none of them was
// asked, where `rows` names nothing else: the table's lines that show then, each label with
// dashes behind it.
SummaryScreen WithUnaskedSwitches(SummaryScreen rows) {
  for (const SummaryLine& line : SummaryLines()) {
    // The first table line that finds its row free fills it, and later lines for that row are
    // passed over. Looking a row up with [] adds it empty, which ExpectSummary treats like a row
    // left out. Rows are taken as the table has them, without the shift of the WAD lines, so a
    // test with that shift must name rows 18 to 21 itself.
    if (line.column != kSummaryRightColumn || line.row < 11 || !line.shows(GameSettings{}) ||
        !rows[line.row].right.empty()) {
      continue;
    }
    std::string text(line.label);
    // The label already ends in its colon, so only the blank and the dashes are added, as in
    // "Musik aus           : ---".
    if (line.form != SummaryForm::Label) text += " ---";
    rows[line.row].right = text;
  }
  return rows;
}

/// A program on fakes; each test fills in its settings `s`, then shows the summary.
class Summary : public ::testing::Test {
 protected:
  QuestionFixture f;
  // Must stay below f: members are initialised in the order of their declaration, and this
  // reference binds to a part of f.
  GameSettings& s = f.program.Settings;
};

TEST_F(Summary, FirstPassNormalGameWithDefaults) {
  // The lines are queued before the questions run. Empty answers leave defaults, not gaps: rows 4
  // and 5 expect 1, while rows 9 to 13 keep their dashes.
  for (int i = 0; i < 8; ++i) f.keyboard.Line("");
  f.program.AskGameType();
  f.program.NormalGame();
  f.program.ShowSummary();
  ExpectSummary(f.program, WithUnaskedSwitches({
                               {3, {"Levelwarp           : JA", "Spielart            : NORMAL"}},
                               {4, {"Startlevel          : 1 ", ""}},
                               {5, {"Schwierigkeitsgrad  : 1 ", ""}},
                               {6, {"Monster ausschalten : NEIN", ""}},
                               {7, {"Respawning Monsters : JA", ""}},
                               {8, {"Schnelle Monster    : JA", ""}},
                               {9, {"Deathmatch          : ---", ""}},
                               {10, {"Respawning Items    : ---", ""}},
                               {11, {"Levelzeitbegrenzung : ---", ""}},
                               {12, {"Levelzeit           : ---", ""}},
                               {13, {"Savegame            : ---", ""}},
                               {15, {"Keine Demo Spielen.", ""}},
                           }));
  // ExpectSummary stops at row 24, so the key hint is checked here: 30 characters from column 27
  // on.
  EXPECT_EQ(f.program.Screen.RowText(25).substr(26, 30), "RETURN = Erstes in der Klammer");
}

// Detection does not blank the older values, it is drawn over them. " 16550 " and " 57600 " are as
// wide as " DETECT" and vanish completely; only the longer address shows a remainder.
TEST_F(Summary, SerialGameWithDetectionCoversTheEarlierValues) {
  s.GameType = "S";
  s.ComPortNumber = 2;
  s.DetectComParams = "J";
  // Left from an earlier pass that gave the parameters by hand.
  s.UartType = 16550;
  s.ComIrq = 4;
  // Eight characters, two more than "DETECT": the first six are covered and "BC" stays visible,
  // which row 7 expects.
  s.ComAddress = "0x2F8ABC";
  s.BaudRate = 57600;
  s.StartMode = "S";
  s.SavegameSlot = 4;
  s.StartLevel = 7;
  s.SkillLevel = 3;
  // With the monsters off, the settings for respawning and fast monsters are left unset here, so
  // rows 7 and 8 expect dashes.
  s.MonstersOff = "J";
  s.Deathmatch = "J";
  s.RespawnItems = "N";
  s.TimeLimit = "J";
  s.TimeLimitMinutes = 5;
  f.program.ShowSummary();
  ExpectSummary(f.program, WithUnaskedSwitches({
                               {3, {"Levelwarp           : NEIN", "Spielart            : SERIAL"}},
                               {4, {"Startlevel          : 7 ", "COM-PORT-Nummer     : 2 "}},
                               {5, {"Schwierigkeitsgrad  : 3 ", "COM-PORT-Art        : DETECT"}},
                               {6, {"Monster ausschalten : JA", "COM-PORT-IRQ        : DETECT"}},
                               {7, {"Respawning Monsters : ---", "COM-PORT-Adresse    : DETECTBC"}},
                               {8, {"Schnelle Monster    : ---", "Baudrate            : DETECT"}},
                               {9, {"Deathmatch          : JA", ""}},
                               {10, {"Respawning Items    : NEIN", ""}},
                               {11, {"Levelzeitbegrenzung : JA", ""}},
                               {12, {"Levelzeit           : 5 Minuten", ""}},
                               {13, {"Savegame            : 4 ", ""}},
                               {15, {"Keine Demo Spielen.", ""}},
                           }));
}

// Row 9 is shared by both modem roles: the waiting side has a label alone there, the dialling side
// its phone number. The full width of the right column is compared, so a phone number showing
// behind the label would fail.
TEST_F(Summary, ModemGameWaitingForTheCall) {
  s.GameType = "M";
  s.ModemRole = "E";
  s.PhoneNumber = "0171";  // from an earlier pass; not shown
  s.ComPortNumber = 1;
  s.DetectComParams = "N";
  s.UartType = 8250;
  s.ComIrq = 4;
  s.ComAddress = "0x3F8";
  s.BaudRate = 9600;
  f.program.ShowSummary();
  const char* const right[] = {"Spielart            : MODEM",
                               "COM-PORT-Nummer     : 1 ",
                               "COM-PORT-Art        : 8250 ",
                               "COM-PORT-IRQ        : 4 ",
                               "COM-PORT-Adresse    : 0x3F8",
                               "Baudrate            : 9600 ",
                               "Erwarte Anruf."};
  // Seven texts for rows 3 to 9, hence the index row - 3.
  for (int row = 3; row <= 9; ++row) {
    EXPECT_EQ(f.program.Screen.RowText(row).substr(39), Padded(right[row - 3], 41)) << row;
  }
}

// The phone number is a text, so its blank and letters must appear unchanged, without the blank
// that follows a number.
TEST_F(Summary, ModemGameDialling) {
  s.GameType = "M";
  s.ModemRole = "A";
  s.PhoneNumber = "0171 abc";
  f.program.ShowSummary();
  EXPECT_EQ(f.program.Screen.RowText(9).substr(39), Padded("Telefonnummer       : 0171 abc", 41));
}

TEST_F(Summary, NetworkGameNeverShowsDetection) {
  s.GameType = "I";
  s.PlayerCount = 3;
  // Larger than the 32767 an int16_t can hold; row 5 must still show it in full.
  s.IpxPort = 64000;
  // Rows 6 to 8 of the right column are expected blank, so a DETECT drawn because of this answer
  // would be noticed.
  s.DetectComParams = "J";  // from an earlier serial pass
  s.StartMode = "L";
  s.StartLevel = 12;
  s.SkillLevel = 5;
  s.MonstersOff = "N";
  s.RespawnMonsters = "N";
  s.FastMonsters = "J";
  s.Deathmatch = "N";
  f.program.ShowSummary();
  ExpectSummary(f.program,
                WithUnaskedSwitches({
                    {3, {"Levelwarp           : JA", "Spielart            : IPX-NETZWERK"}},
                    {4, {"Startlevel          : 12 ", "Anzahl der Spieler  : 3 "}},
                    {5, {"Schwierigkeitsgrad  : 5 ", "IPX-PORT            : 64000 "}},
                    {6, {"Monster ausschalten : NEIN", ""}},
                    {7, {"Respawning Monsters : NEIN", ""}},
                    {8, {"Schnelle Monster    : JA", ""}},
                    {9, {"Deathmatch          : NEIN", ""}},
                    {10, {"Respawning Items    : ---", ""}},
                    {11, {"Levelzeitbegrenzung : ---", ""}},
                    {12, {"Levelzeit           : ---", ""}},
                    {13, {"Savegame            : ---", ""}},
                    {15, {"Keine Demo Spielen.", ""}},
                }));
}

TEST_F(Summary, DemoRecordingMovesTheWadLinesForTheRestOfTheRun) {
  s.GameType = "N";
  s.StartMode = "D";
  s.PlayDemoName = "DEMO1";
  s.Turbo = "J";
  // Zero is a real answer here: row 11 expects "0 " and not the dashes that other number lines
  // show for 0.
  s.TurboFactor = 0;
  s.JoystickOff = "J";
  s.MouseOff = "N";
  s.SoundOff = "J";
  s.RecordDemo = "J";
  s.RecordDemoName = "REKORD";
  s.RecordDemoSize = 128;
  s.LoadWad = "J";
  s.WadName = "MAPS";
  f.program.ShowSummary();
  // The shift is kept in the program, not in the settings, so it outlives the change of answers
  // below.
  EXPECT_EQ(f.program.SummaryRowShift, 2);
  SummaryScreen first = WithUnaskedSwitches({
      {3, {"Levelwarp           : ---", "Spielart            : NORMAL"}},
      {4, {"Startlevel          : ---", ""}},
      {5, {"Schwierigkeitsgrad  : ---", ""}},
      {6, {"Monster ausschalten : ---", ""}},
      {7, {"Respawning Monsters : ---", ""}},
      {8, {"Schnelle Monster    : ---", ""}},
      {9, {"Deathmatch          : ---", ""}},
      {10, {"Respawning Items    : ---", ""}},
      {11, {"Levelzeitbegrenzung : ---", "Turbofaktor         : 0 "}},
      {12, {"Levelzeit           : ---", "Joystick aus        : JA"}},
      {13, {"Savegame            : ---", "Maus aus            : NEIN"}},
      {14, {"", "Sound aus           : JA"}},
      {15, {"Spiele Demo         : DEMO1", "Musik aus           : ---"}},
      {16, {"", "Effekte aus         : ---"}},
      {17, {"", "Demo aufnehmen      : JA"}},
      {18, {"", "Demoname            : REKORD"}},
      {19, {"", "Größe der Demo (KB) : 128 "}},
      {20, {"", "WAD-Datei zuladen   : JA"}},
      {21, {"", "WAD-Datei           : MAPS"}},
  });
  ExpectSummary(f.program, first);

  // A later pass without a recording: rows 18 and 19 stay empty, the WAD lines stay below.
  s.RecordDemo = "N";
  // The demo name, its size and the WAD name stay set; the two switches alone must keep their
  // lines off the screen.
  s.LoadWad = "N";
  f.program.ShowSummary();
  EXPECT_EQ(f.program.SummaryRowShift, 2);
  SummaryScreen later = first;
  later[17].right = "Demo aufnehmen      : NEIN";
  // Emptied only now, after WithUnaskedSwitches has run; passed to it empty, rows 18 and 19 would
  // be filled with table lines that show by default.
  later[18].right = "";
  later[19].right = "";
  later[20].right = "WAD-Datei zuladen   : NEIN";
  later[21].right = "";
  ExpectSummary(f.program, later);
}

// Row 9 stands for a questionnaire in progress; the confirmation has its own row and must not move
// the others on.
TEST(Confirmation, EmptyAnswerIsYes) {
  QuestionFixture f;
  f.program.QuestionRow = 9;
  f.keyboard.Line("");
  f.program.AskConfirmation();
  EXPECT_EQ(f.program.Settings.Confirmed, "J");
  EXPECT_EQ(f.program.QuestionRow, 9);
}

// "nein" is refused although it starts with n, as only the single letter counts. The lower-case n
// is accepted and stored as "N". The two refusals and the final answer make three prompts, all on
// row 23.
TEST(Confirmation, AskedAgainOnRow23UntilJOrN) {
  QuestionFixture f;
  f.program.QuestionRow = 9;
  f.keyboard.Line("x").Line("nein").Line("n");
  f.program.AskConfirmation();
  const Asked confirmation{23, prompts::kConfirmation};
  EXPECT_EQ(f.keyboard.asked, (std::vector<Asked>{confirmation, confirmation, confirmation}));
  EXPECT_EQ(f.program.Settings.Confirmed, "N");
  EXPECT_EQ(f.program.QuestionRow, 9);
}

}  // namespace
}  // namespace torvelin
