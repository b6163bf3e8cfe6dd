// The shell that started the program takes over after it: it changes into the game directory
// and runs the game command, or runs the program again after a changed configuration. Each shell
// is tried with the keystrokes stored in the terminal, with a kernel that refuses to store them,
// and with the program's shell function sourced. Stand-ins for the game and its drivers on PATH
// record where and with what they were run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "prompts.h"
#include "test_users.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kPrompt = "E2E$ ";
const std::string kOverflow = "Tastaturpufferüberlauf. Bitte geben sie folgendes ein :";
const std::string kStarting = "Starte ein normales DOOM2-Spiel...";
const std::string kRefused =
    "torvelin: Die Übergabe nennt keinen Befehl des Spiels; nichts wird ausgeführt.";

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

/// The function's hand-over files in `directory`.
std::vector<fs::path> HandoverFilesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().filename().string().starts_with("torvelin.")) files.push_back(entry.path());
  }
  return files;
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
  // Without a prompt: reads the function file named after these words, runs the function and
  // appends "status=<its status> dir=<the directory it left>" to the file $RAN.
  std::vector<std::string> script;
};

void PrintTo(const ShellCase& shellCase, std::ostream* out) {
  *out << shellCase.name;
}

constexpr char kPosixScript[] =
    ". \"$0\" && torvelin; echo \"status=$? dir=$(pwd -P)\" >> \"$RAN\"";
const ShellCase kBash{"Bash",          {"bash", "--norc", "--noprofile", "-i"},
                      "torvelin.bash", ".",
                      "cd() { :; }",   {"bash", "--norc", "--noprofile", "-c", kPosixScript}};
const ShellCase kDash{"Dash", {"dash", "-i"}, "torvelin.sh",
                      ".",    "cd() { :; }",  {"dash", "-c", kPosixScript}};
const ShellCase kZsh{"Zsh", {"zsh", "-f", "-i"}, "torvelin.zsh",
                     ".",   "cd() { :; }",       {"zsh", "-f", "-c", kPosixScript}};
const ShellCase kFish{
    "Fish",
    {"fish", "--no-config", "-i", "-C", "function fish_prompt; printf '%s$ ' E2E; end"},
    "torvelin.fish",
    "source",
    "function cd; end",
    {"fish", "--no-config", "-c",
     "source $argv[1]; and torvelin; set -l s $status; echo \"status=$s dir=\"(pwd -P) >> $RAN"}};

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
  /// The shell's TMPDIR, where the function makes its hand-over file.
  fs::path Tmpdir() const { return installation.Root() / "tmp"; }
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
    fs::create_directories(Tmpdir());
    options.environment.emplace_back("TMPDIR", Tmpdir().string());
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

// Ctrl-C at the first question ends the program by its signal, and with it the function; its
// hand-over file goes as well.
TEST_P(ShellHandoverE2eTest, CtrlCAtTheFirstQuestionLeavesNoHandoverFile) {
  ShellFixture fixture;
  ASSERT_TRUE(fixture.StartShell(GetParam(), true, true));
  PtySession& shell = *fixture.shell;
  shell.TypeLine("torvelin");
  ASSERT_TRUE(shell.WaitForPrompt(prompts::kGameType)) << shell.Screen().Dump();
  EXPECT_EQ(HandoverFilesIn(fixture.Tmpdir()).size(), 1u)
      << "no hand-over file where the test looks";
  shell.Type("\x03");
  ASSERT_TRUE(shell.WaitForPrompt(kPrompt)) << shell.Screen().Dump();
  ASSERT_TRUE(fixture.Run("true"));
  EXPECT_EQ(HandoverFilesIn(fixture.Tmpdir()), std::vector<fs::path>{});
  EXPECT_EQ(fixture.Ran(), "");
}

