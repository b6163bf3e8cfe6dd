// The demo installation used the way the README says, in both of its forms: the shell that the
// demo's startup file sets up, and an interactive shell with the demo's bin directory put on PATH
// by hand. A normal game answered and started directly must make that shell run the game start in
// the game directory: without a display it says so; with one (here SDL's dummy driver) the source
// port plays Freedoom with the response file and records the demo it asks for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/config_block.h"
#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/pty_session.h"
#include "gamestart/roads/game_switches.h"
#include "prompts.h"

namespace torvelin::e2e {
namespace {

#ifdef TORVELIN_DEMO_INSTALL

class DemoE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PtySession tool({TORVELIN_DEMO_INSTALL, TORVELIN_BINARY, demo.string(), TORVELIN_START_BINARY});
    ASSERT_EQ(tool.WaitForExit(), 0) << tool.Screen().Dump();
  }

  void ExpectGameStartRefusedForWantOfADisplay(PtySession& shell) {
    ASSERT_TRUE(Answer(shell, DirectNormalGame()));
    ASSERT_TRUE(shell.WaitForScreenContaining("DOOM2: Kein Bildschirm für das Spiel"))
        << shell.Screen().Dump();
    shell.TypeLine("echo \"status $? in: $PWD\"");
    EXPECT_TRUE(shell.WaitForScreenContaining("status 1 in: " + (demo / "doom2").string()))
        << shell.Screen().Dump();
  }

  /// No display, whatever the machine running the tests has.
  static std::vector<std::pair<std::string, std::string>> WithoutDisplay() {
    return {{"HISTFILE", "/dev/null"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"SDL_VIDEODRIVER", ""}};
  }

  TemporaryDirectory work;
  const std::filesystem::path demo = work.Path() / "demo";
};

// The demo shell has the program's shell function in place, so what the program leaves runs
// also where the kernel refuses to store keystrokes.
TEST_F(DemoE2eTest, DemoShellStartsTheProgramAndRunsWhatItLeavesAlsoWhereKeystrokesAreRefused) {
  SessionOptions options;
  options.environment = WithoutDisplay();
  options.refuseKeystrokeInjection = true;
  PtySession shell({"bash", "--rcfile", (demo / "demo.bashrc").string(), "-i"}, options);
  ExpectGameStartRefusedForWantOfADisplay(shell);
}

