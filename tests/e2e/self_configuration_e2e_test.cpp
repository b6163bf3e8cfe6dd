// The program repairing and changing its own configuration, run from an interactive shell: the
// setup screens of an installed copy that does not match the installation, the colour scheme
// editor, the patched executable they leave behind, and the restart that the shell runs from the
// keystrokes the program stores in the terminal's input queue.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/config_block.h"
#include "e2e/game_installation.h"
#include "e2e/installed_game_start.h"
#include "e2e/pty_session.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"
#include "sample_installation.h"
#include "test_users.h"
#include "version.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kGameTypePrompt = prompts::kGameType;
const std::string kNotConfigured = "TORVELIN ist nicht bzw falsch konfiguriert.";
const std::string kGameDirPrompt = "Bitte geben Sie das DOOM2-Verzeichnis ein : ";
const std::string kOwnDirQuestion = "In welchem Verzeichnis befindet sich TORVELIN.EXE ?";
const std::string kOwnDirPrompt = "Verzeichnis : ";
const std::string kOverflow = "Tastaturpufferüberlauf. Bitte geben sie folgendes ein :";
const std::string kHelpNotice = "In dieser Version ist noch keine Hilfe vorgesehen.";
const std::string kShippedGameDir = "c:\\spiele\\doom2\\";
const std::string kShellPrompt = "E2E$ ";
constexpr int kAnswerRow = 5;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

std::string UpperCaseAtoZ(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

/// Where the configuration block starts in an executable image: found by its marker, which must
/// occur exactly once; nothing otherwise.
std::optional<std::size_t> BlockStart(const std::string& image) {
  const auto block = ShippedConfigBlock();
  const std::string marker(reinterpret_cast<const char*>(block.data()) + kMarkerOffset,
                           kMarkerLength);
  const std::size_t at = image.find(marker);
  if (at == std::string::npos || at < kMarkerOffset || image.rfind(marker) != at) {
    return std::nullopt;
  }
  return at - kMarkerOffset;
}

/// The `width` bytes of the field at `offset` in the image's block (CP437).
std::string Field(const std::string& image, std::size_t offset, std::size_t width) {
  const std::optional<std::size_t> start = BlockStart(image);
  if (!start || *start + offset + width > image.size()) return "<no configuration block>";
  return image.substr(*start + offset, width);
}

/// The image with the field at `offset` overwritten by `text`, padded with blanks to `width`.
std::string WithField(std::string image, std::size_t offset, const std::string& text,
                      std::size_t width) {
  const std::optional<std::size_t> start = BlockStart(image);
  if (start) image.replace(*start + offset, width, Padded(text, width));
  return image;
}

/// Compares two executables byte for byte, describing the first difference.
::testing::AssertionResult SameBytes(const std::string& expected, const std::string& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << "the file has " << actual.size() << " bytes, " << expected.size() << " expected";
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      return ::testing::AssertionFailure() << "first difference at byte " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

/// The shell's current directory, read from the process itself.
fs::path ShellDirectory(const PtySession& shell) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(shell.Pid()) + "/cwd", error);
}

/// An interactive bash in `directory`, with `programDir` in front of PATH.
std::unique_ptr<PtySession> StartShell(const fs::path& directory, const fs::path& programDir) {
  BashOptions options;
  options.prompt = kShellPrompt;
  options.pathFront = {programDir.string()};
  options.session.workingDirectory = directory.string();
  return StartInteractiveBash(options);
}

