// The questionnaire of the real program in a terminal: which questions each kind of game asks
// and on which rows, the savegame list, answers that are refused, and the summary with its
// confirmation, all read back from the screen.

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"
#include "questions/summary.h"

namespace torvelin::e2e {
namespace {

using namespace prompts;

constexpr CellColours kNormal{7, 0, false};
constexpr CellColours kHighlight{15, 4, false};

/// One question as the user meets it: the prompt, the row it must stand on, the answer typed.
struct Asked {
  std::string prompt;
  int row;
  std::string answer;
};
using Walk = std::vector<Asked>;

Walk operator+(Walk first, const Walk& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

/// Answers each question in turn after checking the row it is asked on. The walk is the whole
/// list: a question asked in its place that it does not name fails at once, named.
::testing::AssertionResult Ask(PtySession& session, const Walk& walk) {
  for (const Asked& question : walk) {
    const int shown = walk::NextPrompt(session);
    if (shown != walk::FlowPosition(question.prompt)) {
      return ::testing::AssertionFailure()
             << (shown < 0 ? std::string("no question")
                           : "\"" + std::string(prompts::kDefaultWalk[shown].prompt) + "\"")
             << " asked in place of \"" << question.prompt << "\"\n"
             << session.Screen().Dump();
    }
    const int row = session.Screen().Cursor().row;
    if (row != question.row) {
      return ::testing::AssertionFailure()
             << "\"" << question.prompt << "\" on row " << row << ", not " << question.row << "\n"
             << session.Screen().Dump();
    }
    session.TypeLine(question.answer);
  }
  return ::testing::AssertionSuccess();
}

// The start screens of each kind of game, every answer empty but the game type.
const Walk kNormalStart = {{kGameType, 3, "N"}, {kStartMode, 3, ""}};
const Walk kSerialStart = {
    {kGameType, 3, "S"}, {kComPort, 3, ""}, {kDetect, 4, ""}, {kStartModeNoDemo, 3, ""}};
const Walk kModemStart = {{kGameType, 3, "M"}, {kModemRole, 3, "E"}, {kComPort, 4, ""},
                          {kDetect, 5, "N"},   {kUart, 6, ""},       {kIrq, 7, ""},
                          {kAddress, 8, ""},   {kBaud, 9, ""},       {kStartModeNoDemo, 3, ""}};
const Walk kNetworkStart = {
    {kGameType, 3, "I"}, {kPlayers, 3, ""}, {kIpxPort, 4, ""}, {kStartModeNoDemo, 3, ""}};
const Walk kLevelAndMonsters = {{kStartLevel, 4, ""},
                                {kSkill, 5, ""},
                                {kMonstersOff, 6, ""},
                                {kRespawnMonsters, 7, ""},
                                {kFastMonsters, 8, ""}};
// An empty answer to the time limit means yes, and its minutes cannot be left empty.
const Walk kDeathmatchQuestions = {
    {kDeathmatch, 9, ""}, {kRespawnItems, 10, ""}, {kTimeLimit, 11, ""}, {kMinutes, 11, "5"}};
const Walk kNoFurtherSwitches = {{kOtherSwitches, 3, ""}};

/// What the summary shows: the left column's lines from column 1 and the right column's from
/// column 40, by row.
struct Summary {
  std::map<int, std::string> left;
  std::map<int, std::string> right;
};

/// The further switches' block of the summary table (the right column from row 11): each line that
/// shows when none of them was asked, a yes/no line with `yesNo` behind its label.
std::map<int, std::string> SwitchBlock(const std::string& yesNo) {
  std::map<int, std::string> block;
  for (const SummaryLine& line : SummaryLines()) {
    if (line.column != kSummaryRightColumn || line.row < 11 || !line.shows(GameSettings{})) {
      continue;
    }
    const std::string label(line.label);
    block[line.row] = line.form == SummaryForm::Label   ? label
                      : line.form == SummaryForm::YesNo ? label + " " + yesNo
                                                        : label + " ---";
  }
  return block;
}

/// The summary of a first pass through a normal level warp with every answer by default.
Summary FirstPassNormalSummary() {
  Summary summary = {{{3, "Levelwarp           : JA"},
                      {4, "Startlevel          : 1 "},
                      {5, "Schwierigkeitsgrad  : 1 "},
                      {6, "Monster ausschalten : NEIN"},
                      {7, "Respawning Monsters : JA"},
                      {8, "Schnelle Monster    : JA"},
                      {9, "Deathmatch          : ---"},
                      {10, "Respawning Items    : ---"},
                      {11, "Levelzeitbegrenzung : ---"},
                      {12, "Levelzeit           : ---"},
                      {13, "Savegame            : ---"},
                      {15, "Keine Demo Spielen."}},
                     {{3, "Spielart            : NORMAL"}}};
  summary.right.merge(SwitchBlock("---"));
  return summary;
}

Summary WithDeathmatch(Summary summary) {
  summary.left[9] = "Deathmatch          : JA";
  summary.left[10] = "Respawning Items    : JA";
  summary.left[11] = "Levelzeitbegrenzung : JA";
  summary.left[12] = "Levelzeit           : 5 Minuten";
  return summary;
}

Summary WithSwitchesAnsweredNo(Summary summary) {
  for (const auto& [row, line] : SwitchBlock("NEIN")) summary.right[row] = line;
  return summary;
}

std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

/// Walks on to the confirmation by the default walk; then rows 2 to 22 must be exactly the
/// summary's lines, each column where it belongs and nothing else, and the confirmation waits on
/// row 23.
void ExpectSummary(PtySession& session, const Summary& summary) {
  ASSERT_TRUE(WalkTo(session, kConfirmation));
  const VirtualTerminal& screen = session.Screen();
  EXPECT_EQ(screen.Cursor().row, 23) << screen.Dump();
  for (int row = 2; row <= 22; ++row) {
    std::string expected;
    if (auto left = summary.left.find(row); left != summary.left.end()) expected = left->second;
    if (auto right = summary.right.find(row); right != summary.right.end()) {
      expected.resize(39, ' ');
      expected += right->second;
    }
    EXPECT_EQ(screen.TrimmedRow(row), TrimRight(expected)) << "row " << row << "\n"
                                                           << screen.Dump();
  }
}

class QuestionnaireE2eTest : public ::testing::Test {
 protected:
  GameInstallation installation;
};

struct GameTypeCase {
  const char* name;
  Walk walk;
  Summary summary;
};

void PrintTo(const GameTypeCase& gameCase, std::ostream* out) {
  *out << gameCase.name;
}

class QuestionnaireGameTypeE2eTest : public QuestionnaireE2eTest,
                                     public ::testing::WithParamInterface<GameTypeCase> {};

TEST_P(QuestionnaireGameTypeE2eTest, AsksTheQuestionsOfItsGameTypeAndSummarisesThem) {
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, GetParam().walk));
  ExpectSummary(*session, GetParam().summary);
  session->TypeLine("");
  ASSERT_TRUE(session->WaitForPrompt(kLaunchChoice)) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().Cursor().row, 23);
}

