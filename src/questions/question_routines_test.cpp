#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::KeysExhausted;
using testing::QuestionFixture;
using Asked = testing::PromptRecordingKeyboard::Asked;

constexpr int kStartRow = 5;

using Reading = std::function<std::string(const GameSettings&)>;
Reading Text(std::string GameSettings::*field) {
  return [field](const GameSettings& s) { return s.*field; };
}
Reading Integer(std::int16_t GameSettings::*field) {
  return [field](const GameSettings& s) { return std::to_string(s.*field); };
}
Reading Float(float GameSettings::*field) {
  return [field](const GameSettings& s) {
    std::ostringstream out;
    out << s.*field;
    return out.str();
  };
}

struct RoutineCase {
  const char* name;
  void (Program::*routine)();
  std::vector<std::string> answers;  // typed lines, UTF-8
  std::vector<Asked> asked;          // prompts in UTF-8, each with its row
  Reading field;
  std::string stored;
  int rowAfter;  // QuestionRow afterwards; asked from kStartRow unless the row is fixed
};

Asked On(int row, const char* prompt) {
  return {row, Cp437(prompt)};
}

const char* const kComPort = "Nummer des COM-PORTs (1,2,3,4) : ";
const char* const kBaud = "Baudrate des COM-PORTs (9600,14400,38400,57600) : ";
const char* const kIpx = "IPX-Netzwerksport (0-64000) : ";
const char* const kMonsters = "Monster ausschalten (N/J) : ";

