#include <gtest/gtest.h>

#include <functional>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::KeysExhausted;
using testing::QuestionFixture;
using Asked = testing::PromptRecordingKeyboard::Asked;

Asked On(int row, const char* prompt) {
  return {row, Cp437(prompt)};
}

const char* const kGameType = "Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : ";
const char* const kStartMode = "Levelwarp, Savegame oder Demo (L/S/D) : ";
const char* const kStartModeNoDemo = "Levelwarp oder Savegame (L/S) : ";
const char* const kStartLevel = "Startlevel (1-32) : ";
const char* const kSkill = "Schwierigkeitsgrad (1-5) : ";
const char* const kMonsters = "Monster ausschalten (N/J) : ";
const char* const kRespawn = "Respawning Monsters (J/N) : ";
const char* const kFast = "Schnellere Monster (J/N) : ";
const char* const kDeathmatch = "Deathmatch (J/N) : ";
const char* const kItems = "Respawning Items (J/N) : ";
const char* const kTimeLimit = "Begrenzte Spielzeit pro Level (J/N) : ";
const char* const kMinutes = "Länge der Maximalspielzeit pro Level : ";
const char* const kOtherSwitches = "Wollen Sie sonstige Schalter benutzen (N/J) : ";
const char* const kComPort = "Nummer des COM-PORTs (1,2,3,4) : ";
const char* const kDetect = "COM-Parameter erkennen lassen (J/N) : ";
const char* const kModemRole = "Wollen Sie anrufen oder den Anruf empfangen (A/E) : ";
const char* const kPhone = "Telefonnummer : ";
const char* const kPlayers = "Anzahl der Spieler (2,3,4) : ";
const char* const kIpxPort = "IPX-Netzwerksport (0-64000) : ";
const char* const kConfirm = "Sind diese Angaben richtig (J/N) : ";

/// Game slots 0 and 3 hold savegames: list entries 1 and 4.
void FillCatalogue(Program& program) {
  for (int k = 1; k <= 6; ++k) {
    program.Savegames.SlotTexts[k] = "---- NICHT BELEGT! ----";
    program.Savegames.SlotNumbers[k] = static_cast<std::int16_t>(k);
  }
  program.Savegames.SlotTexts[1] = "Anfang";
  program.Savegames.SlotTexts[4] = "Kurz vor Schluss";
  program.Savegames.SavegameCount = 2;
}

struct BranchCase {
  const char* name;
  std::function<void(Program&)> branch;
  std::vector<std::string> answers;  // typed lines; keys instead where the list is shown
  std::vector<Asked> asked;
  bool waitsAtTheEnd;  // the keys run out at the last question named
  bool savegames = false;
};

void Normal(Program& p) {
  p.NormalGame();
}
void Serial(Program& p) {
  p.SerialGame(1);
}
void Modem(Program& p) {
  p.ModemGame();
}
void Network(Program& p) {
  p.NetworkGame();
}

// The questions after the start mode of a level warp in a linked game, with a time limit of 5.
std::vector<Asked> LinkedLevelWarp(std::vector<Asked> before) {
  for (const Asked& a :
       {On(3, kStartModeNoDemo), On(4, kStartLevel), On(5, kSkill), On(6, kMonsters),
        On(7, kRespawn), On(8, kFast), On(9, kDeathmatch), On(10, kItems), On(11, kTimeLimit),
        On(11, kMinutes), On(3, kOtherSwitches)}) {
    before.push_back(a);
  }
  return before;
}
const std::vector<std::string> kLinkedLevelWarpAnswers = {"", "", "", "",  "", "",
                                                          "", "", "", "5", ""};
