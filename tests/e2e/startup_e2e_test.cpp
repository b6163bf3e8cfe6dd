// Start-up of the real program in a terminal: the report, the switches, the help notice, the
// missing-file message and the first question screen.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "prompts.h"
#include "version.h"

namespace torvelin::e2e {
namespace {

// Several tests wait for this text before they look at the screen: once it stands there, the
// start-up report has been and gone and the program is asking its first question.
const std::string kGameTypePrompt = prompts::kGameType;
// The full row, blanks included: 26 + 30 + 24 = 80 columns. It is compared with the untrimmed
// RowText(25), so a footer shifted by one column fails.
const std::string kQuestionFooter =
    std::string(26, ' ') + "RETURN = Erstes in der Klammer" + std::string(24, ' ');

// The seven rows of the report from top to bottom, one of them blank. The count goes in as it is,
// so one savegame still reads "1 Savegames found.". The next screen replaces the report, so tests
// look it up with EverShowed from row 1 on and not on the final screen.
std::vector<std::string> Report(int savegames) {
  return {"P_Init: Initializing DOOM-Path",
          "D_Init: Testing TORVELIN.EXE",
          "F_Init: Checking DOOM2-Files",
          "S_Init: Initializing Savegames",
          std::to_string(savegames) + " Savegames found.",
          "",
          "Init complete."};
}

// A scheme whose normal colours (yellow on blue) differ from its DOS colours (red on blue).
const std::string kDistinctColours = "6)7,,)";
// Fields are foreground, background and blinking, numbered as in DOS: 1 is blue and 4 is red, the
// reverse of the ANSI order. The two schemes differ in the foreground alone, which is enough to
// tell which one painted a cell.
constexpr CellColours kDistinctNormal{14, 1, false};
constexpr CellColours kDistinctDos{4, 1, false};

class StartupE2eTest : public ::testing::Test {
 protected:
  // Takes the default block and changes nothing but the colour code. Call it before Start, so that
  // the program comes up with these colours.
  void InstallWithDistinctColours() {
    BlockValues block = installation.DefaultBlock();
    block.colourCode = kDistinctColours;
    installation.InstallProgram(block);
  }

  /// Checks that the program ended with status 0 and left the terminal as it found it.
  void ExpectCleanEnd(PtySession& session) {
    // Waiting comes first: the modes, cursor and keypad state below only count once the process
    // has ended. A process that never ends yields no status, which also differs from 0.
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen().Dump();
    EXPECT_EQ(PtySession::ModeDifferences(session.ModesBefore(), session.ModesNow()), "");
    EXPECT_TRUE(session.Screen().Cursor().visible);
    EXPECT_FALSE(session.Screen().KeypadTransmit());
  }