const std::vector<RoutineCase> kRoutineCases = {
    {"GameTypeDefault",
     &Program::AskGameType,
     {""},
     {On(3, "Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : ")},
     Text(&GameSettings::GameType),
     "N",
     kStartRow},
    {"GameTypeAgainOnRow3",
     &Program::AskGameType,
     {"x", "i"},
     {On(3, "Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : "),
      On(3, "Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : ")},
     Text(&GameSettings::GameType),
     "I",
     kStartRow},
    {"ModemRoleDials",
     &Program::AskModemRole,
     {"", "", "0171 abc"},
     {On(5, "Wollen Sie anrufen oder den Anruf empfangen (A/E) : "), On(5, "Telefonnummer : "),
      On(5, "Telefonnummer : ")},
     Text(&GameSettings::PhoneNumber),
     "0171 abc",
     6},
    {"ModemRoleWaits",
     &Program::AskModemRole,
     {"e"},
     {On(5, "Wollen Sie anrufen oder den Anruf empfangen (A/E) : ")},
     Text(&GameSettings::ModemRole),
     "E",
     6},
    {"ComPortDefault",
     &Program::AskComPortNumber,
     {""},
     {On(5, kComPort)},
     Integer(&GameSettings::ComPortNumber),
     "1",
     6},
    {"ComPortZeroIsDefault",
     &Program::AskComPortNumber,
     {"0"},
     {On(5, kComPort)},
     Integer(&GameSettings::ComPortNumber),
     "1",
     6},
    {"ComPortOutOfRange",
     &Program::AskComPortNumber,
     {"5", "-1", "4"},
     {On(5, kComPort), On(5, kComPort), On(5, kComPort)},
     Integer(&GameSettings::ComPortNumber),
     "4",
     6},
    {"DetectDefault",
     &Program::AskDetectComParams,
     {""},
     {On(5, "COM-Parameter erkennen lassen (J/N) : ")},
     Text(&GameSettings::DetectComParams),
     "J",
     6},
    {"UartType",
     &Program::AskUartType,
     {"8251", ""},
     {On(5, "Art des COM-PORTs (8250,16550) : "), On(5, "Art des COM-PORTs (8250,16550) : ")},
     Integer(&GameSettings::UartType),
     "8250",
     6},
    {"ComIrq",
     &Program::AskComIrq,
     {"11", "10"},
     {On(5, "IRQ des COM-PORTs (1-10) : "), On(5, "IRQ des COM-PORTs (1-10) : ")},
     Integer(&GameSettings::ComIrq),
     "10",
     6},
    {"ComAddressDefault",
     &Program::AskComAddress,
     {""},
     {On(5, "Adresse des COM-PORTs (0x3F8) : ")},
     Text(&GameSettings::ComAddress),
     "0x3F8",
     6},
    {"ComAddressAnyTextOnce",
     &Program::AskComAddress,
     {"keine adresse"},
     {On(5, "Adresse des COM-PORTs (0x3F8) : ")},
     Text(&GameSettings::ComAddress),
     "KEINE ADRESSE",
     6},
    {"BaudRateDefaultRowStays",
     &Program::AskBaudRate,
     {""},
     {On(5, kBaud)},
     Float(&GameSettings::BaudRate),
     "9600",
     5},
    {"BaudRateNotOfTheFour",
     &Program::AskBaudRate,
     {"19200", "9600.0"},
     {On(5, kBaud), On(5, kBaud)},
     Float(&GameSettings::BaudRate),
     "9600",
     5},
    {"PlayerCount",
     &Program::AskPlayerCount,
     {"5", ""},
     {On(5, "Anzahl der Spieler (2,3,4) : "), On(5, "Anzahl der Spieler (2,3,4) : ")},
     Integer(&GameSettings::PlayerCount),
     "2",
     6},
    {"IpxPortEmptyIsZero",
     &Program::AskIpxPort,
     {""},
     {On(5, kIpx)},
     Float(&GameSettings::IpxPort),
     "0",
     6},
    {"IpxPortTop",
     &Program::AskIpxPort,
     {"64000"},
     {On(5, kIpx)},
     Float(&GameSettings::IpxPort),
     "64000",
     6},
    {"IpxPortOutOfRange",
     &Program::AskIpxPort,
     {"64000.5", "-1", "1.5"},
     {On(5, kIpx), On(5, kIpx), On(5, kIpx)},
     Float(&GameSettings::IpxPort),
     "1.5",
     6},
    {"StartModeDemo",
     &Program::AskStartMode,
     {"d"},
     {On(5, "Levelwarp, Savegame oder Demo (L/S/D) : ")},
     Text(&GameSettings::StartMode),
     "D",
     6},
    {"StartModeNoDemo",
     &Program::AskStartModeNoDemo,
     {"d", ""},
     {On(5, "Levelwarp oder Savegame (L/S) : "), On(5, "Levelwarp oder Savegame (L/S) : ")},
     Text(&GameSettings::StartMode),
     "L",
     6},
    {"PlayDemoNameNotEmpty",
     &Program::AskPlayDemoName,
     {"", "demo1"},
     {On(5, "Name der Demo : "), On(5, "Name der Demo : ")},
     Text(&GameSettings::PlayDemoName),
     "DEMO1",
     6},
    {"StartLevel",
     &Program::AskStartLevel,
     {"33", "32"},
     {On(5, "Startlevel (1-32) : "), On(5, "Startlevel (1-32) : ")},
     Integer(&GameSettings::StartLevel),
     "32",
     6},
    {"SkillLevel",
     &Program::AskSkillLevel,
     {"6", ""},
     {On(5, "Schwierigkeitsgrad (1-5) : "), On(5, "Schwierigkeitsgrad (1-5) : ")},
     Integer(&GameSettings::SkillLevel),
     "1",
     6},
    {"MonstersOffWordJa",
     &Program::AskMonstersOff,
     {"ja", "j"},
     {On(5, kMonsters), On(5, kMonsters)},
     Text(&GameSettings::MonstersOff),
     "J",
     6},
    {"RespawnMonsters",
     &Program::AskRespawnMonsters,
     {""},
     {On(5, "Respawning Monsters (J/N) : ")},
     Text(&GameSettings::RespawnMonsters),
     "J",
     6},
    {"FastMonsters",
     &Program::AskFastMonsters,
     {"n"},
     {On(5, "Schnellere Monster (J/N) : ")},
     Text(&GameSettings::FastMonsters),
     "N",
     6},
    {"Deathmatch",
     &Program::AskDeathmatch,
     {""},
     {On(5, "Deathmatch (J/N) : ")},
     Text(&GameSettings::Deathmatch),
     "J",
     6},
    {"RespawnItems",
     &Program::AskRespawnItems,
     {""},
     {On(5, "Respawning Items (J/N) : ")},
     Text(&GameSettings::RespawnItems),
     "J",
     6},
    {"TimeLimitMinutesOnSameRow",
     &Program::AskTimeLimit,
     {"", "", "-3", "1"},
     {On(5, "Begrenzte Spielzeit pro Level (J/N) : "),
      On(5, "Länge der Maximalspielzeit pro Level : "),
      On(5, "Länge der Maximalspielzeit pro Level : "),
      On(5, "Länge der Maximalspielzeit pro Level : ")},
     Integer(&GameSettings::TimeLimitMinutes),
     "1",
     6},
    {"TimeLimitNo",
     &Program::AskTimeLimit,
     {"n"},
     {On(5, "Begrenzte Spielzeit pro Level (J/N) : ")},
     Text(&GameSettings::TimeLimit),
     "N",
     6},
    {"TurboFactorEmptyIsZero",
     &Program::AskTurbo,
     {"j", ""},
     {On(5, "Wollen Sie TURBO für ihren Spieler (N/J) : "), On(5, "Turbofaktor (0-250) : ")},
     Integer(&GameSettings::TurboFactor),
     "0",
     6},
    {"TurboFactorRange",
     &Program::AskTurbo,
     {"j", "251", "-1", "250"},
     {On(5, "Wollen Sie TURBO für ihren Spieler (N/J) : "), On(5, "Turbofaktor (0-250) : "),
      On(5, "Turbofaktor (0-250) : "), On(5, "Turbofaktor (0-250) : ")},
     Integer(&GameSettings::TurboFactor),
     "250",
     6},
    {"JoystickOff",
     &Program::AskJoystickOff,
     {""},
     {On(5, "Joystick abschalten (N/J) : ")},
     Text(&GameSettings::JoystickOff),
     "N",
     6},
    {"MouseOff",
     &Program::AskMouseOff,
     {""},
     {On(5, "Maus abschalten (N/J) : ")},
     Text(&GameSettings::MouseOff),
     "N",
     6},
    {"SoundOff",
     &Program::AskSoundOff,
     {""},
     {On(5, "Sound abschalten (N/J) : ")},
     Text(&GameSettings::SoundOff),
     "N",
     6},
    {"MusicOff",
     &Program::AskMusicOff,
     {""},
     {On(5, "Musik abschalten (N/J) : ")},
     Text(&GameSettings::MusicOff),
     "N",
     6},
    {"EffectsOff",
     &Program::AskEffectsOff,
     {""},
     {On(5, "Soundeffekte abschalten (N/J) : ")},
     Text(&GameSettings::EffectsOff),
     "N",
     6},
    {"RecordDemoNameThenSizeBelow",
     &Program::AskRecordDemo,
     {"j", "", "abcdefghi", "demo", "-5", ""},
     {On(5, "Wollen Sie eine Demo aufzeichnen (N/J) : "), On(5, "Name der Demo, max. 8 Zeichen : "),
      On(5, "Name der Demo, max. 8 Zeichen : "), On(5, "Name der Demo, max. 8 Zeichen : "),
      On(6, "Länge der Demo in KB (128) : "), On(6, "Länge der Demo in KB (128) : ")},
     Integer(&GameSettings::RecordDemoSize),
     "128",
     7},
    {"RecordDemoSizeZeroIs128",
     &Program::AskRecordDemo,
     {"j", "abcdefgh", "0"},
     {On(5, "Wollen Sie eine Demo aufzeichnen (N/J) : "), On(5, "Name der Demo, max. 8 Zeichen : "),
      On(6, "Länge der Demo in KB (128) : ")},
     Integer(&GameSettings::RecordDemoSize),
     "128",
     7},
    {"RecordDemoSizeKept",
     &Program::AskRecordDemo,
     {"j", "demo", "64"},
     {On(5, "Wollen Sie eine Demo aufzeichnen (N/J) : "), On(5, "Name der Demo, max. 8 Zeichen : "),
      On(6, "Länge der Demo in KB (128) : ")},
     Integer(&GameSettings::RecordDemoSize),
     "64",
     7},
    {"LoadWadName",
     &Program::AskLoadWad,
     {"j", "", "zulangername", "maps"},
     {On(5, "Wollen Sie eine WAD-Datei zuladen (N/J) : "),
      On(5, "Name der WAD-Datei, max. 8 Zeichen : "),
      On(5, "Name der WAD-Datei, max. 8 Zeichen : "),
      On(5, "Name der WAD-Datei, max. 8 Zeichen : ")},
     Text(&GameSettings::WadName),
     "MAPS",
     6},
    {"EditChatMacros",
     &Program::AskEditChatMacros,
     {""},
     {On(5, "Chatmakros editieren (N/J) : ")},
     Text(&GameSettings::EditChatMacros),
     "N",
     6},
};