/// Whether any screen shown so far had a row holding `text` (UTF-8).
bool EverShowedRowContaining(const VirtualTerminal& screen, const std::string& text) {
  for (const ScreenRows& rows : screen.History()) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

/// How many cells of rows 2 to 24 (between title and footer) show "X".
int MarksOnScreen(const VirtualTerminal& screen) {
  int marks = 0;
  for (int row = 2; row <= 24; ++row) {
    for (char c : screen.RowCp437(row)) marks += c == 'X' ? 1 : 0;
  }
  return marks;
}

/// Waits for `prompt` on the answer row, types `answer`, waits until the program has echoed it
/// (so a prompt seen afterwards is a new one) and then presses Enter; `typedAhead` follows the
/// Enter in the same write, so it is still waiting in the input queue when the program goes on.
::testing::AssertionResult AnswerOnRow(PtySession& session, const std::string& prompt,
                                       const std::string& answer,
                                       const std::string& typedAhead = "") {
  if (!session.WaitForPrompt(prompt) || session.Screen().Cursor().row != kAnswerRow) {
    return ::testing::AssertionFailure()
           << "no prompt \"" << prompt << "\" on row " << kAnswerRow << "\n"
           << session.Screen().Dump();
  }
  session.Type(answer);
  // Both ASCII, a TAB shown as one blank; a long answer wraps at column 80.
  const int end = static_cast<int>(prompt.size() + answer.size());
  const CursorState echoed{kAnswerRow + end / 80, end % 80 + 1, true};
  if (!session.WaitUntil([&] { return session.Screen().Cursor() == echoed; })) {
    return ::testing::AssertionFailure() << "\"" << answer << "\" was not echoed\n"
                                         << session.Screen().Dump();
  }
  session.Type("\r" + typedAhead);
  return ::testing::AssertionSuccess();
}

/// Ends the program that runs in the shell (Ctrl-C at its question) and returns the command
/// lines the shell has read so far, from its history, blanks at the end removed.
std::vector<std::string> CommandsTheShellRan(PtySession& shell, const fs::path& scratch) {
  shell.Type("\x03");
  // The prompt follows at the cursor that the program left.
  const bool prompted = shell.WaitUntil([&] {
    const CursorState cursor = shell.Screen().Cursor();
    const std::string row = shell.Screen().RowCp437(cursor.row);
    const std::string before = row.substr(0, static_cast<std::size_t>(cursor.column - 1));
    return before.ends_with(kShellPrompt) && row.find_last_not_of(' ') + 2 == before.size();
  });
  if (!prompted) {
    ADD_FAILURE() << "the shell's prompt did not come back\n" << shell.Screen().Dump();
    return {};
  }
  const fs::path file = scratch / "shell-history.txt";
  shell.TypeLine("history > '" + file.string() + "'");
  std::vector<std::string> commands;
  shell.WaitUntil([&] {
    const std::string text = ReadFile(file);
    return text.find("history > ") != std::string::npos && text.back() == '\n';
  });
  std::istringstream lines(ReadFile(file));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t command = line.find_first_not_of(' ', line.find_first_not_of(" 0123456789"));
    if (command == std::string::npos) continue;
    line.erase(0, command);
    line.erase(line.find_last_not_of(' ') + 1);
    commands.push_back(line);
  }
  if (!commands.empty()) commands.pop_back();  // the history command itself
  return commands;
}

/// The confirmation below the game directory answer.
std::vector<std::string> Confirmation(const std::string& shownDirectory) {
  return {"", "Das Verzeichnis " + UpperCaseAtoZ(shownDirectory) + " wird eingetragen.", "",
          "Bitte warten..."};
}

// `cmake --install` ends with one line when the directory it put the programs in is not on PATH,
// and says nothing of it when it is.
TEST(SelfConfigurationE2eTest, InstallSaysWhenItsProgramsAreNotOnPath) {
  GameInstallation installation;
  const fs::path prefix = installation.Root() / "prefix";
  const std::string line = (prefix / "bin").string() +
                           " is not on your PATH: add it there to start torvelin by its name";
  for (bool onPath : {false, true}) {
    SCOPED_TRACE(onPath ? "on PATH" : "not on PATH");
    SessionOptions options;
    const std::string path = "/usr/local/bin:/usr/bin:/bin";
    options.environment = {{"PATH", onPath ? path + ":" + (prefix / "bin").string() + "/" : path}};
    const fs::path buildDir = fs::path(TORVELIN_BINARY).parent_path();
    PtySession install({"cmake", "--install", buildDir.string(), "--prefix", prefix.string()},
                       options);
    ASSERT_EQ(install.WaitForExit(Timeout{60000}), 0) << install.Screen().Dump();
    EXPECT_EQ(EverShownWrapped(install.Screen(), line), !onPath) << install.Screen().Dump();
    EXPECT_EQ(EverShownWrapped(install.Screen(), "is not on your PATH"), !onPath);
  }
}

