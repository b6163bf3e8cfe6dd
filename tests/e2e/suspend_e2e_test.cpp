// Stopping the program with SIGTSTP under a shell with job control and taking it back with fg,
// at every kind of wait: the shell gets its terminal modes while the program is stopped, and
// the program gets raw mode and its screen back, with every key taken exactly once.

#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"
#include "sample_installation.h"

namespace torvelin::e2e {
namespace {

using namespace prompts;

// Passed to dash as PS1. Seeing it means that the shell waits for a command, which in the last
// case also shows that the program has ended.
const std::string kShellPrompt = "E2E$ ";
constexpr CellColours kHighlight{15, 4, false};

/// One wait of the program: how to get there, the keys typed before the stop and after the
/// return, and what the screen shows when each key was taken once.
struct WaitCase {
  const char* name;
  std::function<void(GameInstallation&)> install;
  const char* command;
  std::function<bool(PtySession&)> reach;
  std::string before;
  std::string after;
  // Polled after the last keys are typed, so it must only read the screen and may be false at
  // first.
  std::function<bool(const VirtualTerminal&)> takenOnce;
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const WaitCase& waitCase, std::ostream* out) {
  *out << waitCase.name;
}

/// The process state letter of `pid` ('T' when stopped).
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name stands in parentheses and may itself contain blanks and ')', so the last ')'
  // is the one that closes it. In "1234 (sh) T 1" that is index 8, and the state is at index 10. A
  // file that could not be read leaves the text empty and gives '?'.
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

std::array<std::string, VirtualTerminal::kRows> Rows(const VirtualTerminal& screen) {
  std::array<std::string, VirtualTerminal::kRows> rows;
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) rows[row - 1] = screen.RowText(row);
  return rows;
}

bool MarkAt(const VirtualTerminal& screen, int row) {
  // RowCp437 has one byte for each cell, so index 19 is column 20; in UTF-8 text a character
  // outside ASCII before it would shift the index.
  return screen.RowCp437(row).substr(19, 1) == "X";
}

std::string Keys(Key key, int times = 1) {
  // A fresh terminal has the cursor-key mode at its default, so kDown gives ESC [ B here, whatever
  // mode the program has set in the tested session.
  VirtualTerminal encoder;
  std::string keys;
  for (int i = 0; i < times; ++i) keys += encoder.EncodeKey(key);
  return keys;
}

const std::array<std::string, 10> kMacros = {"Moin!",  "Hallo", "Ja",     "Nein", "Rauf",
                                             "Runter", "Links", "Rechts", "Gut",  "Los"};

class SuspendE2eTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(SuspendE2eTest, StopAndFgRestoreTheTerminalRepaintAndKeepEveryKey) {
  const WaitCase& wait = GetParam();
  GameInstallation installation;
  if (wait.install) wait.install(installation);

  // dash changes no terminal modes of its own, so those seen while the program is stopped are
  // the ones the program left.
  SessionOptions options;
  const char* path = std::getenv("PATH");
  options.environment = {
      {"PS1", kShellPrompt},
      {"PATH", installation.LauncherDir().string() + ":" + (path ? path : "/usr/bin:/bin")}};
  options.workingDirectory = installation.Root().string();
  // An interactive dash turns on job control: it runs the command in a process group of its own
  // and knows fg.
  PtySession shell({"dash", "-i"}, options);
  ASSERT_TRUE(shell.WaitForScreenContaining(kShellPrompt)) << shell.Screen().Dump();
  // Taken at the prompt, before the program starts, as the measure for the modes it must leave
  // behind when stopped.
  const termios shellModes = shell.ModesNow();
  shell.TypeLine(wait.command);
  ASSERT_TRUE(wait.reach(shell)) << shell.Screen().Dump();
  shell.Type(wait.before);
  // The keys typed so far must show on the screen before the snapshot, or the comparison after fg
  // would expect a screen without them.
  ASSERT_TRUE(shell.WaitForIdle()) << shell.Screen().Dump();
  const auto rows = Rows(shell.Screen());
  const CursorState cursor = shell.Screen().Cursor();

