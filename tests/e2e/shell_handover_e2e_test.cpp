// The shell that started the program takes over after it: it changes into the game directory
// and runs the game command, or runs the program again after a changed configuration. Each shell
// is tried with the keystrokes stored in the terminal, with a kernel that refuses to store them,
// and with the program's shell function sourced. Stand-ins for the game and its drivers on PATH
// record where and with what they were run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "prompts.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "E2E$ ";
const std::string kOverflow = "Tastaturpufferüberlauf. Bitte geben sie folgendes ein :";
const std::string kStarting = "Starte ein normales DOOM2-Spiel...";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// `text` in single quotes for a POSIX shell.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// The shell's current directory, read from the process itself.
fs::path ShellDirectory(const PtySession& shell) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(shell.Pid()) + "/cwd", error);
}

/// Rows of the current screen that hold `text`.
int RowsContaining(const VirtualTerminal& screen, const std::string& text) {
  int rows = 0;
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
    rows += screen.TrimmedRow(row).find(text) != std::string::npos ? 1 : 0;
  }
  return rows;
}

bool EverShowedRowContaining(const VirtualTerminal& screen, const std::string& text) {
  for (const ScreenRows& rows : screen.History()) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

struct ShellCase {
  const char* name;
  std::vector<std::string> argv;  // interactive, without the user's start files
  const char* functionFile;       // the shell function for it, in <prefix>/share/torvelin
  const char* source;             // the shell's command to read a file
  const char* userCd;             // a cd function of the user's that changes no directory
};

void PrintTo(const ShellCase& shellCase, std::ostream* out) {
  *out << shellCase.name;
}

const ShellCase kBash{
    "Bash", {"bash", "--norc", "--noprofile", "-i"}, "torvelin.bash", ".", "cd() { :; }"};
const ShellCase kDash{"Dash", {"dash", "-i"}, "torvelin.sh", ".", "cd() { :; }"};
const ShellCase kZsh{"Zsh", {"zsh", "-f", "-i"}, "torvelin.zsh", ".", "cd() { :; }"};
const ShellCase kFish{
    "Fish",
    {"fish", "--no-config", "-i", "-C", "function fish_prompt; printf '%s$ ' E2E; end"},
    "torvelin.fish",
    "source",
    "function cd; end"};

/// A game installation with the stand-ins of the game commands and an installed copy of the
/// shell functions, and a shell started in its root.
class ShellFixture {
 public:
  explicit ShellFixture(const std::string& gameDirName = "doom2") : installation(gameDirName) {
    fs::create_directories(Tools());
    for (const char* name : {"DOOM2", "SERSETUP", "IPXSETUP"}) {
      WriteScript(Tools() / name, std::string("printf '%s|%s|%s\\n' ") + name +
                                      " \"$(pwd -P)\" \"$*\" >> " + Quoted(Record().string()));
    }
  }

  fs::path Tools() const { return installation.Root() / "tools"; }
  fs::path Record() const { return installation.Root() / "ran.txt"; }
  std::string Ran() const { return ReadFile(Record()); }
  /// The line a stand-in records for a normal game started in the game directory.
  std::string GameRun() const {
    return "DOOM2|" + fs::canonical(installation.GameDir()).string() + "|@SET\n";
  }

  static void WriteScript(const fs::path& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(path, fs::perms(0755));
  }

  /// Starts `shellCase` with the stand-ins and the program's directory in front of PATH (or
  /// `pathFront`), with the shell function sourced when asked.
  ::testing::AssertionResult StartShell(const ShellCase& shellCase, bool refuseKeystrokes,
                                        bool withFunction,
                                        std::optional<std::vector<fs::path>> pathFront = {}) {
    const fs::path xdg = installation.Root() / "xdg";
    std::string path;
    for (const fs::path& dir :
         pathFront.value_or(std::vector<fs::path>{Tools(), installation.LauncherDir()})) {
      path += dir.string() + ":";
    }
    const char* inherited = std::getenv("PATH");
    path += inherited != nullptr ? inherited : "/usr/bin:/bin";
    SessionOptions options;
    options.workingDirectory = installation.Root().string();
    options.refuseKeystrokeInjection = refuseKeystrokes;
    options.answerTerminalQueries = true;
    options.environment = {{"PS1", kPrompt},
                           {"PATH", path},
                           {"HISTFILE", "/dev/null"},
                           {"PROMPT_COMMAND", ""},
                           {"ENV", ""},
                           {"XDG_CONFIG_HOME", (xdg / "config").string()},
                           {"XDG_DATA_HOME", (xdg / "data").string()},
                           {"XDG_CACHE_HOME", (xdg / "cache").string()}};
    shell = std::make_unique<PtySession>(shellCase.argv, options);
    if (!shell->WaitForPrompt(kPrompt)) {
      return ::testing::AssertionFailure() << "no prompt\n" << shell->Screen().Dump();
    }
    if (!withFunction) return ::testing::AssertionSuccess();
    // As the README says: `cmake --install`, then one line in the shell's start file.
    const fs::path prefix = installation.Root() / "p";
    PtySession install({"cmake", "--install", fs::path(TORVELIN_BINARY).parent_path().string(),
                        "--prefix", prefix.string()});
    if (install.WaitForExit(Timeout{60000}) != 0) {
      return ::testing::AssertionFailure() << "cmake --install failed\n" << install.Screen().Dump();
    }
    return Run(std::string(shellCase.source) + " p/share/torvelin/" + shellCase.functionFile);
  }

  /// Types `command` and waits until the shell has run it and prompts again.
  ::testing::AssertionResult Run(const std::string& command) {
    // The marker is printed in two pieces, so its echo as typed does not count.
    shell->TypeLine(command + "; printf '%s-%s\\n' ran " + std::to_string(++commands_));
    const std::string marker = "ran-" + std::to_string(commands_);
    if (!shell->WaitForScreenContaining(marker) || !shell->WaitForPrompt(kPrompt)) {
      return ::testing::AssertionFailure() << "\"" << command << "\" did not finish\n"
                                           << shell->Screen().Dump();
    }
    return ::testing::AssertionSuccess();
  }

  /// Starts the program from the shell and walks a normal game to its direct start; `typedAhead`
  /// follows the last Enter at once, so it waits in the input queue while the program ends.
  ::testing::AssertionResult StartGameDirectly(const std::string& typedAhead = "") {
    shell->TypeLine("torvelin");
    Answers answers = DirectNormalGame();
    answers.pop_back();
    if (auto answered = Answer(*shell, answers); !answered) return answered;
    if (!shell->WaitForPrompt(prompts::kLaunchChoice)) {
      return ::testing::AssertionFailure() << "no start question\n" << shell->Screen().Dump();
    }
    shell->Type("D\r" + typedAhead);
    return ::testing::AssertionSuccess();
  }

  bool GameRan() {
    return shell->WaitUntil([&] { return !Ran().empty(); });
  }

  GameInstallation installation;
  std::unique_ptr<PtySession> shell;

 private:
  int commands_ = 0;
};

bool MarkAt(const VirtualTerminal& screen, int row) {
  return screen.RowCp437(row).substr(19, 1) == "X";
}

class ShellHandoverE2eTest : public ::testing::TestWithParam<ShellCase> {};

// Keystrokes stored in the terminal: the shell shows the cd line and the command once, whether
// it draws its line itself or reads in canonical mode and relies on the terminal's echo.
TEST_P(ShellHandoverE2eTest, StoredKeystrokesRunTheGameAndShowTheCommandOnce) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.StartShell(GetParam(), false, false));
  PtySession& shell = *fixture.shell;
  ASSERT_TRUE(fixture.StartGameDirectly());
  ASSERT_TRUE(fixture.GameRan()) << shell.Screen().Dump();
  ASSERT_TRUE(fixture.Run("true"));
  EXPECT_EQ(fixture.Ran(), fixture.GameRun());
  const VirtualTerminal& screen = shell.Screen();
  EXPECT_EQ(RowsContaining(screen, "cd -- '" + fixture.installation.GameDir().string() + "'"), 1)
      << screen.Dump();
  EXPECT_EQ(RowsContaining(screen, "DOOM2 @SET"), 1) << screen.Dump();
}