// A copy installed with `cmake --install`: its own directory is right, its game directory is the
// shipped DOS one, which names nothing here.
TEST(SelfConfigurationE2eTest, InstalledCopyAsksForTheGameDirectoryStoresItAndRestarts) {
  GameInstallation installation;
  const fs::path prefix = installation.Root() / "prefix";
  {
    const fs::path buildDir = fs::path(TORVELIN_BINARY).parent_path();
    PtySession install({"cmake", "--install", buildDir.string(), "--prefix", prefix.string()});
    ASSERT_EQ(install.WaitForExit(Timeout{60000}), 0) << install.Screen().Dump();
  }
  const fs::path ownDir = prefix / "bin";
  const fs::path program = ownDir / "torvelin";
  const std::string before = ReadFile(program);
  ASSERT_TRUE(BlockStart(before).has_value()) << program;
  ASSERT_EQ(Field(before, kGameDirOffset, kDirectoryFieldWidth),
            Padded(kShippedGameDir, kDirectoryFieldWidth));
  ASSERT_EQ(Field(before, kLauncherDirOffset, kDirectoryFieldWidth),
            Padded(ownDir.string() + "/", kDirectoryFieldWidth));

  auto shell = StartShell(installation.Root(), ownDir);
  ASSERT_NE(shell, nullptr);
  shell->TypeLine("torvelin");
  ASSERT_TRUE(shell->WaitForText(3, kNotConfigured)) << shell->Screen().Dump();
  EXPECT_EQ(shell->Screen().TrimmedRow(3), kNotConfigured);
  // No game there, then only blanks: both are asked again.
  ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, prefix.string()));
  ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, "   "));
  // Found without regard to case, stored as typed.
  const std::string typed = installation.Root().string() + "/Doom2";
  ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, typed));

  ASSERT_TRUE(shell->WaitForText(3, kGameTypePrompt)) << shell->Screen().Dump();
  EXPECT_TRUE(shell->Screen().EverShowed(kAnswerRow + 1, Confirmation(typed)))
      << "the confirmation never showed";
  EXPECT_EQ(ShellDirectory(*shell), fs::canonical(ownDir));

  const std::string after = ReadFile(program);
  EXPECT_EQ(Field(after, kGameDirOffset, kDirectoryFieldWidth),
            Padded(typed + "/", kDirectoryFieldWidth));
  EXPECT_TRUE(
      SameBytes(WithField(before, kGameDirOffset, typed + "/", kDirectoryFieldWidth), after));
  EXPECT_EQ(fs::status(program).permissions(), fs::perms(0755));

  EXPECT_EQ(
      CommandsTheShellRan(*shell, installation.Root()),
      (std::vector<std::string>{"torvelin", "cd -- '" + ownDir.string() + "'", "./torvelin"}));
}

/// Whether some screen shown so far held `text` (ASCII) in its rows read one after another, so
/// that a line wrapped at column 80 counts as one.
bool EverShowedText(const VirtualTerminal& screen, const std::string& text) {
  for (const ScreenRows& rows : screen.History()) {
    std::string joined;
    for (const std::string& row : rows) {
      std::size_t characters = 0;
      for (char c : row) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
      joined += row + std::string(characters < 80 ? 80 - characters : 0, ' ');
    }
    if (joined.find(text) != std::string::npos) return true;
  }
  return false;
}

// A directory typed at the setup is stored as the absolute directory it names when typed, and
// probed whole: the next start, from wherever, finds the game there and asks the first question.
struct TypedDirectoryCase {
  const char* name;
  const char* typed;  // nullptr: the game directory's absolute path
  enum class From { kRoot, kGameDir, kOwnDir } workingDirectory;
  bool longDirectories;  // the game and the own directory 69 characters with their separator
  bool homeIsRoot;
};

void PrintTo(const TypedDirectoryCase& typedCase, std::ostream* out) {
  *out << typedCase.name;
}

class TypedDirectoryE2eTest : public ::testing::TestWithParam<TypedDirectoryCase> {};

