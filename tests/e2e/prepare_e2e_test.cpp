// A game directory made from nothing but an IWAD with the installed `torvelin-start --prepare`:
// torvelin accepts it and plays it to a recorded demo; an existing game directory keeps every
// byte; and the IWAD is found where the Doom engines look.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/installed_game_start.h"
#include "e2e/pty_session.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"
#include "sample_installation.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;
using namespace prompts;

constexpr char kFreedoom[] = "/usr/share/games/doom/freedoom2.wad";

/// The project installed with `cmake --install` into a fresh root, where bin/ holds torvelin,
/// torvelin-start and its links.
class PrepareE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InstallProject(root.Path()));
    fs::create_directories(home);
    fs::create_directories(scratch);
  }

  fs::path Bin() const { return root.Path() / "bin"; }

  /// The environment of a user without DOOMWADDIR and DOOMWADPATH, with a home of the test's.
  std::vector<std::pair<std::string, std::string>> UserEnvironment() const {
    return {{"HOME", home.string()}, {"DOOMWADDIR", ""}, {"DOOMWADPATH", ""}};
  }

  /// Runs the installed `torvelin-start --prepare` with `arguments` in the root and returns its
  /// status; `shown` gets its output.
  int Prepare(const std::vector<std::string>& arguments, std::string& shown,
              std::vector<std::pair<std::string, std::string>> environment = {}) {
    SessionOptions options;
    options.workingDirectory = root.Path().string();
    options.environment = UserEnvironment();
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    std::vector<std::string> argv = {(Bin() / "torvelin-start").string(), "--prepare"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    PtySession session(argv, options);
    const std::optional<int> status = session.WaitForExit();
    shown = ScreenText(session.Screen());
    return status.value_or(-1);
  }

  /// The installed torvelin, configured for `gameDir` as its game directory.
  void ConfigureTorvelinFor(const fs::path& gameDir) {
    sample::InstallPatchedProgram(Bin() / "torvelin", Bin() / "torvelin",
                                  Cp437(gameDir.string() + "/"), Cp437(Bin().string() + "/"));
  }

  TemporaryDirectory root;
  const fs::path home = root.Path() / "home";
  const fs::path scratch = root.Path() / "tmp";
};

// The whole way of a player with nothing but Freedoom: prepare, then torvelin passes its
// installation check, asks its questions, and the direct road has the engine record a demo with
// the level and skill asked.
TEST_F(PrepareE2eTest, FromFreedoomAloneTorvelinPlaysTheDirectoryToARecordedDemo) {
  const fs::path gameDir = root.Path() / "Spiele \"DOOM\" 2";
  std::string shown;
  ASSERT_EQ(Prepare({gameDir.string(), kFreedoom}, shown), 0) << shown;
  // The name stays whole where the line breaks.
  EXPECT_NE(shown.find("Starten Sie jetzt torvelin und geben Sie"), std::string::npos) << shown;
  EXPECT_NE(shown.find("„" + gameDir.string() + "“ als DOOM2-Verzeichnis ein."), std::string::npos)
      << shown;
  EXPECT_EQ(fs::read_symlink(gameDir / "DOOM2.WAD"), kFreedoom);
  ConfigureTorvelinFor(gameDir);

  BashOptions options;
  options.session.workingDirectory = root.Path().string();
  options.session.environment =
      HeadlessPlayer(Bin().string() + ":/usr/local/bin:/usr/bin:/bin", home, scratch);
  auto bash = StartInteractiveBash(options);
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("torvelin");
  ASSERT_TRUE(Answer(*bash, {{kStartLevel, "7"},
                             {kSkill, "4"},
                             {kRespawnMonsters, "N"},
                             {kFastMonsters, "N"},
                             {kOtherSwitches, "J"},
                             {kSound, "J"},
                             {kRecordDemo, "J"},
                             {kDemoName, "PREP7"},
                             {kDemoSize, "1"},
                             {kLaunchChoice, "D"}}));
  const fs::path demo = gameDir / "PREP7.lmp";
  ASSERT_TRUE(WaitForFile(*bash, demo)) << "no demo recorded\n" << bash->Screen().Dump();
  bash->TypeLine("echo \"$((6 * 7))-back\"");
  EXPECT_TRUE(bash->WaitForScreenContaining("42-back", kEngineTimeout)) << bash->Screen().Dump();
  EXPECT_FALSE(EverShown(bash->Screen(), "befindet sich nicht im DOOM2-Verzeichnis"));
  // The linked IWAD is the game directory's own: no stand-in is needed.
  EXPECT_FALSE(EverShown(bash->Screen(), "Keine echte DOOM2.WAD")) << bash->Screen().Dump();

  const std::string header = FileContent(demo);
  ASSERT_GE(header.size(), 4u);
  EXPECT_EQ(header[1], 3);  // skill 4, counted from 0
  EXPECT_EQ(header[3], 7);  // the level
}

