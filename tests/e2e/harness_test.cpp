// Checks of the end-to-end harness itself, against small shell programs whose output is known.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "e2e/answers.h"
#include "e2e/pty_session.h"
#include "platform/terminal/cp437.h"

namespace torvelin::e2e {
namespace {

// Runs short bash scripts on a pseudo-terminal and compares what the session reports with what the
// script is known to print, set or return. Shell() gives a script a session of its own; the test
// then waits, types or presses keys, and reads the screen, the terminal modes or the exit status
// only after a wait, since output arrives asynchronously. Four parameterised suites run one test
// body over a table of cases: colours, idle waits, key bytes and walks through questions. The last
// test uses an interactive bash instead of a fixed script.
std::unique_ptr<PtySession> Shell(const std::string& script) {
  return std::make_unique<PtySession>(std::vector<std::string>{"bash", "-c", script});
}

TEST(HarnessTest, ReadsTextAndCursorBack) {
  auto session = Shell("printf 'hello\\r\\nw\\xc3\\xb6rld \\xe2\\x95\\x94'");
  ASSERT_EQ(session->WaitForExit(), 0);
  const VirtualTerminal& screen = session->Screen();
  EXPECT_EQ(screen.TrimmedRow(1), "hello");
  // The row is compared in full: seven characters and 73 blanks make 80 columns, although the text
  // takes ten bytes in UTF-8.
  EXPECT_EQ(screen.RowText(2), "wörld ╔" + std::string(73, ' '));
  // In code page 437 each cell is one byte, so the first seven bytes are exactly the seven
  // characters.
  EXPECT_EQ(screen.RowCp437(2).substr(0, 7), Cp437("wörld ╔"));
  // Rows and columns count from 1. Seven characters without a line end leave the cursor in column
  // 8 of row 2.
  EXPECT_EQ(screen.Cursor(), (CursorState{2, 8, true}));
}

struct ColourCase {
  const char* script;
  // Foreground, background and blinking, with the colours in PC numbering.
  CellColours expected;
};

// GoogleTest finds this overload by argument type and shows the script in its reports instead of
// the raw bytes of the struct.
void PrintTo(const ColourCase& colourCase, std::ostream* out) {
  *out << colourCase.script;
}

class HarnessColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(HarnessColourTest, MapsTerminalColoursToPcColours) {
  // The X gives the colours set by the script a cell to be read from. It must land in row 1,
  // column 1, so the script itself may print nothing visible.
  auto session = Shell(std::string(GetParam().script) + "; printf X");
  ASSERT_EQ(session->WaitForExit(), 0);
  EXPECT_EQ(session->Screen().TrimmedRow(1), "X");
  EXPECT_EQ(session->Screen().Colours(1, 1), GetParam().expected);
}

// Terminals number red 1 and blue 4, the PC the other way round, so bits 0 and 2 swap: 6 (cyan)
// becomes 3, 3 becomes 6, while 2, 5 and 7 stay. Bright colours keep their 8: 12 is 8+4 and
// becomes 8+1 = 9. Bold adds 8 to the foreground, so red gives 4+8 = 12, and reverse video turns
// the default 7 on 0 into 0 on 7.
INSTANTIATE_TEST_SUITE_P(Palette, HarnessColourTest,
                         ::testing::Values(ColourCase{"true", {7, 0, false}},
                                           ColourCase{"tput setaf 7; tput setab 0", {7, 0, false}},
                                           ColourCase{"tput setaf 4", {1, 0, false}},
                                           ColourCase{"tput setaf 1; tput setab 6", {4, 3, false}},
                                           ColourCase{"tput setaf 3; tput setab 4", {6, 1, false}},
                                           ColourCase{"tput setaf 12", {9, 0, false}},
                                           ColourCase{"tput setaf 14; tput setab 5",
                                                      {11, 5, false}},
                                           ColourCase{"tput bold; tput setaf 1", {12, 0, false}},
                                           ColourCase{"tput blink; tput setaf 2", {2, 0, true}},
                                           ColourCase{"tput rev", {0, 7, false}}));

TEST(HarnessTest, FollowsCursorVisibility) {
  // Hiding comes after the move, so the check also shows that a hidden cursor keeps its position.
  auto hidden = Shell("printf '\\e[5;10H'; tput civis");
  ASSERT_EQ(hidden->WaitForExit(), 0);
  EXPECT_EQ(hidden->Screen().Cursor(), (CursorState{5, 10, false}));

  auto shownAgain = Shell("tput civis; tput cnorm");
  ASSERT_EQ(shownAgain->WaitForExit(), 0);
  EXPECT_TRUE(shownAgain->Screen().Cursor().visible);
}

TEST(HarnessTest, RemembersScreensClearedWithinOneBurst) {
  // One printf writes, clears and writes again, so the first text may never be on the screen
  // between two reads. Only the history can still show it.
  auto session = Shell("printf 'first\\e[H\\e[2Jsecond'");
  ASSERT_EQ(session->WaitForExit(), 0);
  EXPECT_EQ(session->Screen().TrimmedRow(1), "second");
  EXPECT_TRUE(session->Screen().EverShowed(1, {"first"}));
  // The counter-check: a text that was never printed must not be found.
  EXPECT_FALSE(session->Screen().EverShowed(1, {"third"}));
}

/// A program whose screen needs time to complete: the waits must see all of it.
struct IdleCase {
  const char* name;
  const char* script;
  // A false result fails the test with a dump of the screen.
  std::function<bool(PtySession&)> wait;
  int row;
  const char* text;  // what the row holds once the program is idle
};

void PrintTo(const IdleCase& idleCase, std::ostream* out) {
  *out << idleCase.name;
}

class HarnessIdleTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(HarnessIdleTest, ReadsTheScreenOnlyOnceTheProgramWaitsForInput) {
  auto session = Shell(GetParam().script);
  ASSERT_TRUE(GetParam().wait(*session)) << session->Screen().Dump();
  // Read without any further wait: a wait that returned at the first burst would leave "A" here
  // instead of "AB".
  EXPECT_EQ(session->Screen().TrimmedRow(GetParam().row), GetParam().text)
      << session->Screen().Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HarnessIdleTest,
    ::testing::Values(
        // The first sign of the text is not the whole screen.
        IdleCase{"OutputInTwoBursts", "printf A; sleep 0.3; printf B; read x",
                 [](PtySession& s) { return s.WaitForText(1, "A"); }, 1, "AB"},
        // A shell waiting for its command is idle only when the command is.
        IdleCase{"CommandOfAShell", "sh -c 'printf A; sleep 0.3; printf B; read x'; read y",
                 [](PtySession& s) { return s.WaitForText(1, "A"); }, 1, "AB"},
        // Typed input counts only once the program has taken it and waits again.
        IdleCase{"TypedLineTaken", "read x; sleep 0.3; printf \"got $x\"; read y",
                 [](PtySession& s) {
                   // The script must have reached its first read before the line is typed. The
                   // echo of "abc" and its line end use up row 1, which is why the reply is
                   // expected on row 2.
                   if (!s.WaitForIdle()) return false;
                   s.TypeLine("abc");
                   // This wait must outlast the 0.3 seconds in which the script has taken the line
                   // but not yet replied.
                   return s.WaitForIdle();
                 },
                 2, "got abc"}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

struct KeyCase {
  const char* name;
  std::function<void(PtySession&)> press;
  const char* bytes;  // as od prints them
  // When set, the script sends smkx first, which switches the terminal's keypad and cursor keys to
  // application mode.
  bool applicationMode = false;
};

void PrintTo(const KeyCase& keyCase, std::ostream* out) {
  *out << keyCase.name;
}

class HarnessKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HarnessKeyTest, SendsWhatAnXtermSends) {
  // Raw mode first, then READY, so that the key reaches the reader unchanged.
  auto session =
      Shell(std::string("stty raw -echo; ") + (GetParam().applicationMode ? "tput smkx; " : "") +
            "printf READY; dd bs=64 count=1 2>/dev/null | od -An -tx1");
  // A key sent before raw mode would pass through the terminal's line handling, where Enter's 0d
  // normally arrives as 0a.
  ASSERT_TRUE(session->WaitForText(1, "READY")) << session->Screen().Dump();
  GetParam().press(*session);
  ASSERT_EQ(session->WaitForExit(), 0);
  // od puts a blank before each byte, so its output follows READY on the same row as, for
  // instance, "READY 1b 5b 41". The key's bytes must reach dd together, as it makes a single read.
  EXPECT_EQ(session->Screen().TrimmedRow(1), std::string("READY ") + GetParam().bytes);
}

// The key is captured by value because the lambda runs long after this call has returned. The two
// strings are kept as pointers and must outlive the case, as literals do.
KeyCase Pressing(const char* name, Key key, const char* bytes, bool applicationMode = false) {
  return KeyCase{name, [key](PtySession& s) { s.Press(key); }, bytes, applicationMode};
}

// Application mode changes only the second byte of the cursor key: Up is 1b 5b 41 normally and 1b
// 4f 41 after smkx. The text case shows that typed characters go out as UTF-8, with ä as two
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Keys, HarnessKeyTest,
    ::testing::Values(
        KeyCase{"Text", [](PtySession& s) { s.Type("aä"); }, "61 c3 a4"},
        Pressing("Enter", Key::kEnter, "0d"), Pressing("Esc", Key::kEsc, "1b"),
        Pressing("Tab", Key::kTab, "09"), Pressing("Backspace", Key::kBackspace, "7f"),
        Pressing("Up", Key::kUp, "1b 5b 41"), Pressing("Down", Key::kDown, "1b 5b 42"),
        Pressing("Right", Key::kRight, "1b 5b 43"), Pressing("Left", Key::kLeft, "1b 5b 44"),
        Pressing("Home", Key::kHome, "1b 5b 48"), Pressing("End", Key::kEnd, "1b 5b 46"),
        Pressing("PageUp", Key::kPageUp, "1b 5b 35 7e"),
        Pressing("PageDown", Key::kPageDown, "1b 5b 36 7e"),
        Pressing("Insert", Key::kInsert, "1b 5b 32 7e"),
        Pressing("Delete", Key::kDelete, "1b 5b 33 7e"),
        Pressing("UpInApplicationMode", Key::kUp, "1b 4f 41", true)),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct WalkCase {
  const char* name;
  const char* secondPrompt;  // what the script asks after the game type
  Answers given;
  const char* failure;  // part of the walk's failure; nothing when it gets through
};

void PrintTo(const WalkCase& walkCase, std::ostream* out) {
  *out << walkCase.name;
}

class HarnessWalkTest : public ::testing::TestWithParam<WalkCase> {};

// A script asks the game type and one more question, then shows both answers. The walk answers
// what the test does not give by default, and a prompt it cannot answer or that passes a given
// one by ends it at once, not when the wait for the given prompt runs out.
TEST_P(HarnessWalkTest, AnswersByDefaultAndFailsAtOnceNamingThePrompt) {
  const WalkCase& c = GetParam();
  // The prompts become printf formats inside single quotes, so a prompt used here must hold no
  // quote, percent sign or backslash. The last read keeps the script alive while its result is
  // looked at.
  PtySession session({"bash", "-c",
                      std::string("printf '") + prompts::kGameType + "'; read a; printf '" +
                          c.secondPrompt + "'; read b; printf '[%s/%s]' \"$a\" \"$b\"; read"});
  const auto start = std::chrono::steady_clock::now();
  const ::testing::AssertionResult walked = Answer(session, c.given);
  // Half the default timeout separates a walk that stopped at the prompt from one that waited in
  // vain.
  EXPECT_LT(std::chrono::steady_clock::now() - start, kDefaultTimeout / 2);
  if (c.failure == nullptr) {
    ASSERT_TRUE(walked);
    // The game type got the default answer, an empty line, and the second question the given 7,
    // hence nothing before the slash.
    EXPECT_TRUE(session.WaitForScreenContaining("[/7]")) << session.Screen().Dump();
  } else {
    ASSERT_FALSE(walked);
    EXPECT_NE(std::string(walked.message()).find(c.failure), std::string::npos) << walked.message();
  }
}

// The unknown prompt is expected in the message without its trailing blank, whereas the known
// prompts are quoted with theirs.
INSTANTIATE_TEST_SUITE_P(
    Walk, HarnessWalkTest,
    ::testing::Values(
        WalkCase{"GivenAnswerAfterADefaultOne",
                 prompts::kStartLevel,
                 {{prompts::kStartLevel, "7"}},
                 nullptr},
        WalkCase{"UnknownPrompt",
                 "Unbekannte Frage (N/J) : ",
                 {{prompts::kStartLevel, "7"}},
                 "asks no question of the walk: \"Unbekannte Frage (N/J) :\""},
        WalkCase{"GivenPromptPassedBy",
                 prompts::kStartLevel,
                 {{prompts::kPlayDemo, "DEMO1"}},
                 "\"Name der Demo : \" was not asked; the program asks \"Startlevel (1-32) : \""}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(HarnessTest, SeesTerminalModesLeftBehind) {
  // Changing the modes is allowed as long as they are restored: only the states before and after
  // are compared, and no difference gives an empty string.
  auto polite = Shell("stty -echo -icanon; stty echo icanon");
  ASSERT_EQ(polite->WaitForExit(), 0);
  EXPECT_EQ(PtySession::ModeDifferences(polite->ModesBefore(), polite->ModesNow()), "");

  auto careless = Shell("stty -echo -icanon min 1");
  ASSERT_EQ(careless->WaitForExit(), 0);
  const std::string differences =
      PtySession::ModeDifferences(careless->ModesBefore(), careless->ModesNow());
  EXPECT_NE(differences.find("-ICANON"), std::string::npos) << differences;
  EXPECT_NE(differences.find("-ECHO"), std::string::npos) << differences;
}

TEST(HarnessTest, ReportsExitStatusAndSignal) {
  EXPECT_EQ(Shell("exit 3")->WaitForExit(), 3);
  // $$ is the bash of the session itself, so it dies by the signal, which is reported the shell's
  // way: 128 + 15 = 143.
  EXPECT_EQ(Shell("kill -TERM $$")->WaitForExit(), 128 + SIGTERM);
  auto sleeper = Shell("sleep 30");
  // No status within the 200 ms is reported as nothing, which keeps a timeout distinct from any
  // exit code.
  EXPECT_EQ(sleeper->WaitForExit(std::chrono::milliseconds(200)), std::nullopt);
}

TEST(HarnessTest, InteractiveBashRunsKeysInjectedIntoItsInput) {
  // A program on the front of PATH stores a command line in the terminal's input queue, as the
  // program's own type-ahead does; bash must read and run it once the program has ended.
  const std::filesystem::path tools =
      std::filesystem::path(::testing::TempDir()) / ("e2e-harness-" + std::to_string(getpid()));
  std::filesystem::create_directories(tools);
  {
    // The inner block closes the file before it is run; otherwise its text could still be
    // buffered, and Linux refuses to execute a file open for writing.
    std::ofstream script(tools / "inject");
    // The ioctl queues one character per call, so the string is split into single ones. Perl turns
    // \$ into a plain dollar sign and \r into the Enter that submits the line, so bash receives
    // echo injected-$((40+2)).
    script << "#!/usr/bin/perl\n"
              "ioctl(STDIN, 0x5412, $_) or die \"TIOCSTI: $!\" for split //, "
              "\"echo injected-\\$((40+2))\\r\";\n";
  }
  std::filesystem::permissions(tools / "inject", std::filesystem::perms(0755));

  BashOptions options;
  options.pathFront = {tools.string()};
  auto bash = StartInteractiveBash(options);
  ASSERT_NE(bash, nullptr);
  // The echoed command line shows only the formula, so the 42 proves that bash has evaluated it.
  bash->TypeLine("echo typed-$((6*7))");
  EXPECT_TRUE(bash->WaitForScreenContaining("typed-42")) << bash->Screen().Dump();
  bash->TypeLine("inject");
  EXPECT_TRUE(bash->WaitForScreenContaining("injected-42")) << bash->Screen().Dump();
  std::filesystem::remove_all(tools);
}

}  // namespace
}  // namespace torvelin::e2e