// An unconfigured copy started with a command-line tail asks for the game directory and then
// restarts itself with the tail through the function: "torvelin /?" shows the help notice in
// the program's own directory.
TEST_P(ShellHandoverE2eTest, TheRestartAfterTheDirectorySetupKeepsTheCommandTail) {
  ShellFixture fixture;
  GameInstallation& installation = fixture.installation;
  BlockValues block = installation.DefaultBlock();
  block.gameDir = "c:\\spiele\\doom2\\";
  installation.InstallProgram(block);
  ASSERT_TRUE(fixture.StartShell(GetParam(), true, true));
  PtySession& shell = *fixture.shell;
  const VirtualTerminal& screen = shell.Screen();

  // Quoted: "/?" is a pattern to the shells.
  shell.TypeLine("torvelin '/?'");
  ASSERT_TRUE(shell.WaitForPrompt("Bitte geben Sie das DOOM2-Verzeichnis ein : ")) << screen.Dump();
  shell.Type(installation.GameDir().string() + "\r");
  ASSERT_TRUE(shell.WaitForScreenContaining("In dieser Version ist noch keine Hilfe vorgesehen."))
      << screen.Dump();
  ASSERT_TRUE(shell.WaitForPrompt(kPrompt)) << screen.Dump();
  EXPECT_EQ(ShellDirectory(shell), fs::canonical(installation.LauncherDir()));
  EXPECT_FALSE(EverShowedRowContaining(screen, kRefused)) << screen.Dump();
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

// ---------------------------------------------------------------------------------------------
// What the function does with its hand-over file, met without a prompt: a stand-in takes the
// program's place and writes the records the test gives.

/// A stand-in for the program first on PATH: on its first run it writes `Records()` into the
/// hand-over file it is given; each run notes "torvelin" and its arguments. With `Pause()` present
/// it then names the hand-over file in `Marker()` and waits for a line on the terminal: the moment
/// between the program's write and its end, when another user may swap the file. Stand-ins for the
/// game commands note where and with what they ran.
class HandoverFileFixture {
 public:
  HandoverFileFixture() : root_(fs::canonical(directory_.Path())) {
    fs::create_directories(Bin());
    fs::create_directories(GameDir());
    fs::create_directories(Home());
    fs::create_directories(Tmpdir());
    const std::string ran = Quoted(Ran().string());
    std::string program =
        "grep -qx torvelin " + ran + " || cat " + Quoted(Records()) + " > \"$TORVELIN_HANDOVER\"\n";
    program += "printf '%s\\n' \"torvelin${*:+ $*}\" >> " + ran + "\n";
    program += "if [ -e " + Quoted(Pause()) + " ]; then\n";
    program += "  printf '%s' \"$TORVELIN_HANDOVER\" > " + Quoted(Marker()) + "\n";
    program += "  read -r _\n";
    program += "fi";
    ShellFixture::WriteScript(Bin() / "torvelin", program);
    for (const char* name : {"DOOM2", "SERSETUP", "IPXSETUP"}) {
      ShellFixture::WriteScript(Bin() / name, std::string("printf '%s|%s|%s\\n' ") + name +
                                                  " \"$(pwd -P)\" \"$*\" >> " + ran);
    }
    for (const fs::path& file : {Ran(), Marker()}) {
      std::ofstream{file};
      fs::permissions(file, fs::perms(0666));
    }
  }

  const fs::path& Root() const { return root_; }
  fs::path Bin() const { return root_ / "bin"; }
  fs::path GameDir() const { return root_ / "game"; }
  fs::path Home() const { return root_ / "home"; }
  fs::path Tmpdir() const { return root_ / "tmp"; }
  fs::path Records() const { return root_ / "records"; }
  fs::path Ran() const { return root_ / "ran.txt"; }
  fs::path Pause() const { return root_ / "pause"; }
  fs::path Marker() const { return root_ / "handover.txt"; }

  /// `text` with "{root}" and "{game}" replaced by the directories.
  std::string Filled(std::string text) const {
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"{root}", root_.string()},
          std::pair<std::string, std::string>{"{game}", GameDir().string()}}) {
      for (std::size_t at; (at = text.find(name)) != std::string::npos;) {
        text.replace(at, name.size(), value);
      }
    }
    return text;
  }

  /// Runs the function of `shellCase` (read from a copy in the root) with `tmpdir` as TMPDIR,
  /// after the words of `prefix` (a change of user), in the locale `lang`.
  std::unique_ptr<PtySession> Start(const ShellCase& shellCase, const fs::path& tmpdir,
                                    const std::vector<std::string>& prefix = {},
                                    const std::string& lang = "C.UTF-8") const {
    const fs::path function = root_ / shellCase.functionFile;
    fs::copy_file(fs::path(TORVELIN_SOURCE_DIR) / "shell" / shellCase.functionFile, function,
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> argv = prefix;
    argv.insert(argv.end(), shellCase.script.begin(), shellCase.script.end());
    argv.push_back(function.string());
    SessionOptions options;
    options.workingDirectory = root_.string();
    options.environment = {{"PATH", Bin().string() + ":/usr/bin:/bin"},
                           {"RAN", Ran().string()},
                           {"TMPDIR", tmpdir.string()},
                           {"HOME", Home().string()},
                           {"XDG_CONFIG_HOME", (Home() / "config").string()},
                           {"XDG_DATA_HOME", (Home() / "data").string()},
                           {"XDG_CACHE_HOME", (Home() / "cache").string()},
                           {"LC_ALL", lang}};
    return std::make_unique<PtySession>(argv, options);
  }

 private:
  TemporaryDirectory directory_;
  fs::path root_;
};