TEST_P(TypedDirectoryE2eTest, IsStoredAbsoluteAndTheNextStartReachesTheFirstQuestion) {
  const TypedDirectoryCase& c = GetParam();
  GameInstallation installation;
  fs::path gameDir = installation.GameDir();
  fs::path ownDir = installation.LauncherDir();
  const std::size_t root = installation.Root().string().size();
  ASSERT_LT(root, 60u) << installation.Root();
  if (c.longDirectories) {
    gameDir = installation.Root() / std::string(69 - root - 2, 'g');
    ownDir = installation.Root() / std::string(69 - root - 2, 'o');
    fs::create_directories(gameDir);
    fs::create_directories(ownDir);
    for (const auto& entry : fs::directory_iterator(installation.GameDir())) {
      fs::copy_file(entry.path(), gameDir / entry.path().filename());
    }
  }
  if (c.longDirectories) {
    ASSERT_EQ(gameDir.string().size() + 1, 69u);
  }
  const fs::path program = ownDir / "torvelin";
  sample::InstallPatchedProgram(TORVELIN_BINARY, program, kShippedGameDir,
                                Cp437(ownDir.string() + "/"));

  SessionOptions options;
  options.workingDirectory =
      (c.workingDirectory == TypedDirectoryCase::From::kGameDir  ? gameDir
       : c.workingDirectory == TypedDirectoryCase::From::kOwnDir ? ownDir
                                                                 : installation.Root())
          .string();
  if (c.homeIsRoot) options.environment = {{"HOME", installation.Root().string()}};
  auto session = std::make_unique<PtySession>(std::vector<std::string>{program.string()}, options);
  ASSERT_TRUE(AnswerOnRow(*session, kGameDirPrompt, c.typed ? c.typed : gameDir.string()));
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen().Dump();
  EXPECT_TRUE(
      EverShowedText(session->Screen(),
                     "Das Verzeichnis " + UpperCaseAtoZ(gameDir.string()) + " wird eingetragen."))
      << session->Screen().Dump();
  EXPECT_EQ(Field(ReadFile(program), kGameDirOffset, kDirectoryFieldWidth),
            Padded(gameDir.string() + "/", kDirectoryFieldWidth));

  SessionOptions again;
  again.workingDirectory = installation.Root().string();
  PtySession next({program.string()}, again);
  EXPECT_TRUE(next.WaitForPrompt(kGameTypePrompt)) << next.Screen().Dump();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, TypedDirectoryE2eTest,
    ::testing::Values(
        TypedDirectoryCase{"SixtyNineCharacters", nullptr, TypedDirectoryCase::From::kRoot, true,
                           false},
        TypedDirectoryCase{"DotInTheGameDirectory", ".", TypedDirectoryCase::From::kGameDir, false,
                           false},
        TypedDirectoryCase{"Relative", "doom2", TypedDirectoryCase::From::kRoot, false, false},
        TypedDirectoryCase{"FromHome", "~/doom2", TypedDirectoryCase::From::kOwnDir, false, true}),
    [](const ::testing::TestParamInfo<TypedDirectoryCase>& info) { return info.param.name; });

// A directory with a control character cannot be stored (it would act on the terminal and on a
// shell typing the cd): refused with its reason, whether typed (a TAB) or named by a "." in a
// directory whose name holds a line feed.
struct ControlCharacterCase {
  const char* name;
  const char* gameDirName;
  bool typedDot;  // else the absolute path is typed
};

void PrintTo(const ControlCharacterCase& controlCase, std::ostream* out) {
  *out << controlCase.name;
}

class ControlCharacterDirectoryE2eTest : public ::testing::TestWithParam<ControlCharacterCase> {};

TEST_P(ControlCharacterDirectoryE2eTest, IsRefusedWithItsReason) {
  const ControlCharacterCase& c = GetParam();
  GameInstallation installation(c.gameDirName);
  BlockValues block = installation.DefaultBlock();
  block.gameDir = kShippedGameDir;
  installation.InstallProgram(block);
  SessionOptions options;
  options.workingDirectory = (c.typedDot ? installation.GameDir() : installation.Root()).string();
  auto session = installation.Start({}, options);
  ASSERT_TRUE(
      AnswerOnRow(*session, kGameDirPrompt, c.typedDot ? "." : installation.GameDir().string()));
  ASSERT_TRUE(session->WaitForText(
      7, "Der Verzeichnisname enthält ein Steuerzeichen und lässt sich nicht eintragen."))
      << session->Screen().Dump();
  EXPECT_TRUE(session->WaitForPrompt(kGameDirPrompt)) << session->Screen().Dump();
  EXPECT_EQ(session->Screen().Cursor().row, kAnswerRow);
  EXPECT_EQ(Field(ReadFile(installation.Program()), kGameDirOffset, kDirectoryFieldWidth),
            Padded(kShippedGameDir, kDirectoryFieldWidth));
  EXPECT_FALSE(session->Exited());
}

INSTANTIATE_TEST_SUITE_P(
    Directories, ControlCharacterDirectoryE2eTest,
    ::testing::Values(ControlCharacterCase{"TabTyped", "doom\t2", false},
                      ControlCharacterCase{"LineFeedInTheCurrentDirectory", "doom\n2", true}),
    [](const ::testing::TestParamInfo<ControlCharacterCase>& info) { return info.param.name; });

struct OwnDirCase {
  const char* name;
  std::string ownDirName;
  std::string cdLineTail;  // the shell's cd command line behind the temporary root
};

void PrintTo(const OwnDirCase& ownDirCase, std::ostream* out) {
  *out << ownDirCase.name;
}

class WrongOwnDirE2eTest : public ::testing::TestWithParam<OwnDirCase> {};