  // gtest builds a new fixture object for each test, so savegames added or files removed by one
  // test do not reach the next.
  GameInstallation installation;
};

class HelpSwitchE2eTest : public StartupE2eTest,
                          public ::testing::WithParamInterface<const char*> {};

// The report reaches the terminal, then the help notice clears it and stands alone.
TEST_P(HelpSwitchE2eTest, ShowsTheReportThenTheHelpNoticeInTheDosColoursAndEnds) {
  InstallWithDistinctColours();
  installation.AddSavegame(0, "KAPITEL 1");
  auto session = installation.Start({GetParam()});
  ExpectCleanEnd(*session);

  const VirtualTerminal& screen = session->Screen();
  // By now the help notice has replaced the report, so only the session's record of earlier
  // screens can prove that it was shown.
  EXPECT_TRUE(screen.EverShowed(1, Report(1))) << screen.Dump();
  EXPECT_EQ(screen.TrimmedRow(1), "In dieser Version ist noch keine Hilfe vorgesehen.");
  EXPECT_EQ(screen.TrimmedRow(2), "Zum Einstellen der Farben geben Sie <TORVELIN -CS> ein.");
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(screen.TrimmedRow(row), "") << "row " << row;
  EXPECT_EQ(screen.Colours(1, 1), kDistinctDos);
  // Column 80 lies far behind the end of the text, so this checks that blank cells take the DOS
  // colours too.
  EXPECT_EQ(screen.Colours(2, 80), kDistinctDos);
  EXPECT_EQ(screen.Cursor(), (CursorState{3, 1, true}));
}

// With the help switch given and a file missing, the message about the file must win. Row 2 tells
// the two apart, as the help notice would have its line about the colours there.
TEST_F(StartupE2eTest, ChecksTheInstallationBeforeTheHelp) {
  installation.RemoveGameFile("SETUP.EXE");
  auto session = installation.Start({"/?"});
  ExpectCleanEnd(*session);
  EXPECT_EQ(session->Screen().TrimmedRow(2),
            "Die Datei SETUP.EXE befindet sich nicht im DOOM2-Verzeichnis.")
      << session->Screen().Dump();
}

// Either lead character, the short and the long word, and capitals or small letters must all give
// the same notice.
INSTANTIATE_TEST_SUITE_P(Switches, HelpSwitchE2eTest,
                         ::testing::Values("/?", "-h", "/help", "-Help", "/H"));

class NoSwitchE2eTest : public StartupE2eTest,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

// Each parameter is a whole argument list, handed to the program element by element.
TEST_P(NoSwitchE2eTest, StartsTheQuestionnaire) {
  auto session = installation.Start(GetParam());
  ASSERT_TRUE(session->WaitForText(3, kGameTypePrompt)) << session->Screen().Dump();
  const VirtualTerminal& screen = session->Screen();
  EXPECT_TRUE(screen.EverShowed(1, Report(0))) << "the start-up report never showed";
  // TrimmedRow drops the blank at the end of the prompt, so the expected text loses its last
  // character as well.
  EXPECT_EQ(screen.TrimmedRow(3), kGameTypePrompt.substr(0, kGameTypePrompt.size() - 1));
  // Columns count from 1, so the cursor waits one past the prompt: behind a prompt of 20
  // characters it stands in column 21.
  EXPECT_EQ(screen.Cursor(), (CursorState{3, static_cast<int>(kGameTypePrompt.size()) + 1, true}));
  EXPECT_FALSE(session->Exited());
}

// Near misses of the help switch. "-h" alone shows the notice, but followed by a second argument,
// even another help switch, it starts the questionnaire, and so does "--help".
INSTANTIATE_TEST_SUITE_P(Tails, NoSwitchE2eTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"-CS "},
                                           std::vector<std::string>{"-h", "x"},
                                           std::vector<std::string>{"-h", "/?"},
                                           std::vector<std::string>{"--help"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                           // gtest allows only letters, digits and underscores in test names,
                           // which rules out the arguments themselves. The index counts from 0, so
                           // Tail0 is the start without arguments.
                           return "Tail" + std::to_string(info.index);
                         });

struct FrameColourCase {
  const char* name;
  // Without a value the block carries no colour code, and the program must fall back to 7 on 0.
  std::optional<std::string> colourCode;
  CellColours normal;
  const char* term = "xterm-256color";
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of its type.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const FrameColourCase& frameCase, std::ostream* out) {
  *out << frameCase.name;
}

class FrameColourE2eTest : public StartupE2eTest,
                           public ::testing::WithParamInterface<FrameColourCase> {};

TEST_P(FrameColourE2eTest, PaintsTheWholeFirstScreenInTheNormalColours) {
  BlockValues block = installation.DefaultBlock();
  block.colourCode = GetParam().colourCode;
  installation.InstallProgram(block);
  SessionOptions options;
  options.term = GetParam().term;
  auto session = installation.Start({}, options);
  ASSERT_TRUE(session->WaitForText(3, kGameTypePrompt)) << session->Screen().Dump();
  const VirtualTerminal& screen = session->Screen();

  // Nine blanks, the name and one blank make 18 characters, so the version starts at offset 18,
  // which is column 19.
  EXPECT_EQ(screen.RowText(1).substr(0, 18), "         TORVELIN ");
  const std::string version = "V" TORVELIN_VERSION;
  EXPECT_EQ(screen.RowText(1).substr(18, version.size()), version);
  EXPECT_EQ(screen.RowText(25), kQuestionFooter);
  int wrong = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const CellColours colours = screen.Colours(row, column);
      // The count rises only for a cell that differs, because && stops at the first false operand.
      // The first five are reported one by one; the rest of the 2000 cells only add to the total,
      // which keeps a wholly wrong screen readable.
      if (colours != GetParam().normal && ++wrong <= 5) {
        ADD_FAILURE() << "cell " << row << "," << column << " has " << colours.fg << " on "
                      << colours.bg << (colours.blink ? " blinking" : "");
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// In the last case foreground 20 splits into 16 for blinking and 4 for red, hence {4, 2, true}.
// The 8-colour case expects the same 14 on 1 as the one above it, since bold stands in for the
// bright half.
INSTANTIATE_TEST_SUITE_P(
    Schemes, FrameColourE2eTest,
    ::testing::Values(FrameColourCase{"Shipped", std::nullopt, {7, 0, false}},
                      // yellow on blue; the DOS colours stay 7 on 0
                      FrameColourCase{"YellowOnBlue", "6)7,/(", {14, 1, false}},
                      // xterm has 8 colours: bright ones are bold
                      FrameColourCase{"YellowOnBlueOn8Colours", "6)7,/(", {14, 1, false}, "xterm"},
                      // foreground 20 is red, blinking
                      FrameColourCase{"BlinkingRedOnGreen", "<*7,/(", {4, 2, true}}),
    [](const ::testing::TestParamInfo<FrameColourCase>& info) { return info.param.name; });

TEST_F(StartupE2eTest, MissingFileIsNamedInTheNormalColoursAndNothingIsWritten) {
  InstallWithDistinctColours();
  installation.AddSavegame(2, "LEVEL 7");
  installation.RemoveGameFile("MODEM.NUM");
  // Taken after the savegame is added and the file removed, so that any difference at the end
  // comes from the run itself.
  const auto before = installation.GameDirContents();
  auto session = installation.Start();
  ExpectCleanEnd(*session);

  const VirtualTerminal& screen = session->Screen();
  EXPECT_EQ(screen.TrimmedRow(2), "Die Datei MODEM.NUM befindet sich nicht im DOOM2-Verzeichnis.")
      << screen.Dump();
  EXPECT_EQ(screen.TrimmedRow(1), "");
  EXPECT_EQ(screen.TrimmedRow(25), "");
  EXPECT_EQ(screen.Colours(2, 1), kDistinctNormal);
  EXPECT_EQ(screen.Colours(4, 80), kDistinctNormal);
  EXPECT_EQ(screen.Cursor().row, 5);
  EXPECT_EQ(installation.GameDirContents(), before);
}

// The signal number serves twice: it is what gets sent when nothing is typed, and what the process
// must be seen to end by in either case.
struct EndSignalCase {
  const char* name;
  int signo;
  bool typed;  // Ctrl-C typed at the terminal rather than the signal sent
};

void PrintTo(const EndSignalCase& endCase, std::ostream* out) {
  *out << endCase.name;
}

class EndSignalE2eTest : public StartupE2eTest,
                         public ::testing::WithParamInterface<EndSignalCase> {};

// The terminal is restored first, then the process ends by the signal itself, as the shell
// expects of a program it ran.
TEST_P(EndSignalE2eTest, RestoresTheTerminalAndEndsByTheSignal) {
  auto session = installation.Start();
  ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt)) << session->Screen().Dump();
  // Shows that keypad mode was really on, without which finding it off at the end would prove
  // nothing.
  EXPECT_TRUE(session->Screen().KeypadTransmit()) << "keys as the terminfo entry names them";
  if (GetParam().typed) {
    session->Type("\x03");
  } else {
    ::kill(session->Pid(), GetParam().signo);
  }
  ASSERT_TRUE(session->WaitForExit().has_value()) << session->Screen().Dump();
  EXPECT_EQ(session->EndSignal(), GetParam().signo);
  EXPECT_EQ(PtySession::ModeDifferences(session->ModesBefore(), session->ModesNow()), "");
  EXPECT_TRUE(session->Screen().Cursor().visible);
  EXPECT_FALSE(session->Screen().KeypadTransmit());
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalE2eTest,
                         ::testing::Values(EndSignalCase{"CtrlC", SIGINT, true},
                                           EndSignalCase{"Interrupt", SIGINT, false},
                                           EndSignalCase{"Terminate", SIGTERM, false},
                                           EndSignalCase{"HangUp", SIGHUP, false}),
                         [](const ::testing::TestParamInfo<EndSignalCase>& info) {
                           return std::string(info.param.name);
                         });

// Ctrl-C breaks off the whole command line, as for any program killed by it.
TEST_F(StartupE2eTest, CtrlCStopsTheShellFromRunningWhatWasChainedBehind) {
  auto bash = installation.StartBash();
  ASSERT_NE(bash, nullptr);
  // The shell works out the sum only when the command runs. The echoed command line therefore
  // shows "chained-$((6*7))", and "chained-42" can come from nothing but the echo being executed.
  bash->TypeLine("torvelin; echo chained-$((6*7))");
  ASSERT_TRUE(bash->WaitForPrompt(kGameTypePrompt)) << bash->Screen().Dump();
  bash->Type("\x03");
  // Serves as a marker: once "after-42" is on the screen, the shell has dealt with the earlier
  // line, so a chained echo would have shown by then.
  bash->TypeLine("echo after-$((6*7))");
  ASSERT_TRUE(bash->WaitForScreenContaining("after-42")) << bash->Screen().Dump();
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
    EXPECT_EQ(bash->Screen().TrimmedRow(row).find("chained-42"), std::string::npos)
        << bash->Screen().Dump();
  }
}