/// A linked game of the level warp and the deathmatch questions, the rest by default; `gameLines`
/// is the right column of its summary from row 3 on.
GameTypeCase LinkedGameCase(const char* name, const Walk& start,
                            const std::vector<std::string>& gameLines) {
  Summary summary = WithDeathmatch(FirstPassNormalSummary());
  int row = 3;
  for (const std::string& line : gameLines) summary.right[row++] = line;
  return {name, start + kLevelAndMonsters + kDeathmatchQuestions + kNoFurtherSwitches, summary};
}

// The further switches answered with empty lines, in the default walk's order (prompts.h): each
// question one row below the one before, the turbo question taking the row of the question that
// opened the screen; a follow-up, asked after a yes only, is not asked.
GameTypeCase NormalWithFurtherSwitchesCase() {
  const std::set<std::string_view> followUps = {kTurboFactor, kDemoName, kDemoSize, kWadName};
  Walk switches = {{kOtherSwitches, 3, "J"}};
  const WalkStep* step = std::begin(kDefaultWalk);
  while (step->prompt != std::string_view(kOtherSwitches)) ++step;
  int row = 3;
  for (++step; step->prompt != std::string_view(kConfirmation); ++step) {
    if (!followUps.contains(step->prompt)) switches.push_back({step->prompt, row++, ""});
  }
  return {"NormalWithFurtherSwitches", kNormalStart + kLevelAndMonsters + switches,
          WithSwitchesAnsweredNo(FirstPassNormalSummary())};
}