// Refused by the kernel, the keystrokes are shown for the user to type; typed as shown, each
// line as it stands, they start the game in its directory with its SET.
TEST_P(ShellHandoverE2eTest, RefusedKeystrokesShowLinesThatStartTheGameWhenTyped) {
  ShellFixture fixture("my doom2's");
  ASSERT_TRUE(fixture.StartShell(GetParam(), true, false));
  PtySession& shell = *fixture.shell;
  const VirtualTerminal& screen = shell.Screen();
  ASSERT_TRUE(fixture.StartGameDirectly());
  ASSERT_TRUE(shell.WaitForScreenContaining(kOverflow)) << screen.Dump();
  ASSERT_TRUE(shell.WaitForPrompt(kPrompt)) << screen.Dump();
  int overflow = 0;
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
    if (screen.TrimmedRow(row) == kOverflow) overflow = row;
  }
  ASSERT_GT(overflow, 0) << screen.Dump();
  const std::string cdLine = screen.TrimmedRow(overflow + 1);
  const std::string command = screen.TrimmedRow(overflow + 2);
  EXPECT_EQ(cdLine, "cd -- '" + fixture.installation.Root().string() + "/my doom2'\\''s'");
  EXPECT_EQ(command, "DOOM2 @SET");
  EXPECT_EQ(screen.TrimmedRow(overflow - 1), kStarting);
  EXPECT_EQ(fixture.Ran(), "");

  ASSERT_TRUE(fixture.Run(cdLine));
  shell.TypeLine(command);
  ASSERT_TRUE(fixture.GameRan()) << screen.Dump();
  ASSERT_TRUE(fixture.Run("true"));
  EXPECT_EQ(fixture.Ran(), fixture.GameRun());
  EXPECT_TRUE(fixture.installation.ReadGameFile("SET").has_value());
}