// Both directories wrong: the own directory is asked first, then the game directory, and the
// restart changes into the own directory, however its name would read to a shell.
TEST_P(WrongOwnDirE2eTest, AsksBothDirectoriesPatchesBothAndRestartsThere) {
  GameInstallation installation;
  const fs::path ownDir = installation.Root() / GetParam().ownDirName;
  const fs::path program = ownDir / "torvelin";
  sample::InstallPatchedProgram(TORVELIN_BINARY, program, kShippedGameDir,
                                Cp437((installation.Root() / "nowhere").string() + "/"));
  const std::string before = ReadFile(program);

  auto shell = StartShell(installation.Root(), ownDir);
  ASSERT_NE(shell, nullptr);
  shell->TypeLine("torvelin");
  ASSERT_TRUE(shell->WaitForText(3, kOwnDirQuestion)) << shell->Screen().Dump();
  EXPECT_EQ(shell->Screen().TrimmedRow(3), kOwnDirQuestion);
  // The game directory holds no program: asked again.
  ASSERT_TRUE(AnswerOnRow(*shell, kOwnDirPrompt, installation.GameDir().string()));
  ASSERT_TRUE(AnswerOnRow(*shell, kOwnDirPrompt, ownDir.string()));

  ASSERT_TRUE(shell->WaitForPrompt(kGameDirPrompt)) << shell->Screen().Dump();
  EXPECT_EQ(shell->Screen().TrimmedRow(3), kNotConfigured);
  const std::string typed = installation.GameDir().string() + "/";
  ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, typed));

  ASSERT_TRUE(shell->WaitForText(3, kGameTypePrompt)) << shell->Screen().Dump();
  EXPECT_TRUE(
      shell->Screen().EverShowed(kAnswerRow + 1, Confirmation(installation.GameDir().string())))
      << "the confirmation never showed";
  EXPECT_EQ(ShellDirectory(*shell), fs::canonical(ownDir));

  const std::string after = ReadFile(program);
  EXPECT_EQ(Field(after, kGameDirOffset, kDirectoryFieldWidth),
            Padded(typed, kDirectoryFieldWidth));
  EXPECT_EQ(Field(after, kLauncherDirOffset, kDirectoryFieldWidth),
            Padded(Cp437(ownDir.string() + "/"), kDirectoryFieldWidth));
  const std::string expected =
      WithField(WithField(before, kGameDirOffset, typed, kDirectoryFieldWidth), kLauncherDirOffset,
                Cp437(ownDir.string() + "/"), kDirectoryFieldWidth);
  EXPECT_TRUE(SameBytes(expected, after));

  EXPECT_EQ(CommandsTheShellRan(*shell, installation.Root()),
            (std::vector<std::string>{
                "torvelin", "cd -- '" + installation.Root().string() + GetParam().cdLineTail,
                "./torvelin"}));
  EXPECT_EQ(FilesNamed(installation.Root(), "pwned"), std::vector<fs::path>{});
  EXPECT_FALSE(EverShowedRowContaining(shell->Screen(), "command not found"));
}

INSTANTIATE_TEST_SUITE_P(
    OwnDirs, WrongOwnDirE2eTest,
    ::testing::Values(OwnDirCase{"Plain", "programme", "/programme'"},
                      OwnDirCase{"ShellCharacters", "bin dir 'x' \";y\" $(touch pwned)",
                                 "/bin dir '\\''x'\\'' \";y\" $(touch pwned)'"}),
    [](const ::testing::TestParamInfo<OwnDirCase>& info) { return info.param.name; });

// The restart after the directory setup passes the first five characters of the tail on:
// "torvelin -HELP" and CR are the fifteen keys of an empty buffer (typed as "./torvelin", the
// copy in the directory changed to). A key still waiting in the input queue takes the room of
// the last one. Each test starts a copy shipped with the game
// directory unset as "torvelin -helpme" in a shell.
class RestartTextE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BlockValues block = installation.DefaultBlock();
    block.gameDir = kShippedGameDir;
    installation.InstallProgram(block);
    shell = StartShell(installation.Root(), installation.LauncherDir());
    ASSERT_NE(shell, nullptr);
    shell->TypeLine("torvelin -helpme");
  }

  GameInstallation installation;
  std::unique_ptr<PtySession> shell;
};