TEST_F(DemoE2eTest, CopyCarriesItsBlockOnceInItsLastTenthPointingAtTheDemo) {
  std::ifstream in(demo / "bin" / "torvelin", std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(BlockPlacementFault(image, ShippedConfigBlock()), "");
  const std::string marker(
      reinterpret_cast<const char*>(ShippedConfigBlock().data()) + kMarkerOffset, kMarkerLength);
  const std::size_t at = image.find(marker) - kMarkerOffset;
  auto field = [&](std::size_t offset) {
    std::string text = image.substr(at + offset, kDirectoryFieldWidth);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(field(kGameDirOffset), (demo / "doom2").string() + "/");
  EXPECT_EQ(field(kLauncherDirOffset), (demo / "bin").string() + "/");
}

// The two savegames of the list are real ones of the demo's IWAD: the game start hands them
// to the engine instead of refusing them as another layout.
TEST_F(DemoE2eTest, SavegamesAreOnesTheEngineLoads) {
  const std::pair<const char*, std::string> savegames[] = {{"doomsav0.dsg", "KAPITEL 1 - BASIS"},
                                                           {"doomsav2.dsg", "LEVEL 7 MIT BFG"}};
  for (const auto& [name, description] : savegames) {
    const std::string bytes = FileContent(demo / "doom2" / name);
    EXPECT_TRUE(gamestart::IsVanillaSavegame(bytes)) << name;
    EXPECT_EQ(bytes.substr(0, bytes.find('\0')), description) << name;
  }
}

// The demo shell plays in the engine the README names, Chocolate Doom, whatever this machine's
// `doom` alternative says and with no engine chosen by the player.
TEST_F(DemoE2eTest, DemoShellPlaysFreedoomInChocolateDoomWithTheAnswers) {
  SessionOptions options;
  options.engine.clear();
  options.unset = {"TORVELIN_ENGINE"};
  options.workingDirectory = work.Path().string();
  const std::filesystem::path home = work.Path() / "home";
  options.environment = {{"HISTFILE", "/dev/null"},
                         {"SDL_VIDEODRIVER", "dummy"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"HOME", home.string()},
                         {"XDG_DATA_HOME", (home / "data").string()},
                         {"XDG_CONFIG_HOME", (home / "config").string()}};
  auto bash = std::make_unique<PtySession>(
      std::vector<std::string>{"bash", "--rcfile", (demo / "demo.bashrc").string(), "-i"}, options);
  ASSERT_TRUE(Answer(*bash, {{prompts::kStartLevel, "7"},
                             {prompts::kSkill, "3"},
                             {prompts::kRespawnMonsters, "n"},
                             {prompts::kFastMonsters, "n"},
                             {prompts::kOtherSwitches, "j"},
                             {prompts::kSound, "j"},
                             {prompts::kRecordDemo, "j"},
                             {prompts::kDemoName, "PROOF"},
                             {prompts::kDemoSize, "1"},
                             {prompts::kLaunchChoice, ""}}));
  // The engine ends by itself once the demo is full, and writes it then.
  const std::filesystem::path recorded = demo / "doom2" / "PROOF.lmp";
  ASSERT_TRUE(WaitForFile(*bash, recorded)) << "no demo recorded\n" << bash->Screen().Dump();
  bash->TypeLine("echo \"$((6 * 7)) in: $PWD\"");
  EXPECT_TRUE(bash->WaitForScreenContaining("42 in: " + (demo / "doom2").string(), kEngineTimeout))
      << bash->Screen().Dump();
  EXPECT_TRUE(EverShown(bash->Screen(), "DOOM2: Keine echte DOOM2.WAD im Spieleverzeichnis"))
      << bash->Screen().Dump();
  // The engine's own banner on its standard output.
  EXPECT_TRUE(EverShown(bash->Screen(), "Chocolate Doom")) << bash->Screen().Dump();
  const std::string header = FileContent(recorded);
  ASSERT_GE(header.size(), 4u);
  EXPECT_EQ(header[1], 2);  // skill 3, counted from 0
  EXPECT_EQ(header[3], 7);  // the level
}

#endif

// The demo script looks at the terminal's size before it installs or builds anything: a window
// of 80 x 24 is asked to grow; one that does not is told how to get its 25 rows. Stand-ins for
// the package query (everything installed) and for cmake note how far the script came.
TEST(DemoScriptE2eTest, LooksAtTheTerminalsSizeBeforeItInstallsAnything) {
  TemporaryDirectory work;
  const std::filesystem::path bin = work.Path() / "bin";
  const std::filesystem::path ran = work.Path() / "ran.txt";
  std::filesystem::create_directories(bin);
  for (const auto& [name, body] :
       {std::pair<std::string, std::string>{"dpkg-query", "printf 'install ok installed'"},
        std::pair<std::string, std::string>{"cmake",
                                            "echo cmake >> '" + ran.string() + "'; exit 3"}}) {
    std::ofstream(bin / name) << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(bin / name, std::filesystem::perms(0755));
  }
  for (bool grows : {true, false}) {
    SCOPED_TRACE(grows ? "grows" : "stays");
    std::filesystem::remove(ran);
    SessionOptions options;
    options.rows = 24;
    options.growOnRequest = grows;
    const char* path = std::getenv("PATH");
    options.environment = {{"PATH", bin.string() + ":" + (path ? path : "/usr/bin:/bin")}};
    PtySession script({"bash", std::string(TORVELIN_SOURCE_DIR) + "/scripts/demo.sh"}, options);
    const VirtualTerminal& screen = script.Screen();
    if (grows) {
      EXPECT_EQ(script.WaitForExit(), 3) << screen.Dump();
      EXPECT_TRUE(std::filesystem::exists(ran)) << screen.Dump();
    } else {
      EXPECT_EQ(script.WaitForExit(), 1) << screen.Dump();
      EXPECT_EQ(screen.TrimmedRow(1),
                "Das Terminal ist zu klein: nötig sind 80 x 25 Zeichen, es hat 80 x 24.");
      EXPECT_EQ(screen.TrimmedRow(2).rfind("Vergrößern Sie das Fenster auf 25 Zeilen", 0), 0u)
          << screen.Dump();
      EXPECT_FALSE(std::filesystem::exists(ran));
    }
  }
}

}  // namespace
}  // namespace torvelin::e2e