// A game directory that is there keeps every byte: a complete one stays as it was, and one that
// lacks files gets only those, whatever the case of the names it has and whatever they are.
TEST_F(PrepareE2eTest, AnExistingGameDirectoryChangesNoByte) {
  GameInstallation installation;
  installation.AddSavegame(0, "KAPITEL 1");
  installation.WriteGameFile("SET", "-WARP 1 \r\n");
  const auto complete = DirectoryState(installation.GameDir());
  std::string shown;
  ASSERT_EQ(Prepare({installation.GameDir().string(), kFreedoom}, shown), 0) << shown;
  EXPECT_EQ(DirectoryState(installation.GameDir()), complete);
  EXPECT_NE(shown.find("schon da, unverändert: DOOM2.EXE, DOOM2.WAD,"), std::string::npos) << shown;

  // Lower-case names, and a planted link under a game file's name that points outside.
  for (const char* name : {"DOOM2.WAD", "MODEM.STR", "SETUP.EXE", "DEFAULT.CFG"}) {
    installation.RemoveGameFile(name);
  }
  installation.WriteGameFile("default.cfg", "chatmacro0\t\t\"Hallo!\"\r\n");
  const fs::path outside = root.Path() / "outside.txt";
  std::ofstream(outside) << "keep";
  fs::create_symlink(outside, installation.GameDir() / "SETUP.EXE");
  const auto partial = DirectoryState(installation.GameDir());
  ASSERT_EQ(Prepare({installation.GameDir().string()}, shown), 0) << shown;
  auto after = DirectoryState(installation.GameDir());
  EXPECT_EQ(after.at("DOOM2.WAD"), std::string("link to ") + kFreedoom);
  EXPECT_EQ(after.count("MODEM.STR"), 1u);
  after.erase("DOOM2.WAD");
  after.erase("MODEM.STR");
  EXPECT_EQ(after, partial);
  EXPECT_EQ(FileContent(outside), "keep");
}

// Without an IWAD named, DOOMWADDIR is looked in first; a named file that is no IWAD is refused
// and nothing is made.
TEST_F(PrepareE2eTest, DoomWadDirIsLookedInAndANonIwadIsRefused) {
  const fs::path wads = root.Path() / "wads";
  fs::create_directories(wads);
  // A real IWAD in small: one lump of four bytes, then the directory.
  std::ofstream(wads / "doom2.wad", std::ios::binary)
      << std::string("IWAD\x01\0\0\0\x10\0\0\0DATA\x0c\0\0\0\x04\0\0\0MAP01\0\0\0", 32);
  const fs::path gameDir = root.Path() / "doom2";
  std::string shown;
  ASSERT_EQ(Prepare({"doom2"}, shown, {{"DOOMWADDIR", wads.string()}}), 0) << shown;
  EXPECT_EQ(fs::read_symlink(gameDir / "DOOM2.WAD"), wads / "doom2.wad");
  EXPECT_NE(shown.find("angelegt: DOOM2.WAD (Verweis auf „" + (wads / "doom2.wad").string() + "“)"),
            std::string::npos)
      << shown;

  const fs::path refused = root.Path() / "refused";
  EXPECT_EQ(Prepare({refused.string(), "/etc/hostname"}, shown), 1);
  EXPECT_NE(shown.find("„/etc/hostname“ ist keine IWAD-Datei"), std::string::npos) << shown;
  EXPECT_FALSE(fs::exists(fs::symlink_status(refused)));
}

// What --help and --prepare report goes to standard output, so that `--help | less` shows it;
// errors stay on standard error. Every line of the report fits the terminal's 80 columns.
struct Printed {
  int status = -1;
  std::string out;
  std::string err;
};

Printed RunPrinting(const std::vector<std::string>& argv, const fs::path& scratch) {
  const fs::path out = scratch / "stdout";
  const fs::path err = scratch / "stderr";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int inFd = ::open("/dev/null", O_RDONLY);
    if (outFd < 0 || errFd < 0 || inFd < 0) ::_exit(126);
    ::dup2(inFd, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    std::vector<char*> pointers;
    for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
    pointers.push_back(nullptr);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  Printed printed;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    printed.status = WEXITSTATUS(status);
  }
  printed.out = FileContent(out);
  printed.err = FileContent(err);
  return printed;
}

std::vector<std::string> LongerThanTheTerminal(const std::string& text) {
  std::vector<std::string> longer;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    std::size_t columns = 0;
    for (std::size_t at = 0; at < line.size(); ++columns) at += DecodeUtf8(line, at).length;
    if (columns > 80) longer.push_back(line);
    start = end + 1;
  }
  return longer;
}

TEST_F(PrepareE2eTest, HelpAndThePreparationReportOnStandardOutputWithinEightyColumns) {
  const std::string program = (Bin() / "torvelin-start").string();
  const Printed help = RunPrinting({program, "--help"}, scratch);
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Aufruf: torvelin-start --prepare VERZEICHNIS [IWAD]\n"),
            std::string::npos)
      << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(LongerThanTheTerminal(help.out), std::vector<std::string>{}) << help.out;

  // A directory whose name makes the report's lines longer than a line of the terminal.
  const fs::path directory = root.Path() / "ein Spieleverzeichnis mit einem recht langen Namen";
  const Printed made = RunPrinting({program, "--prepare", directory.string(), kFreedoom}, scratch);
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_NE(made.out.find("  angelegt: DEFAULT.CFG\n"), std::string::npos) << made.out;
  EXPECT_NE(made.out.find("Starten Sie jetzt torvelin"), std::string::npos) << made.out;
  EXPECT_EQ(made.err, "");
  EXPECT_EQ(LongerThanTheTerminal(made.out), std::vector<std::string>{}) << made.out;

  const Printed refused =
      RunPrinting({program, "--prepare", (root.Path() / "fehlt" / "doom2").string()}, scratch);
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("fehlt, darin wird"), std::string::npos) << refused.err;

  const Printed wrong = RunPrinting({program, "--prepare"}, scratch);
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_NE(wrong.err.find("Aufruf: torvelin-start"), std::string::npos) << wrong.err;
}

}  // namespace
}  // namespace torvelin::e2e