TEST_F(RestartTextE2eTest, FifteenKeysFitWhenNoneIsWaiting) {
  ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, installation.GameDir().string()));
  ASSERT_TRUE(shell->WaitForText(1, kHelpNotice)) << shell->Screen().Dump();
  EXPECT_TRUE(EverShowedRowContaining(shell->Screen(), kShellPrompt + "./torvelin -HELP"));
  EXPECT_FALSE(EverShowedRowContaining(shell->Screen(), kOverflow));
  ASSERT_TRUE(shell->WaitForPrompt(kShellPrompt)) << shell->Screen().Dump();
  EXPECT_EQ(ShellDirectory(*shell), fs::canonical(installation.LauncherDir()));
}

TEST_F(RestartTextE2eTest, AKeyWaitingMakesTheLastOneOverflow) {
  ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, installation.GameDir().string(), "#"));

  // The user reads the text to type; the waiting key is gone, the cd has run, and what was
  // stored stands on the shell's command line.
  ASSERT_TRUE(shell->WaitForPrompt(kShellPrompt + "./torvelin -HELP")) << shell->Screen().Dump();
  EXPECT_EQ(ShellDirectory(*shell), fs::canonical(installation.LauncherDir()));
  EXPECT_TRUE(shell->Screen().EverShowed(1, {kOverflow, "torvelin -HELP"}))
      << shell->Screen().Dump();
  EXPECT_FALSE(EverShowedRowContaining(shell->Screen(), kHelpNotice));
  // The patch was made before.
  EXPECT_EQ(Field(ReadFile(installation.Program()), kGameDirOffset, kDirectoryFieldWidth),
            Padded(installation.GameDir().string() + "/", kDirectoryFieldWidth));

  // Enter completes the command by hand.
  shell->Press(Key::kEnter);
  EXPECT_TRUE(shell->WaitForText(1, kHelpNotice)) << shell->Screen().Dump();
}

// The six values of the shipped colour code "/(7,/(" and of another one, "6)7,,)".
struct EditorOpeningCase {
  const char* name;
  std::optional<std::string> colourCode;  // nothing: as shipped
  CellColours dos, highlight, normal, mark;
};

void PrintTo(const EditorOpeningCase& editorCase, std::ostream* out) {
  *out << editorCase.name;
}

bool MarkAt(const VirtualTerminal& screen, int row) {
  return screen.RowCp437(row).substr(19, 1) == "X";
}

class ColourEditorOpeningE2eTest : public ::testing::TestWithParam<EditorOpeningCase> {};

TEST_P(ColourEditorOpeningE2eTest, ShowsTheStoredColoursAndEnterAtOnceChangesNoByte) {
  const EditorOpeningCase& expected = GetParam();
  GameInstallation installation;
  BlockValues block = installation.DefaultBlock();
  block.colourCode = expected.colourCode;
  installation.InstallProgram(block);
  const std::string before = ReadFile(installation.Program());

  auto session = installation.Start({"-cs"});
  const VirtualTerminal& screen = session->Screen();
  ASSERT_TRUE(session->WaitUntil([&] { return MarkAt(screen, 5); })) << screen.Dump();
  EXPECT_EQ(screen.TrimmedRow(3), "Bitte wählen Sie die Farben für TORVELIN.");
  EXPECT_EQ(screen.TrimmedRow(5), "DOS-Farben" + std::string(9, ' ') + "X");
  EXPECT_EQ(screen.TrimmedRow(7), "Gewähltes Savegame");
  EXPECT_EQ(screen.TrimmedRow(9), "Normale Schrift");
  EXPECT_EQ(screen.TrimmedRow(25),
            "RETURN = Bestätigen    Pfeiltasten für Farbauswahl    TAB = Nächste Farbengruppe");
  for (int column : {1, 10}) EXPECT_EQ(screen.Colours(5, column), expected.dos) << column;
  for (int column : {1, 18}) EXPECT_EQ(screen.Colours(7, column), expected.highlight) << column;
  for (int column : {1, 15}) EXPECT_EQ(screen.Colours(9, column), expected.normal) << column;
  EXPECT_EQ(screen.Colours(5, 20), expected.mark);
  EXPECT_EQ(MarksOnScreen(screen), 1);

  session->Press(Key::kEnter);
  EXPECT_EQ(session->WaitForExit(), 0) << screen.Dump();
  EXPECT_TRUE(SameBytes(before, ReadFile(installation.Program())));
  EXPECT_EQ(fs::status(installation.Program()).permissions(), fs::perms(0755));
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, ColourEditorOpeningE2eTest,
    ::testing::Values(
        EditorOpeningCase{
            "Shipped", std::nullopt, {7, 0, false}, {15, 4, false}, {7, 0, false}, {15, 0, true}},
        // normal yellow on blue, highlight white on red, DOS red on blue
        EditorOpeningCase{"YellowOnBlue",
                          "6)7,,)",
                          {4, 1, false},
                          {15, 4, false},
                          {14, 1, false},
                          {15, 1, true}}),
    [](const ::testing::TestParamInfo<EditorOpeningCase>& info) { return info.param.name; });