// With the shell function the directory and the command reach the shell as data, however the
// directory is named; the restart after the colour editor runs the patched program.
TEST_P(ShellHandoverE2eTest, TheShellFunctionStartsTheGameAndTheRestart) {
  ShellFixture fixture("it's a ;$(touch x) dir");
  ASSERT_TRUE(fixture.StartShell(GetParam(), true, true));
  // A cd of the user's own (a directory jumper, say) does not take the function's change of
  // directory.
  ASSERT_TRUE(fixture.Run(GetParam().userCd));
  PtySession& shell = *fixture.shell;
  const VirtualTerminal& screen = shell.Screen();
  const GameInstallation& installation = fixture.installation;

  ASSERT_TRUE(fixture.StartGameDirectly());
  ASSERT_TRUE(fixture.GameRan()) << screen.Dump();
  ASSERT_TRUE(shell.WaitForPrompt(kPrompt)) << screen.Dump();
  EXPECT_EQ(fixture.Ran(), fixture.GameRun());
  EXPECT_EQ(ShellDirectory(shell), fs::canonical(installation.GameDir()));
  EXPECT_FALSE(EverShowedRowContaining(screen, kOverflow)) << screen.Dump();

  // One step up from light grey makes the DOS colours dark grey on black.
  shell.TypeLine("torvelin -cs");
  ASSERT_TRUE(shell.WaitUntil([&] { return MarkAt(screen, 5); })) << screen.Dump();
  shell.Press(Key::kUp);
  ASSERT_TRUE(shell.WaitUntil([&] {
    return screen.Colours(5, 1) == CellColours{8, 0, false};
  })) << screen.Dump();
  shell.Press(Key::kEnter);
  std::optional<CellColours> reportColours;
  // The report is a screen that passes by.
  EXPECT_TRUE(shell.WatchUntil([&] {
    for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
      if (screen.TrimmedRow(row) == "Init complete.") reportColours = screen.Colours(row, 1);
    }
    return reportColours.has_value();
  })) << screen.Dump();
  EXPECT_EQ(reportColours, (CellColours{8, 0, false}));
  ASSERT_TRUE(shell.WaitForText(3, prompts::kGameType)) << screen.Dump();
  EXPECT_EQ(ShellDirectory(shell), fs::canonical(installation.LauncherDir()));

  // Ctrl-C ends the restarted program, and the function with it.
  shell.Type("\x03");
  ASSERT_TRUE(shell.WaitForPrompt(kPrompt)) << screen.Dump();
  ASSERT_TRUE(fixture.Run("true"));
  EXPECT_EQ(FilesNamed(installation.Root(), "x"), std::vector<fs::path>{});
  EXPECT_FALSE(EverShowedRowContaining(screen, kOverflow)) << screen.Dump();
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellHandoverE2eTest, ::testing::Values(kBash, kDash, kZsh, kFish),
                         [](const ::testing::TestParamInfo<ShellCase>& info) {
                           return std::string(info.param.name);
                         });