bool WaitForMarker(PtySession& session, const fs::path& marker) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (!ReadFile(marker).empty()) return true;
    session.Pump(Timeout{10});
  }
  return false;
}

class HandoverFileE2eTest : public ::testing::TestWithParam<ShellCase> {};

// Only the game's commands, with at most a response file of a plain DOS name, and the restart of
// the program the function ran are carried out; anything else is refused before the cd.
TEST_P(HandoverFileE2eTest, OnlyTheGameCommandsAndTheOwnRestartRun) {
  struct FormCase {
    const char* name;
    std::string records;
    std::string ran;  // after the "torvelin" of the first run; empty: refused
  };
  const FormCase cases[] = {
      {"Game", "{game}\nrun\nDOOM2\n\\0100SET\n", "DOOM2|{game}|@SET\nstatus=0 dir={game}\n"},
      {"NetworkGameWithAResponseFileOfAnotherName", "\nrun\nSERSETUP\n\\0100NET.RSP\n",
       "SERSETUP|{root}|@NET.RSP\nstatus=0 dir={root}\n"},
      {"GameWithoutArguments", "\nrun\nIPXSETUP\n", "IPXSETUP|{root}|\nstatus=0 dir={root}\n"},
      {"OwnRestart", "{game}\nrestart\n{root}/bin/torvelin\n", "torvelin\nstatus=0 dir={game}\n"},
      {"OwnRestartWithItsTail", "{game}\nrestart\n{root}/bin/torvelin\n/?\n",
       "torvelin /?\nstatus=0 dir={game}\n"},
      {"OwnRestartWithFiveCharactersOfTail", "\nrestart\n{root}/bin/torvelin\n-HELP\n",
       "torvelin -HELP\nstatus=0 dir={root}\n"},
      {"OwnRestartWithATailOfThreeWords", "\nrestart\n{root}/bin/torvelin\nA\nB\nC\n",
       "torvelin A B C\nstatus=0 dir={root}\n"},
      {"RestartWithALongerTail", "\nrestart\n{root}/bin/torvelin\n-HELPS\n", ""},
      {"RestartWithMoreWordsThanTheTailHolds", "\nrestart\n{root}/bin/torvelin\nA\nB\nC\nD\n", ""},
      {"OnlyTheDirectory", "{game}\n\n", "status=0 dir={game}\n"},
      {"AnotherCommand", "{game}\nrun\ntouch\n{root}/pwned\n", ""},
      {"ResponseFileOutsideTheDirectory", "\nrun\nDOOM2\n\\0100../SET\n", ""},
      {"LineFeedAfterTheResponseFile", "\nrun\nDOOM2\n\\0100SET\\0012\n", ""},
      {"NameLongerThanDos", "\nrun\nDOOM2\n\\0100RESPONSE1.TXT\n", ""},
      {"FurtherWords", "\nrun\nDOOM2\n\\0100SET\n-warp\n", ""},
      {"RestartOfAnotherProgram", "\nrestart\n{root}/bin/DOOM2\n", ""},
      {"UnknownKind", "\nexec\nDOOM2\n", ""},
      {"WordsWithoutKind", "\n\nDOOM2\n", ""},
  };
  HandoverFileFixture fixture;
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(fixture.Records(), std::ios::trunc) << fixture.Filled(c.records);
    std::ofstream(fixture.Ran(), std::ios::trunc);
    auto session = fixture.Start(GetParam(), fixture.Tmpdir());
    ASSERT_TRUE(session->WaitForExit().has_value()) << session->Screen().Dump();
    const std::string ran = c.ran.empty() ? "status=1 dir={root}\n" : c.ran;
    EXPECT_EQ(ReadFile(fixture.Ran()), "torvelin\n" + fixture.Filled(ran));
    EXPECT_EQ(EverShowedRowContaining(session->Screen(), kRefused), c.ran.empty())
        << session->Screen().Dump();
    EXPECT_FALSE(fs::exists(fixture.Root() / "pwned"));
    EXPECT_EQ(HandoverFilesIn(fixture.Tmpdir()), std::vector<fs::path>{});
  }
}