TEST(ColourEditorE2eTest, ArrowsStopAtTheirBoundsTabCyclesAndEnterStoresAndRestarts) {
  GameInstallation installation;
  const std::string before = ReadFile(installation.Program());
  auto shell = StartShell(installation.Root(), installation.LauncherDir());
  ASSERT_NE(shell, nullptr);
  const VirtualTerminal& screen = shell->Screen();
  shell->TypeLine("torvelin -cs");
  ASSERT_TRUE(shell->WaitUntil([&] { return MarkAt(screen, 5); })) << screen.Dump();

  // From 7 on 0: foreground 31 after 24 presses, background 7 after 7.
  shell->Press(Key::kUp, 40);
  ASSERT_TRUE(shell->WaitUntil([&] {
    return screen.Colours(5, 1) == CellColours{15, 0, true};
  })) << screen.Dump();
  shell->Press(Key::kRight, 10);
  ASSERT_TRUE(shell->WaitUntil([&] {
    return screen.Colours(5, 1) == CellColours{15, 7, true};
  })) << screen.Dump();
  // One burst may draw the new mark before it erases the old one; the finished screen has one.
  for (int row : {7, 9, 5}) {
    shell->Press(Key::kTab);
    ASSERT_TRUE(shell->WaitUntil([&] { return MarkAt(screen, row) && MarksOnScreen(screen) == 1; }))
        << "after the Tab to row " << row << "\n"
        << screen.Dump();
  }
  // Every press has been taken by now, and the group is shown again at the bounds.
  EXPECT_EQ(screen.Colours(5, 1), (CellColours{15, 7, true}));
  EXPECT_EQ(screen.Colours(5, 20), (CellColours{15, 0, true}));
  EXPECT_EQ(screen.Colours(7, 1), (CellColours{15, 4, false}));

  // The restarted program prints its report in the new DOS colours (a screen that passes by).
  shell->Press(Key::kEnter);
  std::optional<CellColours> reportColours;
  EXPECT_TRUE(shell->WatchUntil([&] {
    for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
      if (screen.TrimmedRow(row) == "Init complete.") reportColours = screen.Colours(row, 1);
    }
    return reportColours.has_value();
  })) << screen.Dump();
  EXPECT_EQ(reportColours, (CellColours{15, 7, true}));
  ASSERT_TRUE(shell->WaitForText(3, kGameTypePrompt)) << screen.Dump();
  EXPECT_TRUE(
      screen.EverShowed(11, {"Die Farbenkombination wird eingetragen.", "", "Bitte warten..."}))
      << "the save messages never showed";
  EXPECT_EQ(ShellDirectory(*shell), fs::canonical(installation.LauncherDir()));

  // DosFg 31 and DosBg 7 are the last two characters; the other four stay.
  const std::string after = ReadFile(installation.Program());
  EXPECT_EQ(Field(after, kColourCodeOffset, kColourCodeWidth), "/(7,G/");
  EXPECT_TRUE(SameBytes(WithField(before, kColourCodeOffset, "/(7,G/", kColourCodeWidth), after));
  EXPECT_EQ(
      CommandsTheShellRan(*shell, installation.Root()),
      (std::vector<std::string>{
          "torvelin -cs", "cd -- '" + installation.LauncherDir().string() + "'", "./torvelin"}));
}

