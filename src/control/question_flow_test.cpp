/*
 * Checks which questions are asked, in which order and on which screen row, by queuing typed lines
 * and comparing the prompts the keyboard recorded. A table of dialogues drives the four game-type
 * branches directly, a second table enters through QuestionFlow to test the dispatch, and single
 * tests cover the missing savegame and a second pass. QuestionFlow loops until something throws,
 * so those tests let the keys run out and expect KeysExhausted; the question left waiting is
 * recorded as well.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "fakes.h"
#include "prompts.h"

namespace torvelin {
namespace {

using namespace prompts;
using testing::AskedOn;
using testing::KeysExhausted;
using testing::QuestionFixture;
using Asked = testing::PromptRecordingKeyboard::Asked;

/// Game slots 0 and 3 hold savegames: list entries 1 and 4.
void FillCatalogue(Program& program) {
  // Entries start at 1, so element 0 stays untouched. All six entries get a text, while
  // SavegameCount covers just the two that hold a savegame.
  for (int k = 1; k <= 6; ++k) {
    program.Savegames.SlotTexts[k] = "---- NICHT BELEGT! ----";
    program.Savegames.SlotNumbers[k] = static_cast<std::int16_t>(k);
  }
  program.Savegames.SlotTexts[1] = "Anfang";
  program.Savegames.SlotTexts[4] = "Kurz vor Schluss";
  program.Savegames.SavegameCount = 2;
}

/// One exchange: the prompt shown on `row` and the line typed in answer. A step without prompt
/// is an Enter in the savegame list; a step without answer is the question still waiting when
/// the keys run out.
struct Step {
  int row;
  const char* prompt;
  const char* answer;
};
// The null prompt keeps this step out of the expected list, so row 0 is not looked at; the empty
// answer still queues an Enter.
const Step kEnterInTheList{0, nullptr, ""};
// Must be the last step of a dialogue: a later step's answer would still be queued, and the
// question meant to wait would take it.
Step Waiting(int row, const char* prompt) {
  return {row, prompt, nullptr};
}

struct BranchCase {
  const char* name;
  // A plain function pointer, hence the free wrappers below: a pointer to a member function of
  // Program does not convert to it.
  void (*branch)(Program&);
  std::vector<Step> dialogue;
  bool savegames = false;  // game slots 0 and 3 hold savegames, else none
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const BranchCase& c, std::ostream* out) {
  *out << c.name;
}

void Normal(Program& p) {
  p.NormalGame();
}
void Serial(Program& p) {
  p.SerialGame();
}
void Modem(Program& p) {
  p.ModemGame();
}
void Network(Program& p) {
  p.NetworkGame();
}

/// `before`, then the start-mode screen of a linked game answered with empty lines, except for
/// a time limit of 5 minutes (the minutes have no default).
std::vector<Step> ThenLinkedLevelWarp(std::vector<Step> before) {
  // Rows count from 3 again after the new frame of LinkedGameStart. The empty deathmatch answer is
  // taken as J, which brings up the respawn and time-limit questions; the limit and its minutes
  // share row 11.
  const std::vector<Step> after = {
      {3, kStartModeNoDemo, ""}, {4, kStartLevel, ""},      {5, kSkill, ""},
      {6, kMonstersOff, ""},     {7, kRespawnMonsters, ""}, {8, kFastMonsters, ""},
      {9, kDeathmatch, ""},      {10, kRespawnItems, ""},   {11, kTimeLimit, ""},
      {11, kMinutes, "5"},       {3, kOtherSwitches, ""}};
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

// clang-format off
const std::vector<BranchCase> kBranchCases = {
    {"NormalDefaults", Normal,
     {{3, kStartMode, ""}, {4, kStartLevel, ""}, {5, kSkill, ""}, {6, kMonstersOff, ""},
      {7, kRespawnMonsters, ""}, {8, kFastMonsters, ""}, {3, kOtherSwitches, ""}}},
    {"NormalDemoAsksNoMonsters", Normal,
     {{3, kStartMode, "d"}, {4, kPlayDemo, "demo1"}, {3, kOtherSwitches, ""}}},
    {"NormalMonstersOff", Normal,
     {{3, kStartMode, ""}, {4, kStartLevel, ""}, {5, kSkill, ""}, {6, kMonstersOff, "j"},
      {3, kOtherSwitches, ""}}},
    {"NormalWithoutSavegamesWarps", Normal,
     {{3, kStartMode, "s"}, {7, kStartLevel, ""}, {8, kSkill, ""}, {9, kMonstersOff, ""},
      {10, kRespawnMonsters, ""}, {11, kFastMonsters, ""}, {3, kOtherSwitches, ""}}},
    {"NormalSavegameAsksNoFastMonsters", Normal,
     {{3, kStartMode, "s"}, kEnterInTheList, {12, kMonstersOff, ""}, {13, kRespawnMonsters, ""},
      {3, kOtherSwitches, ""}},
     true},
    {"SerialDetected", Serial,
     ThenLinkedLevelWarp({{3, kComPort, ""}, {4, kDetect, ""}})},
    {"SerialByHand", Serial,
     {{3, kComPort, ""}, {4, kDetect, "n"}, {5, kUart, ""}, {6, kIrq, ""}, {7, kAddress, ""},
      {8, kBaud, ""}, Waiting(3, kStartModeNoDemo)}},
    {"SerialNoDeathmatch", Serial,
     {{3, kComPort, ""}, {4, kDetect, ""}, {3, kStartModeNoDemo, ""}, {4, kStartLevel, ""},
      {5, kSkill, ""}, {6, kMonstersOff, ""}, {7, kRespawnMonsters, ""}, {8, kFastMonsters, ""},
      {9, kDeathmatch, "n"}, {3, kOtherSwitches, ""}}},
    {"SerialSavegame", Serial,
     {{3, kComPort, ""}, {4, kDetect, ""}, {3, kStartModeNoDemo, "s"}, kEnterInTheList,
      {12, kMonstersOff, ""}, {13, kRespawnMonsters, ""}, {14, kDeathmatch, "n"},
      {3, kOtherSwitches, ""}},
     true},
    {"ModemDials", Modem,
     ThenLinkedLevelWarp({{3, kModemRole, ""}, {3, kPhoneNumber, ""}, {3, kPhoneNumber, "0171"},
                          {4, kComPort, ""}, {5, kDetect, ""}})},
    {"ModemWaitsByHand", Modem,
     {{3, kModemRole, "e"}, {4, kComPort, ""}, {5, kDetect, "n"}, {6, kUart, ""}, {7, kIrq, ""},
      {8, kAddress, ""}, {9, kBaud, ""}, Waiting(3, kStartModeNoDemo)}},
    {"Network", Network,
     ThenLinkedLevelWarp({{3, kPlayers, ""}, {4, kIpxPort, ""}})},
};
// clang-format on

class GameBranch : public ::testing::TestWithParam<BranchCase> {};

// Turns the dialogue into two things in one loop: the prompts expected and the keys typed.
// Comparing the whole recorded list catches a question that is missing, extra, out of order or on
// the wrong row.
TEST_P(GameBranch, AsksTheQuestionsOfItsGameTypeEachOnItsRow) {
  const BranchCase& c = GetParam();
  QuestionFixture f;
  if (c.savegames) FillCatalogue(f.program);
  std::vector<Asked> expected;
  bool waits = false;
  for (const Step& step : c.dialogue) {
    if (step.prompt != nullptr) expected.push_back(AskedOn(step.row, step.prompt));
    if (step.answer == nullptr) {
      waits = true;
    } else {
      f.keyboard.Line(step.answer);
    }
  }
  // A waiting question ends the branch by exception. Otherwise the branch must return by itself
  // with no key left over, which shows that it took every answer.
  if (waits) {
    EXPECT_THROW(c.branch(f.program), KeysExhausted);
  } else {
    c.branch(f.program);
    EXPECT_TRUE(f.keyboard.keys.empty());
  }
  EXPECT_EQ(f.keyboard.asked, expected);
}

// The generator puts the case name into the test name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, GameBranch, ::testing::ValuesIn(kBranchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QuestionFlow, NoSavegameTurnsTheStartIntoALevelWarp) {
  QuestionFixture f;
  // A value set beforehand shows that the failed savegame choice leaves the stored slot alone.
  f.program.Settings.SavegameSlot = 3;
  f.keyboard.Line("s");
  EXPECT_THROW(f.program.NormalGame(), KeysExhausted);
  EXPECT_EQ(f.program.Screen.RowText(5).substr(0, 36), "Es wurden keine Savegames gefunden. ");
  // The changed mode is what makes AskSavegameOrLevel go on to the start level after AskSavegame
  // returns.
  EXPECT_EQ(f.program.Settings.StartMode, "L");
  EXPECT_EQ(f.program.Settings.SavegameSlot, 3);
  EXPECT_EQ(f.keyboard.asked.back(), AskedOn(7, kStartLevel));
}

struct DispatchCase {
  const char* gameType;
  const char* firstQuestion;
};

void PrintTo(const DispatchCase& c, std::ostream* out) {
  *out << "game type \"" << c.gameType << "\"";
}

class GameTypeDispatch : public ::testing::TestWithParam<DispatchCase> {};

// One typed line answers the game type, and the next question finds no keys. The record therefore
// holds exactly two prompts, the second naming the branch taken.
TEST_P(GameTypeDispatch, FirstScreenLeadsToTheBranch) {
  QuestionFixture f;
  f.keyboard.Line(GetParam().gameType);
  EXPECT_THROW(f.program.QuestionFlow(), KeysExhausted);
  EXPECT_EQ(f.keyboard.asked,
            (std::vector<Asked>{AskedOn(3, kGameType), AskedOn(3, GetParam().firstQuestion)}));
  EXPECT_EQ(f.program.Screen.RowText(1).substr(0, 18), "         TORVELIN ");
}

// An empty line leads to the normal game just as "n" does. The answer "ja" is rejected, so the
// game type is asked again on row 3 and no branch is entered.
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
  // Pass 1 uses nine lines and pass 2 six, one of them the Enter in the savegame list. The second
  // confirmation then finds no keys, which ends the endless loop.
  EXPECT_THROW(f.program.QuestionFlow(), KeysExhausted);

  // The list's Enter leaves no prompt here. After it the monster questions stand on rows 12 and 13
  // instead of 6 and 7, and the fast-monster question is skipped because StartMode is S.
  EXPECT_EQ(
      f.keyboard.asked,
      (std::vector<Asked>{
          AskedOn(3, kGameType), AskedOn(3, kStartMode), AskedOn(4, kStartLevel),
          AskedOn(5, kSkill), AskedOn(6, kMonstersOff), AskedOn(7, kRespawnMonsters),
          AskedOn(8, kFastMonsters), AskedOn(3, kOtherSwitches), AskedOn(23, kConfirmation),
          AskedOn(3, kGameType), AskedOn(3, kStartMode), AskedOn(12, kMonstersOff),
          AskedOn(13, kRespawnMonsters), AskedOn(3, kOtherSwitches), AskedOn(23, kConfirmation)}));
  const GameSettings& s = f.program.Settings;
  // Typed in pass 1 and not asked again in pass 2.
  EXPECT_EQ(s.SkillLevel, 3);
  EXPECT_EQ(s.StartLevel, 1);
  EXPECT_EQ(s.SavegameSlot, 1);
  // Comes from the empty answer in pass 1, as pass 2 did not ask it.
  EXPECT_EQ(s.FastMonsters, "J");
  // The second summary shows the kept answers.
  EXPECT_EQ(f.program.Screen.RowText(3).substr(0, 26), "Levelwarp           : NEIN");
  EXPECT_EQ(f.program.Screen.RowText(5).substr(0, 24), "Schwierigkeitsgrad  : 3 ");
  EXPECT_EQ(f.program.Screen.RowText(13).substr(0, 24), "Savegame            : 1 ");
}

}  // namespace
}  // namespace torvelin