  const pid_t program = shell.ForegroundGroup();
  // The group's id is also the pid of its leader, so it serves both for kill and for /proc. It
  // must be positive, because kill takes 0 as the caller's own group and -1 as every process it
  // may signal.
  ASSERT_GT(program, 0);
  ASSERT_EQ(::kill(program, SIGTSTP), 0);
  ASSERT_TRUE(shell.WaitUntil([&] { return ProcessState(program) == 'T'; }))
      << "not stopped\n"
      << shell.Screen().Dump();
  EXPECT_EQ(PtySession::ModeDifferences(shellModes, shell.ModesNow()), "") << "modes while stopped";
  EXPECT_TRUE(shell.Screen().Cursor().visible);
  EXPECT_FALSE(shell.Screen().KeypadTransmit()) << "keypad-transmit mode while stopped";

  shell.TypeLine("fg");
  // All 25 rows must match the snapshot, so the shell's prompt and the typed fg have to be gone
  // too.
  ASSERT_TRUE(shell.WaitUntil([&] { return Rows(shell.Screen()) == rows; }))
      << "not repainted\n"
      << shell.Screen().Dump();
  EXPECT_EQ(shell.Screen().Cursor(), cursor);
  EXPECT_TRUE(shell.Screen().KeypadTransmit()) << "keypad-transmit mode after fg";
  shell.Type(wait.after);
  EXPECT_TRUE(shell.WaitUntil([&] { return wait.takenOnce(shell.Screen()); }))
      << shell.Screen().Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Waits, SuspendE2eTest,
    ::testing::Values(
        WaitCase{"Question", nullptr, "torvelin",
                 [](PtySession& s) { return s.WaitForPrompt(kGameType); }, "ab", "c",
                 [](const VirtualTerminal& screen) {
                   // A lost key would leave two letters, one taken twice would give four.
                   return screen.TrimmedRow(3) == std::string(kGameType) + "abc";
                 }},
        WaitCase{"SavegameList",
                 [](GameInstallation& installation) {
                   installation.AddSavegame(0, "KAPITEL EINS");
                   installation.AddSavegame(1, "KAPITEL ZWEI");
                 },
                 "torvelin",
                 [](PtySession& s) {
                   return Answer(s, {{kGameType, ""}, {kStartMode, "s"}}) &&
                          s.WaitUntil([&] { return s.Screen().Colours(5, 1) == kHighlight; });
                 },
                 Keys(Key::kDown), Keys(Key::kDown),
                 [](const VirtualTerminal& screen) {
                   // The highlight starts on row 5 and two Downs take it to row 7. Row 6 would
                   // mean a lost key, row 8 one taken twice.
                   return screen.Colours(7, 1) == kHighlight &&
                          screen.Colours(6, 1) != kHighlight && screen.Colours(8, 1) != kHighlight;
                 }},
        WaitCase{
            "LineEditor",
            [](GameInstallation& installation) {
              installation.WriteGameFile("DEFAULT.CFG", sample::DefaultCfg(kMacros));
            },
            "torvelin",
            [](PtySession& s) {
              if (!Answer(s, ToTheChatMacroEditor()) || !s.WaitForText(5, " 0 Moin!")) {
                return false;
              }
              s.Press(Key::kInsert);
              // " 0 Moin!" fills columns 1 to 8, so column 9 is the place right after the text,
              // where the typed letters are appended.
              return s.WaitUntil([&] { return s.Screen().Cursor() == CursorState{5, 9, true}; });
            },
            "xy", "z",
            [](const VirtualTerminal& screen) { return screen.TrimmedRow(5) == " 0 Moin!xyz"; }},
        WaitCase{"ColourEditor", nullptr, "torvelin -cs",
                 [](PtySession& s) { return s.WaitUntil([&] { return MarkAt(s.Screen(), 5); }); },
                 Keys(Key::kUp), Keys(Key::kUp),
                 [](const VirtualTerminal& screen) {
                   return screen.Colours(5, 1) == CellColours{9, 0, false};
                 }},
        WaitCase{"NoChatMacroKeyWait",
                 [](GameInstallation& installation) {
                   installation.WriteGameFile("DEFAULT.CFG", "mouse_sensitivity\t\t5\r\n");
                 },
                 "torvelin",
                 [](PtySession& s) {
                   // This wait ends with its first key, so none is typed before the stop.
                   return Answer(s, ToTheChatMacroEditor()) &&
                          s.WaitForText(4, "Taste für abbruch...");
                 },
                 "", "\r",
                 // The key ends the program; the shell's prompt follows.
                 [](const VirtualTerminal& screen) {
                   // The prompt's row depends on where the program left the cursor, so the
                   // cursor's row is looked at rather than a fixed one.
                   const CursorState cursor = screen.Cursor();
                   return screen.RowText(cursor.row).starts_with(kShellPrompt);
                 }}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvelin::e2e