INSTANTIATE_TEST_SUITE_P(
    Questionnaire, QuestionnaireGameTypeE2eTest,
    ::testing::Values(
        GameTypeCase{"Normal", kNormalStart + kLevelAndMonsters + kNoFurtherSwitches,
                     FirstPassNormalSummary()},
        LinkedGameCase("Serial", kSerialStart,
                       {"Spielart            : SERIAL", "COM-PORT-Nummer     : 1 ",
                        "COM-PORT-Art        : DETECT", "COM-PORT-IRQ        : DETECT",
                        "COM-PORT-Adresse    : DETECT", "Baudrate            : DETECT"}),
        LinkedGameCase("ModemWaitingForTheCall", kModemStart,
                       {"Spielart            : MODEM", "COM-PORT-Nummer     : 1 ",
                        "COM-PORT-Art        : 8250 ", "COM-PORT-IRQ        : 1 ",
                        "COM-PORT-Adresse    : 0x3F8", "Baudrate            : 9600 ",
                        "Erwarte Anruf."}),
        LinkedGameCase("Network", kNetworkStart,
                       {"Spielart            : IPX-NETZWERK", "Anzahl der Spieler  : 2 ",
                        "IPX-PORT            : 0 "}),
        NormalWithFurtherSwitchesCase()),
    [](const ::testing::TestParamInfo<GameTypeCase>& info) { return info.param.name; });

// A demo recording moves the WAD lines two rows down, and they stay there in later passes.
TEST_F(QuestionnaireE2eTest, DemoRecordingMovesTheWadLinesForTheRestOfTheRun) {
  const Walk switchesBeforeTheDemo = {{kOtherSwitches, 3, "J"}, {kTurbo, 3, ""}, {kJoystick, 4, ""},
                                      {kMouse, 5, ""},          {kSound, 6, ""}, {kMusic, 7, ""},
                                      {kEffects, 8, ""}};
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, kNormalStart + kLevelAndMonsters + switchesBeforeTheDemo +
                                Walk{{kRecordDemo, 9, "j"},
                                     {kDemoName, 9, "aufnahme"},
                                     {kDemoSize, 10, ""},
                                     {kLoadWad, 11, "J"},
                                     {kWadName, 11, "extra"}}));
  Summary summary = WithSwitchesAnsweredNo(FirstPassNormalSummary());
  summary.right[17] = "Demo aufnehmen      : JA";
  summary.right[18] = "Demoname            : AUFNAHME";
  summary.right[19] = "Größe der Demo (KB) : 128 ";
  summary.right[20] = "WAD-Datei zuladen   : JA";
  summary.right[21] = "WAD-Datei           : EXTRA";
  ExpectSummary(*session, summary);
  session->TypeLine("n");

  ASSERT_TRUE(
      Ask(*session, kNormalStart + kLevelAndMonsters + switchesBeforeTheDemo +
                        Walk{{kRecordDemo, 9, ""}, {kLoadWad, 10, "J"}, {kWadName, 10, "zwei"}}));
  summary.right[17] = "Demo aufnehmen      : NEIN";
  summary.right.erase(18);
  summary.right.erase(19);
  summary.right[21] = "WAD-Datei           : ZWEI";
  ExpectSummary(*session, summary);
}

// A window title (a string control the terminal sends on its own, or a paste) and Alt+x typed
// into an answer leave nothing of themselves in it.
TEST_F(QuestionnaireE2eTest, StringControlsAndAltKeysLeaveNoTraceInAnAnswer) {
  const Walk switchesBeforeTheWad = {
      {kOtherSwitches, 3, "J"}, {kTurbo, 3, ""},      {kJoystick, 4, ""},
      {kMouse, 5, ""},          {kSound, 6, ""},      {kMusic, 7, ""},
      {kEffects, 8, ""},        {kRecordDemo, 9, ""}, {kLoadWad, 10, "J"}};
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, kNormalStart + kLevelAndMonsters + switchesBeforeTheWad));
  ASSERT_TRUE(session->WaitForPrompt(kWadName)) << session->Screen().Dump();
  session->Type("MA\x1b]0;Titel\x07P\x1bP1$r0m\x1b\\");
  session->Type("\x1bxS");
  ASSERT_TRUE(session->WaitForIdle()) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().TrimmedRow(10), std::string(kWadName) + "MAPS")
      << session->Screen().Dump();
  session->TypeLine("");
  Summary summary = WithSwitchesAnsweredNo(FirstPassNormalSummary());
  summary.right[18] = "WAD-Datei zuladen   : JA";
  summary.right[19] = "WAD-Datei           : MAPS";
  ExpectSummary(*session, summary);
}