// Keys typed ahead for the program, still waiting when it ends: they take room from the 15 but
// never reach the shell, so neither the last history line nor an empty line runs.
struct TypedAheadCase {
  const char* name;
  std::string keys;
};

void PrintTo(const TypedAheadCase& typedAhead, std::ostream* out) {
  *out << typedAhead.name;
}

class TypedAheadE2eTest : public ::testing::TestWithParam<TypedAheadCase> {};

TEST_P(TypedAheadE2eTest, KeysTypedAheadNeverRunAndTheGameStartsOnce) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.StartShell(kBash, false, false));
  PtySession& shell = *fixture.shell;
  // The history line an Up would bring back.
  ASSERT_TRUE(fixture.Run("echo before >> ran.txt"));
  ASSERT_TRUE(fixture.StartGameDirectly(GetParam().keys));
  ASSERT_TRUE(shell.WaitUntil([&] { return fixture.Ran().find("DOOM2") != std::string::npos; }))
      << shell.Screen().Dump();
  ASSERT_TRUE(fixture.Run("true"));
  EXPECT_EQ(fixture.Ran(), "before\n" + fixture.GameRun());
  EXPECT_FALSE(EverShowedRowContaining(shell.Screen(), kOverflow)) << shell.Screen().Dump();
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedAheadE2eTest,
                         ::testing::Values(TypedAheadCase{"UpAndEnter", "\x1b[A\r"},
                                           // Two keys of three bytes each: 12 of 13 left.
                                           TypedAheadCase{"TwoArrows", "\x1b[A\x1b[A"}),
                         [](const ::testing::TestParamInfo<TypedAheadCase>& info) {
                           return std::string(info.param.name);
                         });

// A copy started by its path, from a directory not on PATH and with another "torvelin" first on
// PATH, restarts itself after the colour editor.
TEST(RestartE2eTest, ACopyStartedByItsPathRestartsItself) {
  ShellFixture fixture;
  const fs::path decoyDir = fixture.installation.Root() / "decoy";
  fs::create_directories(decoyDir);
  ShellFixture::WriteScript(decoyDir / "torvelin",
                            "echo decoy >> " + Quoted(fixture.Record().string()));
  ASSERT_TRUE(fixture.StartShell(kBash, false, false, std::vector<fs::path>{decoyDir}));
  PtySession& shell = *fixture.shell;
  const VirtualTerminal& screen = shell.Screen();

  shell.TypeLine(Quoted(fixture.installation.Program().string()) + " -cs");
  ASSERT_TRUE(shell.WaitUntil([&] { return MarkAt(screen, 5); })) << screen.Dump();
  shell.Press(Key::kEnter);
  ASSERT_TRUE(shell.WaitForText(3, prompts::kGameType)) << screen.Dump();
  EXPECT_EQ(ShellDirectory(shell), fs::canonical(fixture.installation.LauncherDir()));
  EXPECT_EQ(fixture.Ran(), "");
  EXPECT_FALSE(EverShowedRowContaining(screen, "not found")) << screen.Dump();
}

}  // namespace
}  // namespace torvelin::e2e
