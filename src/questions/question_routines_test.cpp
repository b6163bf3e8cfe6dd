/*
 * Runs the question routines of Program against a scripted keyboard and checks what they ask,
 * store and leave in QuestionRow. The typed lines have to be queued before a routine is called,
 * because the routine reads until its answer is accepted and the keyboard throws KeysExhausted
 * once the script runs dry. Routines that can be tested alone share one table and one
 * parameterised test. The tests after it cover refused answers, skipped follow-ups and the whole
 * further-switches screen, whose expected prompts are derived from the default walk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <sstream>
#include <string_view>

#include "fakes.h"
#include "prompts.h"

namespace torvelin {
namespace {

using namespace prompts;
using testing::AskedOn;
using testing::KeysExhausted;
using testing::QuestionFixture;
using Asked = testing::PromptRecordingKeyboard::Asked;

// The rows in kRoutineCases are written out as plain numbers for this start, so changing it means
// changing the table too. The game type cases ask on row 3 regardless and still end on 5.
constexpr int kStartRow = 5;

using Reading = std::function<std::string(const GameSettings&)>;
// Captures the member pointer rather than a value, so the field is read only after the routine has
// run. The three helpers turn fields of different types into text, which lets one table compare
// them all.
Reading Text(std::string GameSettings::*field) {
  return [field](const GameSettings& s) { return s.*field; };
}
Reading Integer(std::int16_t GameSettings::*field) {
  return [field](const GameSettings& s) { return std::to_string(s.*field); };
}
// Streams the value because std::to_string would give "9600.000000". The default stream format
// yields "9600", "64000" and "1.5", but it keeps six significant digits, so a longer expected
// value would come out rounded.
Reading Float(float GameSettings::*field) {
  return [field](const GameSettings& s) {
    std::ostringstream out;
    out << s.*field;
    return out.str();
  };
}

/// One exchange: the prompt shown on `row`, and the line typed in answer (UTF-8).
struct Step {
  int row;
  const char* prompt;
  const char* answer;
};

// A case checks a single field. A routine that fills several, such as AskRecordDemo with its name
// and size, needs one case for each of them.
struct RoutineCase {
  const char* name;
  void (Program::*routine)();
  // The same prompt twice in a row means that the answer before was refused: for the COM port, "5"
  // and "-1" are each followed by the prompt again, and "4" ends the dialogue.
  std::vector<Step> dialogue;  // asked from QuestionRow 5
  Reading field;
  // Written as the Reading prints it, so numbers are compared as text, and text answers appear
  // here in the upper case they are stored in.
  const char* stored;
  // With a start on 5, this is 6 after one question row, 5 where the row is left alone, and 7 for
  // a recorded demo, whose size takes a second row.
  int rowAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoutineCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const RoutineCase& c, std::ostream* out) {
  *out << c.name;
}

// clang-format off
const std::vector<RoutineCase> kRoutineCases = {
    {"GameTypeDefault", &Program::AskGameType, {{3, kGameType, ""}},
     Text(&GameSettings::GameType), "N", 5},
    {"GameTypeAgainOnRow3", &Program::AskGameType, {{3, kGameType, "x"}, {3, kGameType, "i"}},
     Text(&GameSettings::GameType), "I", 5},
    {"ModemRoleDials", &Program::AskModemRole,
     {{5, kModemRole, ""}, {5, kPhoneNumber, ""}, {5, kPhoneNumber, "0171 abc"}},
     Text(&GameSettings::PhoneNumber), "0171 abc", 6},
    {"ModemRoleWaits", &Program::AskModemRole, {{5, kModemRole, "e"}},
     Text(&GameSettings::ModemRole), "E", 6},
    {"ComPortDefault", &Program::AskComPortNumber, {{5, kComPort, ""}},
     Integer(&GameSettings::ComPortNumber), "1", 6},
    {"ComPortZeroIsDefault", &Program::AskComPortNumber, {{5, kComPort, "0"}},
     Integer(&GameSettings::ComPortNumber), "1", 6},
    {"ComPortOutOfRange", &Program::AskComPortNumber,
     {{5, kComPort, "5"}, {5, kComPort, "-1"}, {5, kComPort, "4"}},
     Integer(&GameSettings::ComPortNumber), "4", 6},
    {"DetectDefault", &Program::AskDetectComParams, {{5, kDetect, ""}},
     Text(&GameSettings::DetectComParams), "J", 6},
    {"UartType", &Program::AskUartType, {{5, kUart, "8251"}, {5, kUart, ""}},
     Integer(&GameSettings::UartType), "8250", 6},
    {"ComIrq", &Program::AskComIrq, {{5, kIrq, "11"}, {5, kIrq, "10"}},
     Integer(&GameSettings::ComIrq), "10", 6},
    {"ComAddressDefault", &Program::AskComAddress, {{5, kAddress, ""}},
     Text(&GameSettings::ComAddress), "0x3F8", 6},
    {"ComAddressAnyTextOnce", &Program::AskComAddress, {{5, kAddress, "keine adresse"}},
     Text(&GameSettings::ComAddress), "KEINE ADRESSE", 6},
    {"BaudRateDefaultRowStays", &Program::AskBaudRate, {{5, kBaud, ""}},
     Float(&GameSettings::BaudRate), "9600", 5},
    {"BaudRateNotOfTheFour", &Program::AskBaudRate, {{5, kBaud, "19200"}, {5, kBaud, "9600.0"}},
     Float(&GameSettings::BaudRate), "9600", 5},
    {"PlayerCount", &Program::AskPlayerCount, {{5, kPlayers, "5"}, {5, kPlayers, ""}},
     Integer(&GameSettings::PlayerCount), "2", 6},
    {"IpxPortEmptyIsZero", &Program::AskIpxPort, {{5, kIpxPort, ""}},
     Float(&GameSettings::IpxPort), "0", 6},
    {"IpxPortTop", &Program::AskIpxPort, {{5, kIpxPort, "64000"}},
     Float(&GameSettings::IpxPort), "64000", 6},
    {"IpxPortOutOfRange", &Program::AskIpxPort,
     {{5, kIpxPort, "64000.5"}, {5, kIpxPort, "-1"}, {5, kIpxPort, "1.5"}},
     Float(&GameSettings::IpxPort), "1.5", 6},
    {"StartModeDemo", &Program::AskStartMode, {{5, kStartMode, "d"}},
     Text(&GameSettings::StartMode), "D", 6},
    {"StartModeNoDemo", &Program::AskStartModeNoDemo,
     {{5, kStartModeNoDemo, "d"}, {5, kStartModeNoDemo, ""}},
     Text(&GameSettings::StartMode), "L", 6},
    {"PlayDemoNameNotEmpty", &Program::AskPlayDemoName,
     {{5, kPlayDemo, ""}, {5, kPlayDemo, "demo1"}},
     Text(&GameSettings::PlayDemoName), "DEMO1", 6},
    {"StartLevel", &Program::AskStartLevel, {{5, kStartLevel, "33"}, {5, kStartLevel, "32"}},
     Integer(&GameSettings::StartLevel), "32", 6},
    {"SkillLevel", &Program::AskSkillLevel, {{5, kSkill, "6"}, {5, kSkill, ""}},
     Integer(&GameSettings::SkillLevel), "1", 6},
    {"MonstersOffWordJa", &Program::AskMonstersOff,
     {{5, kMonstersOff, "ja"}, {5, kMonstersOff, "j"}},
     Text(&GameSettings::MonstersOff), "J", 6},
    {"RespawnMonsters", &Program::AskRespawnMonsters, {{5, kRespawnMonsters, ""}},
     Text(&GameSettings::RespawnMonsters), "J", 6},
    {"FastMonsters", &Program::AskFastMonsters, {{5, kFastMonsters, "n"}},
     Text(&GameSettings::FastMonsters), "N", 6},
    {"Deathmatch", &Program::AskDeathmatch, {{5, kDeathmatch, ""}},
     Text(&GameSettings::Deathmatch), "J", 6},
    {"RespawnItems", &Program::AskRespawnItems, {{5, kRespawnItems, ""}},
     Text(&GameSettings::RespawnItems), "J", 6},
    {"TimeLimitMinutesOnTheSameRow", &Program::AskTimeLimit,
     {{5, kTimeLimit, ""}, {5, kMinutes, ""}, {5, kMinutes, "-3"}, {5, kMinutes, "1"}},
     Integer(&GameSettings::TimeLimitMinutes), "1", 6},
    {"TimeLimitNo", &Program::AskTimeLimit, {{5, kTimeLimit, "n"}},
     Text(&GameSettings::TimeLimit), "N", 6},
    {"TurboFactorEmptyIsZero", &Program::AskTurbo, {{5, kTurbo, "j"}, {5, kTurboFactor, ""}},
     Integer(&GameSettings::TurboFactor), "0", 6},
    {"TurboFactorRange", &Program::AskTurbo,
     {{5, kTurbo, "j"}, {5, kTurboFactor, "251"}, {5, kTurboFactor, "-1"},
      {5, kTurboFactor, "250"}},
     Integer(&GameSettings::TurboFactor), "250", 6},
    {"JoystickOff", &Program::AskJoystickOff, {{5, kJoystick, ""}},
     Text(&GameSettings::JoystickOff), "N", 6},
    {"MouseOff", &Program::AskMouseOff, {{5, kMouse, ""}},
     Text(&GameSettings::MouseOff), "N", 6},
    {"SoundOff", &Program::AskSoundOff, {{5, kSound, ""}},
     Text(&GameSettings::SoundOff), "N", 6},
    {"MusicOff", &Program::AskMusicOff, {{5, kMusic, ""}},
     Text(&GameSettings::MusicOff), "N", 6},
    {"EffectsOff", &Program::AskEffectsOff, {{5, kEffects, ""}},
     Text(&GameSettings::EffectsOff), "N", 6},
    {"RecordDemoNameThenSizeBelow", &Program::AskRecordDemo,
     {{5, kRecordDemo, "j"}, {5, kDemoName, ""}, {5, kDemoName, "abcdefghi"},
      {5, kDemoName, "demo"}, {6, kDemoSize, "-5"}, {6, kDemoSize, ""}},
     Integer(&GameSettings::RecordDemoSize), "128", 7},
    {"RecordDemoNameUpperCased", &Program::AskRecordDemo,
     {{5, kRecordDemo, "j"}, {5, kDemoName, "abcdefgh"}, {6, kDemoSize, "0"}},
     Text(&GameSettings::RecordDemoName), "ABCDEFGH", 7},
    {"RecordDemoSizeZeroIs128", &Program::AskRecordDemo,
     {{5, kRecordDemo, "j"}, {5, kDemoName, "demo"}, {6, kDemoSize, "0"}},
     Integer(&GameSettings::RecordDemoSize), "128", 7},
    {"RecordDemoSizeKept", &Program::AskRecordDemo,
     {{5, kRecordDemo, "j"}, {5, kDemoName, "demo"}, {6, kDemoSize, "64"}},
     Integer(&GameSettings::RecordDemoSize), "64", 7},
    {"LoadWadName", &Program::AskLoadWad,
     {{5, kLoadWad, "j"}, {5, kWadName, ""}, {5, kWadName, "zulangername"}, {5, kWadName, "maps"}},
     Text(&GameSettings::WadName), "MAPS", 6},
    {"EditChatMacros", &Program::AskEditChatMacros, {{5, kChatMacros, ""}},
     Text(&GameSettings::EditChatMacros), "N", 6},
};
// clang-format on

class QuestionRoutine : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(QuestionRoutine, AsksOnItsRowUntilAcceptedAndStores) {
  const RoutineCase& c = GetParam();
  QuestionFixture f;
  f.program.QuestionRow = kStartRow;
  std::vector<Asked> expected;
  for (const Step& step : c.dialogue) {
    // The table is UTF-8 while the program works in code page 437, so answers are converted on the
    // way in and the expected value is converted in the same way below.
    f.keyboard.Line(Cp437(step.answer));
    expected.push_back(AskedOn(step.row, step.prompt));
  }
  (f.program.*c.routine)();
  // Compares row, prompt, order and number of questions in one go, so an extra repeat fails as
  // surely as a wrong row.
  EXPECT_EQ(f.keyboard.asked, expected);
  EXPECT_EQ(c.field(f.program.Settings), Cp437(c.stored));
  EXPECT_EQ(f.program.QuestionRow, c.rowAfter);
  // Keys left over would mean that the routine returned before it had read the whole script.
  EXPECT_TRUE(f.keyboard.keys.empty());
}

// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Table, QuestionRoutine, ::testing::ValuesIn(kRoutineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The answer is written to its field before it is checked. With no second line to read, the
// repeated question throws, which leaves the refused value in place to be inspected.
TEST(QuestionRoutines, StoreARefusedAnswerAtOnce) {
  QuestionFixture f;
  f.program.QuestionRow = kStartRow;
  f.keyboard.Line("5");
  EXPECT_THROW(f.program.AskComPortNumber(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.ComPortNumber, 5);
  // The second entry is the repeat that found no keys; it stands on row 5 again because a refused
  // answer does not move the row.
  EXPECT_EQ(f.keyboard.asked, (std::vector<Asked>{AskedOn(5, kComPort), AskedOn(5, kComPort)}));

  // Upper-casing gives "JA", which is refused because the choice is compared as a whole text and
  // not by its first letter.
  f.keyboard.Line("ja");
  EXPECT_THROW(f.program.AskMonstersOff(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.MonstersOff, "JA");
}

TEST(QuestionRoutines, AnswerNoLeavesTheFollowUpFieldsAlone) {
  QuestionFixture f;
  GameSettings& s = f.program.Settings;
  // These values differ from what the follow-ups would store for an empty answer, such as 0 for
  // the turbo factor and 128 for the demo size, so an unwanted write would show.
  s.PhoneNumber = "123";
  s.TurboFactor = 99;
  s.RecordDemoName = "ALT";
  s.RecordDemoSize = 64;
  s.WadName = "ALTWAD";
  s.TimeLimitMinutes = 7;
  f.program.QuestionRow = kStartRow;
  // The lines match the order of the calls below. An empty answer means no for turbo, demo
  // recording and WAD loading, but yes for the time limit, which therefore needs a typed "n".
  f.keyboard.Line("e").Line("").Line("").Line("").Line("n");
  f.program.AskModemRole();
  f.program.AskTurbo();
  f.program.AskRecordDemo();
  f.program.AskLoadWad();
  f.program.AskTimeLimit();
  EXPECT_EQ(f.program.QuestionRow, kStartRow + 5);
  EXPECT_EQ(s.PhoneNumber, "123");
  EXPECT_EQ(s.TurboFactor, 99);
  EXPECT_EQ(s.RecordDemoName, "ALT");
  EXPECT_EQ(s.RecordDemoSize, 64);
  EXPECT_EQ(s.WadName, "ALTWAD");
  EXPECT_EQ(s.TimeLimitMinutes, 7);
}

// ---- The further-switches screen ---------------------------------------------------------------

TEST(OtherSwitches, NoAsksNothingMoreAndLeavesTheRow) {
  QuestionFixture f;
  f.keyboard.Line("");
  f.program.AskOtherSwitches();
  EXPECT_EQ(f.program.Settings.OtherSwitches, "N");
  EXPECT_EQ(f.keyboard.asked, (std::vector<Asked>{AskedOn(3, kOtherSwitches)}));
  EXPECT_EQ(f.program.QuestionRow, 3);
  // The hint is 30 characters long and starts at offset 26, counted from 0, in row 25.
  EXPECT_EQ(f.program.Screen.RowText(25).substr(26, 30), "RETURN = Erstes in der Klammer");
}

/// The further switches as the screen asks them when each is answered by default, in the
/// default walk's order (prompts.h): each one row below the one before, the first on the row of
/// the question that opened them. A follow-up, asked after a yes only, is left out; with
/// `recordDemo` the demo's name takes its question's row and its size the row below.
std::vector<Asked> FurtherSwitches(bool recordDemo) {
  // Holds string views so that prompts are looked up by their text and not by the address of the
  // literal.
  const std::set<std::string_view> followUps = {kTurboFactor, kDemoName, kDemoSize, kWadName};
  std::vector<Asked> asked = {AskedOn(3, kOtherSwitches)};
  // The walk must contain kOtherSwitches and, somewhere after it, kConfirmation: both loops stop
  // only on finding these prompts and have no check for the end of the array.
  const WalkStep* step = std::begin(kDefaultWalk);
  while (step->prompt != std::string_view(kOtherSwitches)) ++step;
  int row = 3;
  // Starts one past the opening question, which is already in the list; the first switch then
  // reuses its row 3.
  for (++step; step->prompt != std::string_view(kConfirmation); ++step) {
    // Skips before the row is advanced, so a follow-up that is left out leaves no gap.
    if (followUps.contains(step->prompt)) continue;
    asked.push_back(AskedOn(row, step->prompt));
    if (recordDemo && step->prompt == std::string_view(kRecordDemo)) {
      asked.push_back(AskedOn(row, kDemoName));
      // Advances once here and once more at the end of the loop: a demo question on row 7 puts the
      // name on 7, the size on 8 and the next switch on 9.
      asked.push_back(AskedOn(++row, kDemoSize));
    }
    ++row;
  }
  return asked;
}

TEST(OtherSwitches, YesAsksEverySwitchRowByRowFromRow3) {
  QuestionFixture f;
  f.keyboard.Line("j");
  // Only the opening yes is typed; the keyboard answers the later prompts from the default walk.
  f.keyboard.walkByDefault = true;
  f.program.AskOtherSwitches();
  const std::vector<Asked> expected = FurtherSwitches(false);
  EXPECT_EQ(f.keyboard.asked, expected);
  EXPECT_EQ(f.program.QuestionRow, expected.back().row + 1);
}

TEST(OtherSwitches, DemoRecordingTakesTwoRows) {
  QuestionFixture f;
  f.keyboard.Line("j");
  f.keyboard.walkByDefault = true;
  // Replaces the default answer for these two prompts alone, so the demo size still gets its
  // default.
  f.keyboard.linesFor = {{kRecordDemo, "j"}, {kDemoName, "demo"}};
  f.program.AskOtherSwitches();
  EXPECT_EQ(f.keyboard.asked, FurtherSwitches(true));
  EXPECT_EQ(f.program.Settings.RecordDemoName, "DEMO");
}

TEST(OtherSwitches, AnyOtherAnswerCountsAsYes) {
  QuestionFixture f;
  f.keyboard.Line("x");
  EXPECT_THROW(f.program.AskOtherSwitches(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.OtherSwitches, "X");
  // An "x" is not asked again, as it would be for a J/N question. The first switch is already on
  // the screen when the keys run out.
  EXPECT_EQ(f.keyboard.asked.back(), AskedOn(3, kTurbo));
}

TEST(OtherSwitches, SoundOffSkipsMusicAndEffects) {
  QuestionFixture f;
  // Music starts as "J" and effects stay empty, so a write to either field would be seen.
  f.program.Settings.MusicOff = "J";
  f.keyboard.Line("j");
  f.keyboard.walkByDefault = true;
  f.keyboard.linesFor = {{kSound, "j"}};
  f.program.AskOtherSwitches();
  // Index 0 is the opening question and 1 to 4 are the switches on rows 3 to 6, so the demo
  // question follows the sound question directly on row 7.
  EXPECT_EQ(f.keyboard.asked[5], AskedOn(7, kRecordDemo));
  EXPECT_EQ(f.program.Settings.MusicOff, "J");
  EXPECT_EQ(f.program.Settings.EffectsOff, "");
}

TEST(OtherSwitches, ChatMacrosYesOpensTheEditor) {
  QuestionFixture f;
  // The directory ends in a backslash because the file name is simply appended to it.
  f.program.GameDir = "C:\\SPIELE\\DOOM2\\";
  f.files.Add(f.program.GameDir + "DEFAULT.CFG", "chatmacro0\t\t\"Hallo\"\r\n");
  f.keyboard.Line("j");
  f.keyboard.walkByDefault = true;
  f.keyboard.linesFor = {{kChatMacros, "j"}};
  // The exception is expected: the editor waits for keys that the script does not supply, and the
  // screen is then examined as it stood.
  EXPECT_THROW(f.program.AskOtherSwitches(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.EditChatMacros, "J");
  // In code page 437 the "ö" is one byte, so 19 counts characters; in UTF-8 the same text would
  // take 20 bytes.
  EXPECT_EQ(f.program.Screen.RowText(25).substr(0, 19), Cp437("ENTF= Macro löschen"));
}

}  // namespace
}  // namespace torvelin