std::vector<std::string> Then(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

const std::vector<BranchCase> kBranchCases = {
    {"NormalDefaults",
     Normal,
     {"", "", "", "", "", "", ""},
     {On(3, kStartMode), On(4, kStartLevel), On(5, kSkill), On(6, kMonsters), On(7, kRespawn),
      On(8, kFast), On(3, kOtherSwitches)},
     false},
    {"NormalDemoAsksNoMonsters",
     Normal,
     {"d", "demo1", ""},
     {On(3, kStartMode), On(4, "Name der Demo : "), On(3, kOtherSwitches)},
     false},
    {"NormalMonstersOff",
     Normal,
     {"", "", "", "j", ""},
     {On(3, kStartMode), On(4, kStartLevel), On(5, kSkill), On(6, kMonsters),
      On(3, kOtherSwitches)},
     false},
    {"NormalWithoutSavegamesWarps",
     Normal,
     {"s", "", "", "", "", "", ""},
     {On(3, kStartMode), On(7, kStartLevel), On(8, kSkill), On(9, kMonsters), On(10, kRespawn),
      On(11, kFast), On(3, kOtherSwitches)},
     false},
    {"NormalSavegameAsksNoFastMonsters",
     Normal,
     {"s", "", "", "", ""},  // "" : Enter on entry 1
     {On(3, kStartMode), On(12, kMonsters), On(13, kRespawn), On(3, kOtherSwitches)},
     false,
     true},
    {"SerialDetected", Serial, Then({"", ""}, kLinkedLevelWarpAnswers),
     LinkedLevelWarp({On(3, kComPort), On(4, kDetect)}), false},
    {"SerialByHand",
     Serial,
     {"", "n", "", "", "", ""},
     {On(3, kComPort), On(4, kDetect), On(5, "Art des COM-PORTs (8250,16550) : "),
      On(6, "IRQ des COM-PORTs (1-10) : "), On(7, "Adresse des COM-PORTs (0x3F8) : "),
      On(8, "Baudrate des COM-PORTs (9600,14400,38400,57600) : "), On(3, kStartModeNoDemo)},
     true},
    {"SerialNoDeathmatch",
     Serial,
     {"", "", "", "", "", "", "", "", "n", ""},
     {On(3, kComPort), On(4, kDetect), On(3, kStartModeNoDemo), On(4, kStartLevel), On(5, kSkill),
      On(6, kMonsters), On(7, kRespawn), On(8, kFast), On(9, kDeathmatch), On(3, kOtherSwitches)},
     false},
    {"SerialSavegame",
     Serial,
     {"", "", "s", "", "", "", "n", ""},
     {On(3, kComPort), On(4, kDetect), On(3, kStartModeNoDemo), On(12, kMonsters), On(13, kRespawn),
      On(14, kDeathmatch), On(3, kOtherSwitches)},
     false,
     true},
    {"ModemDials", Modem, Then({"", "", "0171", "", ""}, kLinkedLevelWarpAnswers),
     LinkedLevelWarp(
         {On(3, kModemRole), On(3, kPhone), On(3, kPhone), On(4, kComPort), On(5, kDetect)}),
     false},
    {"ModemWaitsByHand",
     Modem,
     {"e", "", "n", "", "", "", ""},
     {On(3, kModemRole), On(4, kComPort), On(5, kDetect),
      On(6, "Art des COM-PORTs (8250,16550) : "), On(7, "IRQ des COM-PORTs (1-10) : "),
      On(8, "Adresse des COM-PORTs (0x3F8) : "),
      On(9, "Baudrate des COM-PORTs (9600,14400,38400,57600) : "), On(3, kStartModeNoDemo)},
     true},
    {"Network", Network, Then({"", ""}, kLinkedLevelWarpAnswers),
     LinkedLevelWarp({On(3, kPlayers), On(4, kIpxPort)}), false},
};

class GameBranch : public ::testing::TestWithParam<BranchCase> {};

TEST_P(GameBranch, AsksTheQuestionsOfItsGameTypeEachOnItsRow) {
  const BranchCase& c = GetParam();
  QuestionFixture f;
  if (c.savegames) FillCatalogue(f.program);
  for (const std::string& answer : c.answers) f.keyboard.Line(answer);
  if (c.waitsAtTheEnd) {
    EXPECT_THROW(c.branch(f.program), KeysExhausted);
  } else {
    c.branch(f.program);
    EXPECT_TRUE(f.keyboard.keys.empty());
  }
  EXPECT_EQ(f.keyboard.asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, GameBranch, ::testing::ValuesIn(kBranchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionFlow, NoSavegameTurnsTheStartIntoALevelWarp) {
  QuestionFixture f;
  f.program.Settings.SavegameSlot = 3;
  f.keyboard.Line("s");
  EXPECT_THROW(f.program.NormalGame(), KeysExhausted);
  EXPECT_EQ(f.program.Screen.RowText(5).substr(0, 36), "Es wurden keine Savegames gefunden. ");
  EXPECT_EQ(f.program.Settings.StartMode, "L");
  EXPECT_EQ(f.program.Settings.SavegameSlot, 3);
  EXPECT_EQ(f.keyboard.asked.back(), On(7, kStartLevel));
}

struct DispatchCase {
  const char* gameType;
  const char* firstQuestion;
};

class GameTypeDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(GameTypeDispatch, FirstScreenLeadsToTheBranch) {
  QuestionFixture f;
  f.keyboard.Line(GetParam().gameType);
  EXPECT_THROW(f.program.QuestionFlow(), KeysExhausted);
  EXPECT_EQ(f.keyboard.asked,
            (std::vector<Asked>{On(3, kGameType), On(3, GetParam().firstQuestion)}));
  EXPECT_EQ(f.program.Screen.RowText(1).substr(0, 18), "         TORVELIN ");
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameTypeDispatch,
    ::testing::Values(DispatchCase{"", kStartMode}, DispatchCase{"n", kStartMode},
                      DispatchCase{"s", kComPort}, DispatchCase{"m", kModemRole},
                      DispatchCase{"i", kPlayers}, DispatchCase{"ja", kGameType}));

TEST(QuestionFlow, SecondPassAfterNoKeepsTheEarlierAnswers) {
  QuestionFixture f;
  FillCatalogue(f.program);
  // Pass 1: normal game, level warp 1 with skill 3, rejected at the confirmation.
  for (const char* answer : {"", "", "", "3", "", "", "", "", "n"}) f.keyboard.Line(answer);
  // Pass 2: normal game from the savegame of entry 1; no start level, no skill.
  for (const char* answer : {"", "s", "", "", "", ""}) f.keyboard.Line(answer);
  EXPECT_THROW(f.program.QuestionFlow(), KeysExhausted);

  EXPECT_EQ(
      f.keyboard.asked,
      (std::vector<Asked>{On(3, kGameType), On(3, kStartMode), On(4, kStartLevel), On(5, kSkill),
                          On(6, kMonsters), On(7, kRespawn), On(8, kFast), On(3, kOtherSwitches),
                          On(23, kConfirm), On(3, kGameType), On(3, kStartMode), On(12, kMonsters),
                          On(13, kRespawn), On(3, kOtherSwitches), On(23, kConfirm)}));
  const GameSettings& s = f.program.Settings;
  EXPECT_EQ(s.SkillLevel, 3);
  EXPECT_EQ(s.StartLevel, 1);
  EXPECT_EQ(s.SavegameSlot, 1);
  EXPECT_EQ(s.FastMonsters, "J");
  // The second summary shows the kept answers.
  EXPECT_EQ(f.program.Screen.RowText(3).substr(0, 26), "Levelwarp           : NEIN");
  EXPECT_EQ(f.program.Screen.RowText(5).substr(0, 24), "Schwierigkeitsgrad  : 3 ");
  EXPECT_EQ(f.program.Screen.RowText(13).substr(0, 24), "Savegame            : 1 ");
}

}  // namespace
}  // namespace torvelin