// An installation for every user: the program's file is root's, and each user's first change
// makes a copy of their own (in XDG_DATA_HOME, else ~/.local/share) that the installed program
// starts from then on, restarted through the shell function.
TEST(SelfConfigurationE2eTest, EveryUserOfASharedInstallationKeepsTheirOwnGameDirectory) {
  testing::TestUsers users;
  if (!users.Reason().empty()) GTEST_SKIP() << users.Reason();
  GameInstallation first("d1");
  GameInstallation second("d2");
  const fs::path prefix = first.Root() / "prefix";
  {
    const fs::path buildDir = fs::path(TORVELIN_BINARY).parent_path();
    PtySession install({"cmake", "--install", buildDir.string(), "--prefix", prefix.string()});
    ASSERT_EQ(install.WaitForExit(Timeout{60000}), 0) << install.Screen().Dump();
  }
  const fs::path program = prefix / "bin" / "torvelin";
  const std::string installed = ReadFile(program);

  struct Player {
    const testing::TestUsers::User& user;
    const GameInstallation& installation;
    bool xdgDataHome;
  };
  for (const Player& player :
       {Player{users.First(), first, true}, Player{users.Second(), second, false}}) {
    const fs::path home = player.installation.Root() / "home";
    for (const fs::path& path : {player.installation.Root(), player.installation.GameDir()}) {
      fs::permissions(path, fs::perms(0755));
    }
    fs::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), player.user.uid, player.user.gid), 0);
    const fs::path data = player.xdgDataHome ? home / "data" : home / ".local" / "share";
    const fs::path copy = data / "torvelin" / ("torvelin-" + std::string(TORVELIN_VERSION));

    BashOptions options;
    options.prompt = kShellPrompt;
    options.pathFront = {(prefix / "bin").string()};
    options.session.workingDirectory = home.string();
    options.session.environment = {{"HOME", home.string()}, {"TMPDIR", home.string()}};
    if (player.xdgDataHome) {
      options.session.environment.emplace_back("XDG_DATA_HOME", data.string());
    } else {
      options.session.unset = {"XDG_DATA_HOME"};
    }
    options.wrapper = {"setpriv", "--reuid=" + std::to_string(player.user.uid),
                       "--regid=" + std::to_string(player.user.gid), "--clear-groups"};
    // The first start stores the game directory, the second has it. The first user then sets a
    // colour too, and the copy's restart is one the shell function runs; the second user's copy
    // is then of an older version, which the installed program replaces, its settings kept.
    const fs::path older = copy.parent_path() / "torvelin-0.9";
    enum class Start { kFirst, kAgain, kColours, kUpgrade };
    for (Start start : {Start::kFirst, Start::kAgain, Start::kColours, Start::kUpgrade}) {
      if (start == Start::kColours && !player.xdgDataHome) continue;
      if (start == Start::kUpgrade && player.xdgDataHome) continue;
      if (start == Start::kUpgrade) fs::rename(copy, older);
      SCOPED_TRACE("start " + std::to_string(static_cast<int>(start)) + " of uid " +
                   std::to_string(player.user.uid));
      auto shell = StartInteractiveBash(options);
      ASSERT_NE(shell, nullptr);
      const VirtualTerminal& screen = shell->Screen();
      shell->TypeLine(". '" + (prefix / "share" / "torvelin" / "torvelin.bash").string() +
                      "'; torvelin" + (start == Start::kColours ? " -cs" : ""));
      if (start == Start::kFirst) {
        ASSERT_TRUE(AnswerOnRow(*shell, kGameDirPrompt, player.installation.GameDir().string()));
      } else if (start == Start::kColours) {
        ASSERT_TRUE(shell->WaitUntil([&] { return MarkAt(screen, 5); })) << screen.Dump();
        shell->Press(Key::kUp);
        shell->Press(Key::kEnter);
      }
      ASSERT_TRUE(shell->WaitForText(3, kGameTypePrompt)) << screen.Dump();
      for (const char* refusal : {"Permission denied", "nennt keinen Befehl"}) {
        EXPECT_FALSE(EverShowedRowContaining(screen, refusal)) << screen.Dump();
      }
      if (start != Start::kFirst) {
        EXPECT_FALSE(EverShowedRowContaining(screen, kGameDirPrompt))
            << "a later start asks again\n"
            << screen.Dump();
      }
      shell->Type("\x03");
      EXPECT_TRUE(shell->WaitForScreenContaining(kShellPrompt));
    }
    if (!player.xdgDataHome) {
      EXPECT_FALSE(fs::exists(older)) << "the older copy stays";
    }
    const std::string own = ReadFile(copy);
    EXPECT_EQ(Field(own, kGameDirOffset, kDirectoryFieldWidth),
              Padded(player.installation.GameDir().string() + "/", kDirectoryFieldWidth));
    // One step up of the DOS foreground (7 to 8) for the first user alone.
    EXPECT_EQ(Field(own, kColourCodeOffset, kColourCodeWidth),
              player.xdgDataHome ? "/(7,0(" : "/(7,/(");
    struct stat status {};
    ASSERT_EQ(::stat(copy.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, player.user.uid);
    EXPECT_TRUE(SameBytes(installed, ReadFile(program))) << "the installed program changed";
  }
}

}  // namespace
}  // namespace torvelin::e2e