struct TerminalNameCase {
  const char* term;
  bool starts;
};

void PrintTo(const TerminalNameCase& nameCase, std::ostream* out) {
  *out << nameCase.term;
}

class TerminalNameE2eTest : public StartupE2eTest,
                            public ::testing::WithParamInterface<TerminalNameCase> {};

// An emulator without a terminfo entry here is xterm-compatible; one that cannot place the
// cursor is refused with one clear line.
TEST_P(TerminalNameE2eTest, StartsWhereverTheCursorCanBePlaced) {
  SessionOptions options;
  options.term = GetParam().term;
  auto session = installation.Start({}, options);
  if (GetParam().starts) {
    ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt)) << session->Screen().Dump();
    EXPECT_EQ(session->Screen().RowText(25), kQuestionFooter);
    return;
  }
  // A refusal ends with status 1, unlike a missing game file, which ends with 0.
  EXPECT_EQ(session->WaitForExit(), 1) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().TrimmedRow(1),
            "torvelin: Das Terminal kann den Cursor nicht setzen oder nicht löschen.")
      << session->Screen().Dump();
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalNameE2eTest,
                         ::testing::Values(TerminalNameCase{"xterm-kitty", true},
                                           TerminalNameCase{"brand-new-emulator", true},
                                           TerminalNameCase{"dumb", false}),
                         [](const ::testing::TestParamInfo<TerminalNameCase>& info) {
                           std::string name = info.param.term;
                           // Hyphens are not allowed in gtest names: "xterm-kitty" becomes
                           // "xtermkitty".
                           std::erase(name, '-');
                           return name;
                         });

