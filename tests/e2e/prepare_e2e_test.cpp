// A game directory made from nothing but an IWAD with the installed `torvelin-start --prepare`:
// torvelin accepts it and plays it to a recorded demo; an existing game directory keeps every
// byte; and the IWAD is found where the Doom engines look.

#include <gtest/gtest.h>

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
  EXPECT_NE(shown.find("Starten Sie jetzt torvelin und geben Sie „" + gameDir.string() +
                       "“ als DOOM2-Verzeichnis ein."),
            std::string::npos)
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

}  // namespace
}  // namespace torvelin::e2e