class QuestionRoutine : public ::testing::TestWithParam<RoutineCase> {};

TEST_P(QuestionRoutine, AsksOnItsRowUntilAcceptedAndStores) {
  const RoutineCase& c = GetParam();
  QuestionFixture f;
  f.program.QuestionRow = kStartRow;
  for (const std::string& answer : c.answers) f.keyboard.Line(Cp437(answer));
  (f.program.*c.routine)();
  EXPECT_EQ(f.keyboard.asked, c.asked);
  EXPECT_EQ(c.field(f.program.Settings), Cp437(c.stored));
  EXPECT_EQ(f.program.QuestionRow, c.rowAfter);
  EXPECT_TRUE(f.keyboard.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, QuestionRoutine, ::testing::ValuesIn(kRoutineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionRoutines, StoreARefusedAnswerAtOnce) {
  QuestionFixture f;
  f.program.QuestionRow = kStartRow;
  f.keyboard.Line("5");
  EXPECT_THROW(f.program.AskComPortNumber(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.ComPortNumber, 5);
  EXPECT_EQ(f.keyboard.asked, (std::vector<Asked>{On(5, kComPort), On(5, kComPort)}));

  f.keyboard.Line("ja");
  EXPECT_THROW(f.program.AskMonstersOff(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.MonstersOff, "JA");
}

TEST(QuestionRoutines, AnswerNoLeavesTheFollowUpFieldsAlone) {
  QuestionFixture f;
  GameSettings& s = f.program.Settings;
  s.PhoneNumber = "123";
  s.TurboFactor = 99;
  s.RecordDemoName = "ALT";
  s.RecordDemoSize = 64;
  s.WadName = "ALTWAD";
  s.TimeLimitMinutes = 7;
  f.program.QuestionRow = kStartRow;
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

const char* const kOtherSwitches = "Wollen Sie sonstige Schalter benutzen (N/J) : ";

TEST(OtherSwitches, NoAsksNothingMoreAndLeavesTheRow) {
  QuestionFixture f;
  f.keyboard.Line("");
  f.program.AskOtherSwitches();
  EXPECT_EQ(f.program.Settings.OtherSwitches, "N");
  EXPECT_EQ(f.keyboard.asked, (std::vector<Asked>{On(3, kOtherSwitches)}));
  EXPECT_EQ(f.program.QuestionRow, 3);
  EXPECT_EQ(f.program.Screen.RowText(25).substr(26, 30), "RETURN = Erstes in der Klammer");
}

std::vector<Asked> FurtherSwitches(bool recordDemo) {
  std::vector<Asked> asked = {On(3, kOtherSwitches),
                              On(3, "Wollen Sie TURBO für ihren Spieler (N/J) : "),
                              On(4, "Joystick abschalten (N/J) : "),
                              On(5, "Maus abschalten (N/J) : "),
                              On(6, "Sound abschalten (N/J) : "),
                              On(7, "Musik abschalten (N/J) : "),
                              On(8, "Soundeffekte abschalten (N/J) : "),
                              On(9, "Wollen Sie eine Demo aufzeichnen (N/J) : ")};
  int row = 10;
  if (recordDemo) {
    asked.push_back(On(9, "Name der Demo, max. 8 Zeichen : "));
    asked.push_back(On(10, "Länge der Demo in KB (128) : "));
    row = 11;
  }
  asked.push_back(On(row, "Wollen Sie eine WAD-Datei zuladen (N/J) : "));
  asked.push_back(On(row + 1, "Chatmakros editieren (N/J) : "));
  return asked;
}

TEST(OtherSwitches, YesAsksEverySwitchRowByRowFromRow3) {
  QuestionFixture f;
  f.keyboard.Line("j");
  for (int i = 0; i < 9; ++i) f.keyboard.Line("");
  f.program.AskOtherSwitches();
  EXPECT_EQ(f.keyboard.asked, FurtherSwitches(false));
  EXPECT_EQ(f.program.QuestionRow, 12);
}

TEST(OtherSwitches, DemoRecordingTakesTwoRows) {
  QuestionFixture f;
  f.keyboard.Line("j").Line("").Line("").Line("").Line("").Line("").Line("");
  f.keyboard.Line("j").Line("demo").Line("").Line("").Line("");
  f.program.AskOtherSwitches();
  EXPECT_EQ(f.keyboard.asked, FurtherSwitches(true));
  EXPECT_EQ(f.program.Settings.RecordDemoName, "DEMO");
}

TEST(OtherSwitches, AnyOtherAnswerCountsAsYes) {
  QuestionFixture f;
  f.keyboard.Line("x");
  EXPECT_THROW(f.program.AskOtherSwitches(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.OtherSwitches, "X");
  EXPECT_EQ(f.keyboard.asked.back(), On(3, "Wollen Sie TURBO für ihren Spieler (N/J) : "));
}

TEST(OtherSwitches, SoundOffSkipsMusicAndEffects) {
  QuestionFixture f;
  f.program.Settings.MusicOff = "J";
  f.keyboard.Line("j").Line("").Line("").Line("").Line("j").Line("").Line("").Line("");
  f.program.AskOtherSwitches();
  EXPECT_EQ(f.keyboard.asked[5], On(7, "Wollen Sie eine Demo aufzeichnen (N/J) : "));
  EXPECT_EQ(f.program.Settings.MusicOff, "J");
  EXPECT_EQ(f.program.Settings.EffectsOff, "");
}

TEST(OtherSwitches, ChatMacrosYesOpensTheEditor) {
  QuestionFixture f;
  f.program.GameDir = "C:\\SPIELE\\DOOM2\\";
  f.files.Add(f.program.GameDir + "DEFAULT.CFG", "chatmacro0\t\t\"Hallo\"\r\n");
  f.keyboard.Line("j");
  for (int i = 0; i < 8; ++i) f.keyboard.Line("");
  f.keyboard.Line("j");
  EXPECT_THROW(f.program.AskOtherSwitches(), KeysExhausted);
  EXPECT_EQ(f.program.Settings.EditChatMacros, "J");
  EXPECT_EQ(f.program.Screen.RowText(25).substr(0, 19), Cp437("ENTF= Macro löschen"));
}

}  // namespace
}  // namespace torvelin