// TERM unset or empty names no terminal: the line says so, not that terminfo is missing.
TEST_F(StartupE2eTest, WithoutTermTheLineNamesTerm) {
  for (bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty" : "unset");
    SessionOptions options;
    if (empty) {
      options.term = "";
    } else {
      // Removing the variable needs its own list, since an empty term means set but empty.
      options.unset = {"TERM"};
    }
    auto session = installation.Start({}, options);
    EXPECT_EQ(session->WaitForExit(), 1) << session->Screen().Dump();
    EXPECT_EQ(session->Screen().TrimmedRow(1),
              "torvelin: Die Umgebungsvariable TERM (der Terminaltyp) ist nicht gesetzt.")
        << session->Screen().Dump();
  }
}

/// Whether `output` sets a colour: an SGR sequence with a foreground or background parameter.
bool SetsColour(const std::string& output) {
  // For "\x1b[0;31m" the scan stops at the m, splits "0;31;" into 0 and 31, and 31 makes the
  // answer true.
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    const std::size_t end = output.find_first_not_of("0123456789;", at + 2);
    // Skips sequences that are not SGR, such as the cursor move "\x1b[3;1H", whose numbers must
    // not pass for colours.
    if (end == std::string::npos || output[end] != 'm') continue;
    // The added semicolon closes the last parameter, so the loop needs no special case for it.
    std::string parameters = output.substr(at + 2, end - at - 2) + ";";
    for (std::size_t from = 0, to; (to = parameters.find(';', from)) != std::string::npos;
         from = to + 1) {
      // An empty parameter means 0 in SGR, and std::stoi would throw on an empty string.
      const int value = to > from ? std::stoi(parameters.substr(from, to - from)) : 0;
      // The range takes in 39 and 49, so even a reset to the default colours counts as setting
      // one.
      if ((value >= 30 && value <= 49) || (value >= 90 && value <= 107)) return true;
    }
  }
  return false;
}