// The restart's tail is five characters of the program's, in UTF-8 whatever the locale: five
// umlauts are its own restart also where the shell counts bytes (the C locale), six are not.
TEST_P(HandoverFileE2eTest, TheOwnRestartsTailIsCountedInCharactersInEveryLocale) {
  // äöüÄÖÜ as records: each umlaut's two UTF-8 bytes.
  const std::string umlauts[] = {"\\0303\\0244", "\\0303\\0266", "\\0303\\0274",
                                 "\\0303\\0204", "\\0303\\0226", "\\0303\\0234"};
  struct TailCase {
    const char* lang;
    int umlauts;
    bool runs;
  };
  const TailCase cases[] = {
      {"C.UTF-8", 5, true}, {"C", 5, true}, {"C.UTF-8", 6, false}, {"C", 6, false}};
  HandoverFileFixture fixture;
  for (const TailCase& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + ", " + std::to_string(c.umlauts) + " umlauts");
    std::string tail;
    for (int i = 0; i < c.umlauts; ++i) tail += umlauts[i];
    std::ofstream(fixture.Records(), std::ios::trunc)
        << fixture.Filled("\nrestart\n{root}/bin/torvelin\n" + tail + "\n");
    std::ofstream(fixture.Ran(), std::ios::trunc);
    auto session = fixture.Start(GetParam(), fixture.Tmpdir(), {}, c.lang);
    ASSERT_TRUE(session->WaitForExit().has_value()) << session->Screen().Dump();
    const std::string ran =
        c.runs ? "torvelin äöüÄÖ\nstatus=0 dir={root}\n" : "status=1 dir={root}\n";
    EXPECT_EQ(ReadFile(fixture.Ran()), "torvelin\n" + fixture.Filled(ran));
    EXPECT_EQ(HandoverFilesIn(fixture.Tmpdir()), std::vector<fs::path>{});
  }
}

