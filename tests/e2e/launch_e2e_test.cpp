// The end of a pass as the user meets it: the answers typed through the screens become the
// response file, the batch road leaves "start.bat", the direct road leaves the game command to
// the shell that started the program, and a rejected summary or start answer asks again.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "platform/dos/host_commands.h"
#include "platform/dos/host_files.h"
#include "prompts.h"
#include "serial_duel.h"
#include "test_users.h"
#include "version.h"

namespace torvelin::e2e {
namespace {

using namespace prompts;

const std::string kQuestionFooter =
    std::string(26, ' ') + "RETURN = Erstes in der Klammer" + std::string(24, ' ');

Answers Join(std::initializer_list<Answers> parts) {
  Answers joined;
  for (const Answers& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The serial duel (serial_duel.h) on COM 1 with the port set by hand, then everything from the
// start mode to the confirmation: fast monsters, deathmatch, respawning items and the time limit
// by default.
const Answers kDuelComPort = {{kDetect, "N"}, {kUart, "16550"}, {kIrq, "4"}, {kBaud, "38400"}};
const Answers kDuelGame = {
    {kStartLevel, "7"},    {kSkill, "4"},       {kRespawnMonsters, "N"}, {kMinutes, "20"},
    {kOtherSwitches, "J"}, {kTurbo, "J"},       {kTurboFactor, "150"},   {kJoystick, "J"},
    {kMusic, "J"},         {kRecordDemo, "J"},  {kDemoName, "DUEL1"},    {kDemoSize, "256"},
    {kLoadWad, "J"},       {kWadName, "MAPS1"}, {kConfirmation, "J"},
};

/// A response file from an earlier run, longer than every new one, so that a new file written
/// after it instead of in its place shows.
const std::string kEarlierResponseFile =
    "-COM4\r\n-DIAL 12345678901234567890\r\n-NOMONSTERS\r\n-RESPAWN\r\n-NOSOUND\r\n"
    "-NOMOUSE\r\n-PLAYDEMO OLDDEMO\r\n-RECORD OLDREC\r\n-MAXDEMO 999 \r\n-FILE OLDWAD.WAD\r\n"
    "-TURBO 250 \r\n-SKILL 5 \r\n-WARP 32 \r\n-TIMER 99 \r\n-DEATHMATCH\r\n-ALTDEATH\r\n"
    "-NOJOY\r\n-NOMUSIC\r\n-NOSFX\r\n";
const std::string kEarlierBatchFile = "@ECHO OFF\r\nREM from an earlier run\r\nDOOM2 @SET\r\n";

/// A scheme whose DOS colours (green on black) differ from its normal ones (yellow on blue).
const std::string kColourCode = "6)7,*(";
constexpr CellColours kDos{2, 0, false};

class LaunchE2eTest : public ::testing::Test {
 protected:
  /// Waits for the first question and returns the title line of the question screens.
  std::string TitleOfFirstScreen(PtySession& session) {
    EXPECT_TRUE(session.WaitForPrompt(kGameType)) << session.Screen().Dump();
    return session.Screen().TrimmedRow(1);
  }

  void ExpectCleanEnd(PtySession& session) {
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen().Dump();
    EXPECT_EQ(PtySession::ModeDifferences(session.ModesBefore(), session.ModesNow()), "");
    EXPECT_TRUE(session.Screen().Cursor().visible);
  }

  std::string GameFile(const std::string& name) const {
    return installation.ReadGameFile(name).value_or("<no such file>");
  }

  GameInstallation installation;
};

// ---------------------------------------------------------------------------------------------
// The response file, reached by typing the answers through the real screens.

struct ResponseFileCase {
  const char* name;
  Answers answers;  // those not the default walk's, to the start question
  std::string expected;
};

void PrintTo(const ResponseFileCase& responseCase, std::ostream* out) {
  *out << responseCase.name;
}

class ResponseFileE2eTest : public LaunchE2eTest,
                            public ::testing::WithParamInterface<ResponseFileCase> {};

TEST_P(ResponseFileE2eTest, TypedAnswersBecomeTheResponseFileInPlaceOfTheEarlierOne) {
  installation.WriteGameFile("SET", kEarlierResponseFile);
  auto session = installation.Start();
  ASSERT_TRUE(Answer(*session, GetParam().answers));
  ExpectCleanEnd(*session);
  EXPECT_EQ(GameFile("SET"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Games, ResponseFileE2eTest,
    ::testing::Values(
        ResponseFileCase{
            "SerialDuel",
            Join({{{kGameType, "S"}}, kDuelComPort, kDuelGame, {{kLaunchChoice, "S"}}}),
            duel::kSerialResponseFile},
        // Started directly: the same file is written before the road is chosen.
        ResponseFileCase{"SerialDuelWithDetection",
                         Join({{{kGameType, "S"}}, kDuelGame, {{kLaunchChoice, "D"}}}),
                         "-COM1\r\n" + duel::kSwitches},
        ResponseFileCase{"DuelAsIpxGame",
                         Join({{{kGameType, "I"}, {kPlayers, "3"}, {kIpxPort, "5000"}},
                               kDuelGame,
                               {{kLaunchChoice, "S"}}}),
                         "-NODES 3 \r\n-PORT 5000 \r\n" + duel::kSwitches},
        ResponseFileCase{"NormalGameStartsWithTheWarp",
                         {{kStartLevel, "12"},
                          {kSkill, "3"},
                          {kRespawnMonsters, "N"},
                          {kFastMonsters, "N"},
                          {kLaunchChoice, "S"}},
                         "-WARP 12 \r\n-SKILL 3 \r\n"},
        ResponseFileCase{"ModemGameAnswering",
                         {{kGameType, "M"},
                          {kModemRole, "E"},
                          {kComPort, "2"},
                          {kMonstersOff, "J"},
                          {kDeathmatch, "N"},
                          {kLaunchChoice, "S"}},
                         "-COM2\r\n-ANSWER\r\n-WARP 1 \r\n-SKILL 1 \r\n-NOMONSTERS\r\n"},
        // The number keeps its lower-case letters; the address typed is upper-cased.
        ResponseFileCase{"ModemGameDialling",
                         {{kGameType, "m"},
                          {kModemRole, "a"},
                          {kPhoneNumber, "9w0221-555x"},
                          {kComPort, "3"},
                          {kDetect, "n"},
                          {kIrq, "5"},
                          {kAddress, "0x2f8"},
                          {kStartLevel, "3"},
                          {kSkill, "5"},
                          {kFastMonsters, "N"},
                          {kDeathmatch, "N"},
                          {kLaunchChoice, "S"}},
                         "-COM3\r\n-DIAL 9w0221-555x\r\n-8250\r\n-9600\r\n-IRQ 5 \r\n"
                         "-PORT 0X2F8\r\n-WARP 3 \r\n-SKILL 5 \r\n-RESPAWN\r\n"},
        // Turbo factor 0 is a factor; the WAD name is upper-cased and gets ".WAD".
        ResponseFileCase{"TurboZeroAndWadFile",
                         {{kRespawnMonsters, "N"},
                          {kFastMonsters, "N"},
                          {kOtherSwitches, "J"},
                          {kTurbo, "J"},
                          {kTurboFactor, "0"},
                          {kMouse, "J"},
                          {kSound, "J"},
                          {kLoadWad, "J"},
                          {kWadName, "maps2"},
                          {kLaunchChoice, "S"}},
                         "-WARP 1 \r\n-SKILL 1 \r\n-TURBO 0 \r\n-NOMOUSE\r\n-NOSOUND\r\n"
                         "-FILE MAPS2.WAD\r\n"}),
    [](const ::testing::TestParamInfo<ResponseFileCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// A rejected summary: nothing is written, the next pass starts on a fresh game-type screen and
// the answers of the rejected pass stay for the questions the next pass does not ask.

struct LaterPassCase {
  const char* name;
  Answers rejectedPass;  // ends with "N" at the confirmation
  Answers laterPass;     // walked until the confirmation is asked
  const char* shownInSummary;
  std::string expected;
};

void PrintTo(const LaterPassCase& passCase, std::ostream* out) {
  *out << passCase.name;
}

class LaterPassE2eTest : public LaunchE2eTest,
                         public ::testing::WithParamInterface<LaterPassCase> {};

TEST_P(LaterPassE2eTest, RejectedPassWritesNothingAndLeavesItsAnswersToTheNext) {
  const auto before = installation.GameDirContents();
  auto session = installation.Start();
  const std::string title = TitleOfFirstScreen(*session);
  ASSERT_TRUE(Answer(*session, GetParam().rejectedPass));

  ASSERT_TRUE(session->WaitForPrompt(kGameType)) << session->Screen().Dump();
  const VirtualTerminal& screen = session->Screen();
  EXPECT_EQ(screen.Cursor(),
            (CursorState{3, static_cast<int>(std::string_view(kGameType).size()) + 1, true}));
  EXPECT_EQ(screen.TrimmedRow(1), title);
  for (int row = 2; row <= 24; ++row) {
    if (row == 3) continue;
    EXPECT_EQ(screen.TrimmedRow(row), "") << "row " << row << "\n" << screen.Dump();
  }
  EXPECT_EQ(screen.RowText(25), kQuestionFooter);
  EXPECT_EQ(installation.GameDirContents(), before);

  ASSERT_TRUE(AnswerUntil(*session, GetParam().laterPass, kConfirmation));
  EXPECT_TRUE(session->WaitForScreenContaining(GetParam().shownInSummary)) << screen.Dump();
  ASSERT_TRUE(Answer(*session, {{kConfirmation, "J"}, {kLaunchChoice, "S"}}));
  ExpectCleanEnd(*session);
  EXPECT_EQ(GameFile("SET"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, LaterPassE2eTest,
    ::testing::Values(
        // A demo playback asks neither skill nor time limit; the demo size stays although no
        // demo is recorded now. Deathmatch and its time limit are never asked in a normal game.
        LaterPassCase{
            "SkillTimerAndDemoSizeFromASerialPass",
            {{kGameType, "S"},
             {kComPort, "2"},
             {kStartLevel, "5"},
             {kSkill, "2"},
             {kRespawnMonsters, "N"},
             {kFastMonsters, "N"},
             {kRespawnItems, "N"},
             {kMinutes, "15"},
             {kOtherSwitches, "J"},
             {kRecordDemo, "J"},
             {kDemoName, "REC1"},
             {kDemoSize, "256"},
             {kConfirmation, "N"}},
            {{kGameType, "N"}, {kStartMode, "D"}, {kPlayDemo, "DEMO3"}, {kOtherSwitches, "J"}},
            "Levelzeit           : 15 Minuten",
            "-SKILL 2 \r\n-DEATHMATCH\r\n-TIMER 15 \r\n-PLAYDEMO DEMO3\r\n"
            "-MAXDEMO 256 \r\n"},
        // The demo of a playback pass is still played beside a later level warp.
        LaterPassCase{"DemoFromAPlaybackPass",
                      {{kStartMode, "D"}, {kPlayDemo, "demo3"}, {kConfirmation, "N"}},
                      {{kStartLevel, "9"}, {kSkill, "3"}, {kMonstersOff, "J"}},
                      "Spiele Demo         : DEMO3",
                      "-WARP 9 \r\n-SKILL 3 \r\n-NOMONSTERS\r\n-PLAYDEMO DEMO3\r\n"}),
    [](const ::testing::TestParamInfo<LaterPassCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The two roads, by game type.

/// Short answers for each game type, up to and including the confirmation.
Answers QuickPass(const std::string& gameType) {
  const Answers linkedGame = {{kMonstersOff, "J"}, {kDeathmatch, "N"}, {kConfirmation, ""}};
  if (gameType == "N") return {{kMonstersOff, "J"}, {kConfirmation, ""}};
  if (gameType == "S") return Join({{{kGameType, "S"}}, linkedGame});
  if (gameType == "M") return Join({{{kGameType, "M"}, {kModemRole, "E"}}, linkedGame});
  return Join({{{kGameType, "I"}, {kIpxPort, "5000"}}, linkedGame});
}

struct RoadCase {
  const char* gameType;
  const char* command;
  const char* batchAnswer;
  const char* batchLine;
  const char* directAnswer;
  const char* directLine;
};

void PrintTo(const RoadCase& roadCase, std::ostream* out) {
  *out << roadCase.gameType;
}

class GameRoadE2eTest : public LaunchE2eTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(GameRoadE2eTest, BatchRoadWritesStartBatAndEndsInTheDosColours) {
  BlockValues block = installation.DefaultBlock();
  block.colourCode = kColourCode;
  installation.InstallProgram(block);
  installation.WriteGameFile("start.bat", kEarlierBatchFile);
  auto session = installation.Start();
  const std::string title = TitleOfFirstScreen(*session);
  ASSERT_TRUE(Answer(
      *session, Join({QuickPass(GetParam().gameType), {{kLaunchChoice, GetParam().batchAnswer}}})));
  ExpectCleanEnd(*session);

  EXPECT_EQ(GameFile("start.bat"), "@ECHO OFF\r\n" + std::string(GetParam().command) + " @SET\r\n");
  EXPECT_TRUE(installation.ReadGameFile("SET").has_value());

  const VirtualTerminal& screen = session->Screen();
  EXPECT_EQ(title.rfind("         TORVELIN V" TORVELIN_VERSION, 0), 0u) << title;
  EXPECT_EQ(screen.TrimmedRow(1), title);
  EXPECT_EQ(screen.TrimmedRow(2), "");
  EXPECT_EQ(screen.TrimmedRow(3), GetParam().batchLine);
  // From the cursor on the last screen is gone (the summary's footer on row 25 with it), in the
  // terminal's own colours, for what the shell prints next.
  for (int row = 4; row <= 25; ++row) {
    EXPECT_EQ(screen.TrimmedRow(row), "") << "row " << row;
    EXPECT_EQ(screen.Colours(row, 1), (CellColours{7, 0, false})) << "row " << row;
  }
  int wrong = 0;
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const CellColours colours = screen.Colours(row, column);
      if (colours != kDos && ++wrong <= 5) {
        ADD_FAILURE() << "cell " << row << "," << column << " has " << colours.fg << " on "
                      << colours.bg;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(screen.Cursor(), (CursorState{4, 1, true}));
}

// The shell that started the program goes on in the game directory and runs the game command
// there; stand-ins for the game and its drivers on PATH record what they were run with.
TEST_P(GameRoadE2eTest, DirectRoadHasTheShellRunTheGameCommandInTheGameDirectory) {
  const std::filesystem::path tools = installation.Root() / "tools";
  const std::filesystem::path record = installation.Root() / "ran.txt";
  std::filesystem::create_directories(tools);
  for (const char* name : {"DOOM2", "SERSETUP", "IPXSETUP"}) {
    std::ofstream(tools / name) << "#!/bin/sh\nprintf '%s|%s|%s\\n' " << name
                                << " \"$(pwd -P)\" \"$*\" >> '" << record.string() << "'\n";
    std::filesystem::permissions(tools / name, std::filesystem::perms(0755));
  }
  installation.WriteGameFile("start.bat", kEarlierBatchFile);

  BashOptions options;
  options.pathFront = {tools.string(), installation.LauncherDir().string()};
  options.session.workingDirectory = installation.Root().string();
  auto bash = StartInteractiveBash(options);
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("torvelin");
  ASSERT_TRUE(Answer(
      *bash, Join({QuickPass(GetParam().gameType), {{kLaunchChoice, GetParam().directAnswer}}})));
  ASSERT_TRUE(bash->WaitUntil([&] { return !ReadHostFile(record).empty(); }))
      << bash->Screen().Dump();
  EXPECT_TRUE(bash->Screen().EverShowed(3, {GetParam().directLine})) << bash->Screen().Dump();

  // Once the shell answers a later command, the empty line after the game command is behind it.
  bash->TypeLine("echo \"$((6 * 7))-end\"");
  ASSERT_TRUE(bash->WaitForScreenContaining("42-end")) << bash->Screen().Dump();
  EXPECT_EQ(ReadHostFile(record), std::string(GetParam().command) + "|" +
                                      std::filesystem::canonical(installation.GameDir()).string() +
                                      "|@SET\n");
  EXPECT_TRUE(installation.ReadGameFile("SET").has_value());
  EXPECT_EQ(GameFile("start.bat"), kEarlierBatchFile);
}

INSTANTIATE_TEST_SUITE_P(
    GameTypes, GameRoadE2eTest,
    ::testing::Values(RoadCase{"N", "DOOM2", "S",
                               "Erzeuge START.BAT zum Starten eines normalen DOOM2-Spiels...", "",
                               "Starte ein normales DOOM2-Spiel..."},
                      RoadCase{"S", "SERSETUP", "s",
                               "Erzeuge START.BAT zum Starten serialen DOOM2-Spiels...", "d",
                               "Starte ein seriales DOOM2-Spiel..."},
                      RoadCase{"M", "SERSETUP", "S",
                               "Erzeuge START.BAT zum Starten eines DOOM2-Spiels über Modem...",
                               "D", "Starte ein DOOM2-Spiel über Modem..."},
                      RoadCase{"I", "IPXSETUP", "S",
                               "Erzeuge START.BAT zum Starten eines DOOM2-Spiels über Netzwerk...",
                               "", "Starte ein DOOM2-Spiel über Netzwerk..."}),
    [](const ::testing::TestParamInfo<RoadCase>& info) {
      return std::string(info.param.gameType) == "N"   ? std::string("Normal")
             : std::string(info.param.gameType) == "S" ? std::string("Serial")
             : std::string(info.param.gameType) == "M" ? std::string("Modem")
                                                       : std::string("Network");
    });

// ---------------------------------------------------------------------------------------------

TEST_F(LaunchE2eTest, OtherStartAnswerIsAskedAgainOnRow23OfTheSummary) {
  auto session = installation.Start();
  ASSERT_TRUE(Answer(*session, QuickPass("N")));
  ASSERT_TRUE(session->WaitForPrompt(kLaunchChoice)) << session->Screen().Dump();
  const VirtualTerminal& screen = session->Screen();
  const CursorState asked{23, static_cast<int>(std::string_view(kLaunchChoice).size()) + 1, true};
  EXPECT_EQ(screen.Cursor(), asked);
  std::vector<std::string> summary;
  for (int row = 1; row <= 25; ++row) summary.push_back(screen.TrimmedRow(row));

  session->Type("J");
  ASSERT_TRUE(session->WaitForText(23, std::string(kLaunchChoice) + "J")) << screen.Dump();
  session->Press(Key::kEnter);
  ASSERT_TRUE(session->WaitForPrompt(kLaunchChoice)) << screen.Dump();
  EXPECT_EQ(screen.Cursor(), asked);
  EXPECT_EQ(screen.TrimmedRow(23), Trimmed(kLaunchChoice));
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.TrimmedRow(row), summary[static_cast<std::size_t>(row - 1)]) << "row " << row;
  }

  session->TypeLine("s");
  ExpectCleanEnd(*session);
  EXPECT_EQ(GameFile("start.bat"), "@ECHO OFF\r\nDOOM2 @SET\r\n");
}

// A hand-over file that is a FIFO (planted, or a mistake) is not what the shell function makes:
// it is neither waited on nor used, so the program ends at once and leaves the terminal sane.
TEST_F(LaunchE2eTest, AFifoAsTheHandOverFileDoesNotHoldTheEnd) {
  const std::filesystem::path fifo = installation.Root() / "handover";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SessionOptions options;
  options.environment = {{"TORVELIN_HANDOVER", fifo.string()}};
  auto session = installation.Start({}, options);
  ASSERT_TRUE(Answer(*session, DirectNormalGame()));
  EXPECT_EQ(session->WaitForExit(Timeout{1000}), 0) << session->Screen().Dump();
  EXPECT_EQ(session->EndSignal(), std::nullopt);
  EXPECT_EQ(PtySession::ModeDifferences(session->ModesBefore(), session->ModesNow()), "");
  EXPECT_TRUE(session->Screen().Cursor().visible);
}

// ---------------------------------------------------------------------------------------------
// Earlier files with DOS attributes, as an installation copied from a CD has them. Their removal
// took read-only and hidden files alike, and so does their replacement; where the game directory
// cannot be written, both stay whole. The attributes are given by the command interpreter the
// program itself uses; hidden lives only on FAT and changes nothing elsewhere. Root may write
// into any directory, so an unwritable one is met by a user made for the test.

struct AttributeCase {
  const char* name;
  const char* attributes;
  bool directoryWritable;
};

void PrintTo(const AttributeCase& c, std::ostream* out) {
  *out << c.attributes << (c.directoryWritable ? "" : ", unwritable");
}

class EarlierFileE2eTest : public LaunchE2eTest,
                           public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(EarlierFileE2eTest, BatchRoadReplacesEarlierFilesWhateverTheirAttributes) {
  const AttributeCase& c = GetParam();
  const std::filesystem::path gameDir = installation.GameDir();
  installation.WriteGameFile("SET", kEarlierResponseFile);
  installation.WriteGameFile("start.bat", kEarlierBatchFile);
  HostFiles files;
  HostCommandInterpreter commands(files);
  for (const char* name : {"SET", "start.bat"}) {
    commands.Run(std::string("attrib ") + c.attributes + " " + (gameDir / name).string());
  }
  struct stat before;
  ASSERT_EQ(::stat((gameDir / "SET").c_str(), &before), 0);
  ASSERT_EQ((before.st_mode & S_IWUSR) == 0,
            std::string_view(c.attributes).find("+r") != std::string_view::npos);

  std::unique_ptr<PtySession> session;
  std::optional<testing::TestUsers> users;
  if (c.directoryWritable) {
    session = installation.Start();
  } else {
    users.emplace();
    if (!users->Reason().empty()) GTEST_SKIP() << users->Reason();
    // Everything readable for the user, nothing writable.
    for (const auto& path : {installation.Root(), installation.LauncherDir(), gameDir}) {
      std::filesystem::permissions(path, std::filesystem::perms(0755));
    }
    SessionOptions options;
    options.workingDirectory = installation.Root().string();
    session = std::make_unique<PtySession>(
        std::vector<std::string>{"setpriv", "--reuid=" + std::to_string(users->First().uid),
                                 "--regid=" + std::to_string(users->First().gid), "--clear-groups",
                                 installation.Program().string()},
        options);
  }
  // SET is written before the start question; where it cannot be, the error trap ends the run
  // with a line that names it and the status of a failure.
  ASSERT_TRUE(Answer(*session, c.directoryWritable ? Join({QuickPass("N"), {{kLaunchChoice, "S"}}})
                                                   : QuickPass("N")));
  if (c.directoryWritable) {
    ExpectCleanEnd(*session);
  } else {
    EXPECT_EQ(session->WaitForExit(), 1) << session->Screen().Dump();
    EXPECT_EQ(PtySession::ModeDifferences(session->ModesBefore(), session->ModesNow()), "");
    EXPECT_TRUE(session->Screen().Cursor().visible);
    const std::string line =
        "Fehler bei der Datei " + (gameDir / "SET").string() + ": Keine Berechtigung";
    int shownOn = 0;
    for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
      if (session->Screen().TrimmedRow(row) == line) shownOn = row;
    }
    EXPECT_GT(shownOn, 0) << session->Screen().Dump();
    EXPECT_EQ(session->Screen().Cursor().row, shownOn + 1) << session->Screen().Dump();
  }

  if (c.directoryWritable) {
    EXPECT_EQ(GameFile("start.bat"), "@ECHO OFF\r\nDOOM2 @SET\r\n");
    EXPECT_EQ(GameFile("SET"), "-WARP 1 \r\n-SKILL 1 \r\n-NOMONSTERS\r\n");
    for (const char* name : {"SET", "start.bat"}) {
      struct stat status;
      ASSERT_EQ(::stat((gameDir / name).c_str(), &status), 0) << name;
      EXPECT_NE(status.st_mode & S_IWUSR, 0u) << name << ": the new file is not read-only";
    }
  } else {
    EXPECT_EQ(GameFile("SET"), kEarlierResponseFile);
    EXPECT_EQ(GameFile("start.bat"), kEarlierBatchFile);
    EXPECT_EQ(installation.GameDirContents().size(), 11u) << "the nine game files, SET, start.bat";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, EarlierFileE2eTest,
    ::testing::Values(AttributeCase{"ReadOnly", "+r", true}, AttributeCase{"Hidden", "+h", true},
                      AttributeCase{"Both", "+r +h", true},
                      AttributeCase{"ReadOnlyInAnUnwritableDirectory", "+r", false},
                      AttributeCase{"HiddenInAnUnwritableDirectory", "+h", false},
                      AttributeCase{"BothInAnUnwritableDirectory", "+r +h", false}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) {
      return std::string(info.param.name);
    });

// ---------------------------------------------------------------------------------------------
// A write the system refuses names its reason in German, in the report of a run that ends before
// the error trap (the directory setup patching the program's own file) and in the line of the
// trap (SET). A file size limit of zero refuses every write, for root as well.

TEST(FailedWriteE2eTest, NamesItsReasonInGermanBeforeAndAfterTheErrorTrap) {
  constexpr char kTooLarge[] = ": Die Datei ist zu groß";
  struct WriteCase {
    const char* name;
    bool configured;
    std::string line;  // the file it names, then kTooLarge
  };
  GameInstallation installation;
  const WriteCase cases[] = {
      {"TheDirectorySetupBeforeTheTrap", false,
       "torvelin: " + installation.Program().string() + kTooLarge},
      {"SetAfterTheTrap", true,
       "Fehler bei der Datei " + (installation.GameDir() / "SET").string() + kTooLarge},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    BlockValues block = installation.DefaultBlock();
    if (!c.configured) block.gameDir = "c:\\spiele\\doom2\\";
    installation.InstallProgram(block);
    SessionOptions options;
    options.workingDirectory = installation.Root().string();
    PtySession session(
        {"sh", "-c", "ulimit -f 0 && trap '' XFSZ && exec \"$0\"", installation.Program().string()},
        options);
    if (c.configured) {
      ASSERT_TRUE(Answer(session, QuickPass("N")));
    } else {
      // The directory setup's question is none of the questionnaire's walk.
      ASSERT_TRUE(session.WaitForPrompt("Bitte geben Sie das DOOM2-Verzeichnis ein : "))
          << session.Screen().Dump();
      session.TypeLine(installation.GameDir().string());
    }
    EXPECT_EQ(session.WaitForExit(), 1) << session.Screen().Dump();
    // The line may wrap at column 80: the rows are read one after another.
    std::string shown;
    for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
      const std::string text = session.Screen().TrimmedRow(row);
      std::size_t characters = 0;
      for (char ch : text) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
      shown += text + std::string(characters < 80 ? 80 - characters : 0, ' ');
    }
    EXPECT_NE(shown.find(c.line), std::string::npos) << session.Screen().Dump();
  }
}

}  // namespace
}  // namespace torvelin::e2e