// NO_COLOR set and not empty: the screens as on a terminal without colours. Set but empty, it
// asks for nothing.
TEST_F(StartupE2eTest, NoColorSendsNoColour) {
  InstallWithDistinctColours();
  for (const char* noColor : {"1", ""}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + noColor);
    SessionOptions options;
    options.environment = {{"NO_COLOR", noColor}};
    auto session = installation.Start({}, options);
    ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt)) << session->Screen().Dump();
    const VirtualTerminal& screen = session->Screen();
    // The run with the empty value is also the control: it must send colours, which shows that
    // SetsColour does find them.
    EXPECT_EQ(SetsColour(screen.Received()), *noColor == '\0');
    // Without colours yellow is the terminal's own colours, bright shown bold.
    EXPECT_EQ(screen.Colours(3, 1), (*noColor ? CellColours{15, 0, false} : kDistinctNormal));
  }
}

// The shell's prompt follows the program's last screen at its cursor; below it nothing of that
// screen is left (the footer on row 25 least of all).
TEST_F(StartupE2eTest, AfterCtrlCTheRowsBelowTheShellPromptAreClear) {
  auto bash = installation.StartBash();
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("torvelin");
  ASSERT_TRUE(bash->WaitForPrompt(kGameTypePrompt)) << bash->Screen().Dump();
  bash->Type("\x03");
  ASSERT_TRUE(bash->WaitForPrompt("E2E$ ")) << bash->Screen().Dump();
  const VirtualTerminal& screen = bash->Screen();
  EXPECT_EQ(screen.RowText(1).substr(0, 18), "         TORVELIN ") << "above the cursor it stays";
  // Starts below the cursor, because the rows above it may keep the program's last screen.
  for (int row = screen.Cursor().row + 1; row <= VirtualTerminal::kRows; ++row) {
    EXPECT_EQ(screen.TrimmedRow(row), "") << "row " << row << "\n" << screen.Dump();
  }
}

TEST(StartupOddDirectoryE2eTest, GameDirectoryWithBlanksQuotesAndSemicolonWorks) {
  GameInstallation installation("my doom 'II' \"x\";y");
  installation.AddSavegame(1, "KAPITEL 2");
  auto session = installation.Start();
  ASSERT_TRUE(session->WaitForText(3, kGameTypePrompt)) << session->Screen().Dump();
  EXPECT_TRUE(session->Screen().EverShowed(1, Report(1))) << "the start-up report never showed";
}