/// The savegame list below the start-mode question: rows 5 to 10, number, blank and the
/// description padded to 27 characters, `highlighted` in the highlight colours.
void ExpectSavegameList(const VirtualTerminal& screen, const std::vector<std::string>& texts,
                        int highlighted) {
  EXPECT_EQ(screen.TrimmedRow(4), "") << screen.Dump();
  for (int entry = 1; entry <= 6; ++entry) {
    const int row = 4 + entry;
    std::string line = " " + std::to_string(entry) + " " + texts[entry - 1];
    line.resize(30, ' ');
    EXPECT_EQ(screen.RowCp437(row), line + std::string(50, ' ')) << screen.Dump();
    const CellColours entryColours = entry == highlighted ? kHighlight : kNormal;
    for (int column = 1; column <= 30; ++column) {
      EXPECT_EQ(screen.Colours(row, column), entryColours) << "row " << row << " col " << column;
    }
    EXPECT_EQ(screen.Colours(row, 31), kNormal) << "row " << row;
  }
  EXPECT_EQ(screen.TrimmedRow(11), "") << screen.Dump();
}

TEST_F(QuestionnaireE2eTest, SavegameListKeepsItsPlaceUntilAnOccupiedSlotIsChosen) {
  installation.AddSavegame(0, "KAPITEL EINS");
  installation.AddSavegame(3, Cp437("HÖLLE AUF ERDEN"));
  const std::string empty = Cp437("---- NICHT BELEGT! ----");
  const std::vector<std::string> texts = {"KAPITEL EINS",           empty, empty,
                                          Cp437("HÖLLE AUF ERDEN"), empty, empty};
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, {{kGameType, 3, ""}, {kStartMode, 3, "s"}}));
  auto highlightOn = [&](int row) {
    return session->WaitUntil([&] { return session->Screen().Colours(row, 1) == kHighlight; });
  };
  ASSERT_TRUE(session->WaitUntil([&] { return session->Screen().TrimmedRow(10) != ""; }));
  ASSERT_TRUE(highlightOn(5)) << session->Screen().Dump();
  ExpectSavegameList(session->Screen(), texts, 1);

  // Enter on an empty slot does not leave the list: the next key still moves its highlight.
  session->Press(Key::kDown);
  ASSERT_TRUE(highlightOn(6));
  session->Press(Key::kEnter);
  ASSERT_TRUE(session->WaitForIdle()) << session->Screen().Dump();
  ExpectSavegameList(session->Screen(), texts, 2);
  session->Press(Key::kDown);
  ASSERT_TRUE(highlightOn(7));
  // Nor does Escape.
  session->Press(Key::kEsc);
  ASSERT_TRUE(session->WaitForIdle()) << session->Screen().Dump();
  ExpectSavegameList(session->Screen(), texts, 3);
  session->Press(Key::kDown);
  ASSERT_TRUE(highlightOn(8));
  session->Press(Key::kEnter);

  // No fast-monster question after a chosen savegame; the list stays above the questions.
  ASSERT_TRUE(
      Ask(*session, {{kMonstersOff, 12, ""}, {kRespawnMonsters, 13, ""}, {kOtherSwitches, 3, ""}}));
  Summary summary = FirstPassNormalSummary();
  summary.left[3] = "Levelwarp           : NEIN";
  summary.left[4] = "Startlevel          : ---";
  summary.left[5] = "Schwierigkeitsgrad  : ---";
  summary.left[8] = "Schnelle Monster    : ---";
  summary.left[13] = "Savegame            : 4 ";
  ExpectSummary(*session, summary);
}

TEST_F(QuestionnaireE2eTest, WithoutSavegamesTheSavegameStartBecomesALevelWarp) {
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, {{kGameType, 3, ""},
                             {kStartMode, 3, "S"},
                             {kStartLevel, 7, ""},
                             {kSkill, 8, ""},
                             {kMonstersOff, 9, ""},
                             {kRespawnMonsters, 10, ""},
                             {kFastMonsters, 11, ""}}));
  const VirtualTerminal& screen = session->Screen();
  EXPECT_EQ(screen.TrimmedRow(4), "");
  EXPECT_EQ(screen.TrimmedRow(5), "Es wurden keine Savegames gefunden.");
  EXPECT_EQ(screen.TrimmedRow(6), "");
  ASSERT_TRUE(Ask(*session, kNoFurtherSwitches));
  ExpectSummary(*session, FirstPassNormalSummary());
}