// Another user who may write where the hand-over file lies swaps it, after the program wrote it
// and before the function reads it, for one of theirs that starts the game from their directory
// with their response file. Where TMPDIR is open to others the file is made in /tmp instead;
// where a TMPDIR of the player's own lies in a directory open to others, the function still
// reads the file it made.
TEST_P(HandoverFileE2eTest, AnotherUserWhoSwapsTheHandoverFileGetsNothingRun) {
  testing::TestUsers users;
  if (!users.Reason().empty()) GTEST_SKIP() << users.Reason();
  const testing::TestUsers::User& player = users.First();
  HandoverFileFixture fixture;
  const fs::path& root = fixture.Root();
  fs::permissions(root, fs::perms(0755));
  ASSERT_EQ(::chown(fixture.Home().c_str(), player.uid, player.gid), 0);
  const fs::path theirs = root / "theirs";
  fs::create_directories(theirs);
  std::ofstream(fixture.Records()) << fixture.Filled("{game}\nrun\nDOOM2\n\\0100SET\n");
  std::ofstream{fixture.Pause()};
  const std::string theirRecords = theirs.string() + "\nrun\nDOOM2\n\\0100EVIL\n";
  const auto plant = [&](const fs::path& path) {
    std::ofstream out(path);
    out << theirRecords;
    out.close();
    return out ? 0 : 1;
  };

  struct SwapCase {
    const char* name;
    fs::path tmpdir;
    fs::path handoverDir;  // where the function makes its file
    bool swapTakes;
    std::function<int(const fs::path& handover)> swap;  // run as the other user; 0: swapped
  };
  const fs::path open = root / "open";
  const fs::path shared = root / "shared";
  const fs::path closedInShared = shared / "tmp";
  const SwapCase cases[] = {
      {"TmpdirOpenToOthers", open, "/tmp", false,
       [&](const fs::path& handover) {
         // Their own file beside it, renamed over it.
         const fs::path mine = handover.string() + ".theirs";
         if (plant(mine) != 0) return 2;
         const int renamed = ::rename(mine.c_str(), handover.c_str());
         ::unlink(mine.c_str());
         return renamed == 0 ? 0 : 1;
       }},
      {"OwnTmpdirInADirectoryOpenToOthers", closedInShared, closedInShared, true,
       [&](const fs::path& handover) {
         // The whole directory moved aside, and one of theirs in its place.
         if (::rename(closedInShared.c_str(), (shared / "moved").c_str()) != 0) return 1;
         if (::mkdir(closedInShared.c_str(), 0755) != 0) return 2;
         return plant(handover);
       }},
  };
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(fixture.Ran(), std::ios::trunc);
    std::ofstream(fixture.Marker(), std::ios::trunc);
    fs::remove_all(open);
    fs::remove_all(shared);
    fs::create_directories(open);
    fs::permissions(open, fs::perms(0777));
    fs::create_directories(closedInShared);
    fs::permissions(shared, fs::perms(0777));
    fs::permissions(closedInShared, fs::perms(0700));
    ASSERT_EQ(::chown(closedInShared.c_str(), player.uid, player.gid), 0);

    auto session = fixture.Start(GetParam(), c.tmpdir,
                                 {"setpriv", "--reuid=" + std::to_string(player.uid),
                                  "--regid=" + std::to_string(player.gid), "--clear-groups"});
    // The stand-in names the file last, then waits for a line: a non-interactive zsh waits for
    // it in a way the harness cannot tell from work, so the marker alone is waited for.
    ASSERT_TRUE(WaitForMarker(*session, fixture.Marker())) << session->Screen().Dump();
    const fs::path handover = ReadFile(fixture.Marker());
    EXPECT_EQ(handover.parent_path(), c.handoverDir);
    EXPECT_EQ(users.RunAs(users.Second(), [&] { return c.swap(handover); }) == 0, c.swapTakes);
    session->TypeLine("");
    ASSERT_EQ(session->WaitForExit(), 0) << session->Screen().Dump();
    EXPECT_EQ(ReadFile(fixture.Ran()),
              fixture.Filled("torvelin\nDOOM2|{game}|@SET\nstatus=0 dir={game}\n"));
    // Where the swap took, the name is theirs now, in their directory.
    if (!c.swapTakes) {
      EXPECT_FALSE(fs::exists(handover));
    }
    EXPECT_TRUE(fs::is_empty(open));
  }
}

INSTANTIATE_TEST_SUITE_P(Shells, HandoverFileE2eTest, ::testing::Values(kBash, kDash, kZsh, kFish),
                         [](const ::testing::TestParamInfo<ShellCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace torvelin::e2e