// The direct start leaves a cd into the game directory for the shell: its quoting must hold.
TEST(StartupOddDirectoryE2eTest, DirectStartRunsTheGameInsideSuchADirectory) {
  GameInstallation installation("my doom 'II' \"x\";y");
  // Stands in for the game and prints its arguments and the directory it runs in, so the screen
  // shows both.
  installation.WriteGameFile("DOOM2", "#!/bin/sh\necho \"game: $* in <$PWD>\"\n");
  std::filesystem::permissions(installation.GameDir() / "DOOM2", std::filesystem::perms(0755));
  BashOptions options;
  options.pathFront = {installation.LauncherDir().string(), installation.GameDir().string()};
  // The shell starts outside the game directory, so the expected $PWD can only come from the cd
  // having worked.
  options.session.workingDirectory = installation.Root().string();
  auto bash = StartInteractiveBash(options);
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("torvelin");
  ASSERT_TRUE(Answer(*bash, DirectNormalGame()));
  EXPECT_TRUE(
      bash->WaitForScreenContaining("game: @SET in <" + installation.GameDir().string() + ">"))
      << bash->Screen().Dump();
  // The game was started with @SET, the usual way to name a response file, so that file must exist
  // in the game directory.
  EXPECT_TRUE(installation.ReadGameFile("SET").has_value());
}

// ---------------------------------------------------------------------------------------------
// The user's cursor shape: the program asks the terminal for it at the start and gives exactly
// that back at the end; a terminal that does not answer gets the reset of its entry (xterm's:
// a steady block). The answers never reach a question: the first one stands empty.

struct CursorShapeCase {
  const char* name;
  const char* userShape;  // DECSCUSR set before the start
  bool answers;
  bool helpSwitch;  // "/?" ends at once, before any key is read
  CursorLook atTheEnd;
};

void PrintTo(const CursorShapeCase& shapeCase, std::ostream* out) {
  *out << shapeCase.name;
}

class CursorShapeE2eTest : public StartupE2eTest,
                           public ::testing::WithParamInterface<CursorShapeCase> {};

TEST_P(CursorShapeE2eTest, TheShapeTheTerminalReportsIsTheOneGivenBack) {
  const CursorShapeCase& c = GetParam();
  SessionOptions options;
  options.answerTerminalQueries = c.answers;
  options.terminalSetup = c.userShape;
  auto session = installation.Start(
      c.helpSwitch ? std::vector<std::string>{"/?"} : std::vector<std::string>{}, options);
  const VirtualTerminal& screen = session->Screen();
  if (c.helpSwitch) {
    EXPECT_EQ(session->WaitForExit(), 0) << screen.Dump();
  } else {
    ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt)) << screen.Dump();
    // The program shapes the cursor while it runs.
    EXPECT_NE(screen.Look(), c.atTheEnd);
    session->Type("x");
    ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt + "x")) << screen.Dump();
    session->Type("\x03");
    ASSERT_TRUE(session->WaitForExit().has_value()) << screen.Dump();
  }
  EXPECT_EQ(screen.Look(), c.atTheEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CursorShapeE2eTest,
    ::testing::Values(
        CursorShapeCase{
            "SteadyUnderline", "\x1b[4 q", true, false, {CursorLook::Shape::kUnderline, false}},
        CursorShapeCase{"BlinkingBar", "\x1b[5 q", true, false, {CursorLook::Shape::kBar, true}},
        CursorShapeCase{
            "BlinkingBlockAfterTheHelp", "\x1b[1 q", true, true, {CursorLook::Shape::kBlock, true}},
        CursorShapeCase{"NoAnswerGetsTheEntrysReset",
                        "\x1b[1 q",
                        false,
                        false,
                        {CursorLook::Shape::kBlock, false}}),
    [](const ::testing::TestParamInfo<CursorShapeCase>& info) {
      return std::string(info.param.name);
    });