// A pass that does not ask a question shows the answer of the pass before.
TEST_F(QuestionnaireE2eTest, SecondPassKeepsTheAnswersItDoesNotAsk) {
  installation.AddSavegame(0, "KAPITEL EINS");
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, {{kGameType, 3, ""},
                             {kStartMode, 3, ""},
                             {kStartLevel, 4, "7"},
                             {kSkill, 5, "4"},
                             {kMonstersOff, 6, ""},
                             {kRespawnMonsters, 7, ""},
                             {kFastMonsters, 8, "n"},
                             {kOtherSwitches, 3, ""},
                             {kConfirmation, 23, "N"},
                             {kGameType, 3, ""},
                             {kStartMode, 3, "S"}}));
  ASSERT_TRUE(session->WaitUntil([&] { return session->Screen().Colours(5, 1) == kHighlight; }))
      << session->Screen().Dump();
  session->Press(Key::kEnter);
  ASSERT_TRUE(Ask(*session,
                  {{kMonstersOff, 12, ""}, {kRespawnMonsters, 13, "n"}, {kOtherSwitches, 3, ""}}));
  Summary summary = FirstPassNormalSummary();
  summary.left[3] = "Levelwarp           : NEIN";
  summary.left[4] = "Startlevel          : 7 ";
  summary.left[5] = "Schwierigkeitsgrad  : 4 ";
  summary.left[7] = "Respawning Monsters : NEIN";
  summary.left[8] = "Schnelle Monster    : NEIN";
  summary.left[13] = "Savegame            : 1 ";
  ExpectSummary(*session, summary);
}

struct RefusedCase {
  const char* name;
  Walk before;     // the way to the question
  Asked question;  // its answer is the one accepted after the refused one
  std::string refused;
  Asked next;  // the question that follows, left unanswered
};

void PrintTo(const RefusedCase& refusedCase, std::ostream* out) {
  *out << refusedCase.name;
}

class QuestionnaireRefusedAnswerE2eTest : public QuestionnaireE2eTest,
                                          public ::testing::WithParamInterface<RefusedCase> {};

// The refused answer is first seen typed behind the prompt, so the prompt with nothing behind it
// afterwards has been asked anew.
TEST_P(QuestionnaireRefusedAnswerE2eTest, IsAskedAgainOnTheSameRow) {
  const RefusedCase& refusedCase = GetParam();
  const Asked& question = refusedCase.question;
  auto session = installation.Start();
  ASSERT_TRUE(Ask(*session, refusedCase.before));
  ASSERT_TRUE(session->WaitForPrompt(question.prompt)) << session->Screen().Dump();
  ASSERT_EQ(session->Screen().Cursor().row, question.row) << session->Screen().Dump();
  session->Type(refusedCase.refused);
  ASSERT_TRUE(session->WaitUntil([&] {
    return session->Screen().TrimmedRow(question.row) == question.prompt + refusedCase.refused;
  })) << session->Screen().Dump();
  session->Press(Key::kEnter);

  ASSERT_TRUE(session->WaitForPrompt(question.prompt)) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().Cursor().row, question.row) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().TrimmedRow(question.row + 1), "") << session->Screen().Dump();
  session->TypeLine(question.answer);
  EXPECT_TRUE(Ask(*session, {refusedCase.next}));
}

INSTANTIATE_TEST_SUITE_P(
    Questionnaire, QuestionnaireRefusedAnswerE2eTest,
    ::testing::Values(
        RefusedCase{"JaToAYesNoQuestion",
                    kNormalStart + Walk{{kStartLevel, 4, ""}, {kSkill, 5, ""}},
                    {kMonstersOff, 6, "j"},
                    "ja",
                    {kOtherSwitches, 3, ""}},
        RefusedCase{
            "ComPortFive", {{kGameType, 3, "S"}}, {kComPort, 3, "4"}, "5", {kDetect, 4, ""}},
        RefusedCase{"BaudRate19200",
                    {{kGameType, 3, "S"},
                     {kComPort, 3, ""},
                     {kDetect, 4, "N"},
                     {kUart, 5, ""},
                     {kIrq, 6, ""},
                     {kAddress, 7, ""}},
                    {kBaud, 8, "57600"},
                    "19200",
                    {kStartModeNoDemo, 3, ""}},
        RefusedCase{"IpxPortAbove64000",
                    {{kGameType, 3, "I"}, {kPlayers, 3, ""}},
                    {kIpxPort, 4, "64000"},
                    "64000.5",
                    {kStartModeNoDemo, 3, ""}}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torvelin::e2e