// A window of 80 x 24, the size most terminals open with, is asked to grow to 80 x 25; where it
// does, the program goes on, where it does not, it says how to get the 25 rows.
TEST_F(StartupE2eTest, ATerminalOfTwentyFourRowsIsAskedToGrow) {
  for (bool grows : {true, false}) {
    SCOPED_TRACE(grows ? "grows" : "stays");
    SessionOptions options;
    options.rows = 24;
    options.growOnRequest = grows;
    auto session = installation.Start({}, options);
    const VirtualTerminal& screen = session->Screen();
    if (grows) {
      ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt)) << screen.Dump();
      EXPECT_EQ(screen.RowText(25), kQuestionFooter);
    } else {
      EXPECT_EQ(session->WaitForExit(), 1) << screen.Dump();
      EXPECT_EQ(screen.TrimmedRow(1),
                "torvelin: Das Terminal ist zu klein: nötig sind 80 x 25 Zeichen, es hat 80 x 24.")
          << screen.Dump();
      // Each line within the 80 columns: the command to type is not broken in two.
      EXPECT_EQ(screen.TrimmedRow(2),
                "Vergrößern Sie das Fenster auf 25 Zeilen (mit der Maus, oder geöffnet mit")
          << screen.Dump();
      EXPECT_EQ(screen.TrimmedRow(3), "\"xterm -geometry 80x25\") und starten Sie neu.")
          << screen.Dump();
    }
    EXPECT_NE(screen.Received().find("\x1b[8;25;80t"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------------------------
// The locale's character set: a terminal in a Latin-1 locale gets the umlauts as Latin-1 bytes
// and its typed Latin-1 bytes are read; the C locale and C.UTF-8 get UTF-8 as always. The
// Latin-1 locale is made for the test (localedef from the `locales` package, into LOCPATH).

class LocaleE2eTest : public StartupE2eTest {
 protected:
  void SetUp() override {
    PtySession make({"localedef", "-i", "de_DE", "-f", "ISO-8859-1",
                     (locales.Path() / "de_DE.ISO-8859-1").string()});
    ASSERT_EQ(make.WaitForExit(Timeout{30000}), 0) << "no Latin-1 locale (the locales package)\n"
                                                   << make.Screen().Dump();
  }

  SessionOptions InLocale(const std::string& name) const {
    SessionOptions options;
    options.environment = {{"LANG", name}, {"LOCPATH", locales.Path().string()}};
    options.unset = {"LC_CTYPE", "LC_MESSAGES"};
    return options;
  }

  TemporaryDirectory locales;
};

TEST_F(LocaleE2eTest, ScreensGoOutInTheLocalesCharacterSet) {
  const struct {
    const char* locale;
    std::string footer;  // of the colour editor, as bytes
  } cases[] = {
      {"de_DE.ISO-8859-1", "RETURN = Best\xe4tigen    Pfeiltasten f\xfcr Farbauswahl"},
      {"C", "RETURN = Best\xc3\xa4tigen    Pfeiltasten f\xc3\xbcr Farbauswahl"},
      {"C.UTF-8", "RETURN = Best\xc3\xa4tigen    Pfeiltasten f\xc3\xbcr Farbauswahl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    auto session = installation.Start({"-cs"}, InLocale(c.locale));
    ASSERT_TRUE(session->WaitUntil([&] {
      return session->Screen().Received().find("Farbauswahl") != std::string::npos;
    })) << session->Screen().Dump();
    EXPECT_NE(session->Screen().Received().find(c.footer), std::string::npos)
        << ::testing::PrintToString(session->Screen().Received());
  }
}

TEST_F(LocaleE2eTest, ALatin1ByteTypedIsReadAsItsCharacter) {
  auto session = installation.Start({}, InLocale("de_DE.ISO-8859-1"));
  ASSERT_TRUE(session->WaitForPrompt(kGameTypePrompt)) << session->Screen().Dump();
  const std::size_t before = session->Screen().Received().size();
  session->Type("\xe4");  // ä, echoed as the answer's first character
  EXPECT_TRUE(session->WaitUntil([&] {
    return session->Screen().Received().find('\xe4', before) != std::string::npos;
  })) << ::testing::PrintToString(session->Screen().Received().substr(before));
}

}  // namespace
}  // namespace torvelin::e2e
