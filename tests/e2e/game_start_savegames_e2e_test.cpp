// Savegames engine by engine, with the real engines headless: torvelin lists the savegames of the
// engine that will play, and the installed DOOM2 has that engine load the one that was checked,
// under the name the engine reads, whatever case the game directory gives it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/installed_game_start.h"
#include "e2e/pty_session.h"
#include "prompts.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

/// A savegame woof 10.5 made of Freedoom's MAP01 (under Xvfb, its own description left).
const fs::path kWoofSavegame = fs::path(TORVELIN_SOURCE_DIR) / "tests/e2e/savegames/woofsav0.dsg";
/// One chocolate-doom made of the same IWAD, as the demo ships it.
const fs::path kChocolateSavegame = fs::path(TORVELIN_SOURCE_DIR) / "tools/savegames/doomsav0.dsg";

bool SleepsBetweenTics(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) &&
         (number == SYS_clock_nanosleep || number == SYS_nanosleep);
}

class SavegameE2eTest : public ::testing::Test {
 protected:
  void Require(const char* engine) {
    if (!fs::exists(fs::path("/usr/games") / engine)) {
      GTEST_SKIP() << engine << " is not installed (scripts/install-packages.sh installs it)";
    }
  }

  SessionOptions Player(const char* engine) const {
    SessionOptions options;
    options.workingDirectory = installation.GameDir().string();
    options.environment =
        HeadlessPlayer((prefix / "bin").string() + ":/usr/bin:/bin", home, scratch);
    options.environment.emplace_back("TORVELIN_ENGINE", engine);
    return options;
  }

  void Copy(const fs::path& from, const std::string& name) {
    std::ifstream in(from, std::ios::binary);
    installation.WriteGameFile(name, std::string(std::istreambuf_iterator<char>(in), {}));
  }

  /// Waits until the engine that DOOM2 @SET started plays (`plays` holds for it); then ends the
  /// game start, which ends the engine. Whether it played.
  bool PlayAndEnd(const char* engine, PtySession& session,
                  const std::function<bool(pid_t)>& plays) {
    std::optional<pid_t> started;
    const fs::path expected = fs::path("/usr/games") / engine;
    const bool playing = KeepReadingUntil(
        session,
        [&] {
          started = StartedProgram(session.Pid());
          std::error_code error;
          return started &&
                 fs::read_symlink("/proc/" + std::to_string(*started) + "/exe", error) ==
                     expected &&
                 plays(*started);
        },
        kEngineTimeout);
    if (!playing) return false;
    ::kill(session.Pid(), SIGTERM);
    EXPECT_TRUE(session.WaitForExit(Timeout{15000})) << session.Screen().Dump();
    return true;
  }

  GameInstallation installation;
  const fs::path prefix = installation.Root() / "prefix";
  const fs::path home = installation.Root() / "home";
  const fs::path scratch = installation.Root() / "tmp";

  void SetUp() override {
    ASSERT_TRUE(InstallProject(prefix));
    fs::create_directories(home);
    fs::create_directories(scratch);
  }
};

// woof's savegame is in torvelin's list when woof will play, and -LOADGAME 0 loads it in woof.
TEST_F(SavegameE2eTest, WoofsSavegameIsListedAndLoadedInWoof) {
  Require("woof");
  Copy(kWoofSavegame, "woofsav0.dsg");
  installation.AddSavegame(1, "NUR FUER DOS");  // doomsav1.dsg: not woof's

  auto list = installation.Start({}, Player("woof"));
  ASSERT_TRUE(list->WaitForPrompt(prompts::kGameType)) << list->Screen().Dump();
  list->TypeLine("");
  ASSERT_TRUE(list->WaitForPrompt(prompts::kStartMode)) << list->Screen().Dump();
  list->TypeLine("s");
  ASSERT_TRUE(list->WaitUntil([&] { return list->Screen().TrimmedRow(5) != ""; }));
  EXPECT_EQ(list->Screen().TrimmedRow(5), " 1 MAP01 (FREEDOOM2)") << list->Screen().Dump();
  EXPECT_EQ(list->Screen().TrimmedRow(6), " 2 ---- NICHT BELEGT! ----") << list->Screen().Dump();
  ::kill(list->Pid(), SIGTERM);
  list->WaitForExit();

  installation.WriteGameFile("SET", "-LOADGAME 0 \r\n-NOSOUND\r\n");
  PtySession game({(prefix / "bin" / "DOOM2").string(), "@SET"}, Player("woof"));
  // woof says what it loaded (and then runs its loop without sleeping between tics).
  EXPECT_TRUE(PlayAndEnd("woof", game, [&](pid_t) {
    return EverShown(game.Screen(), "G_DoLoadGame: Slot 0, MAP01");
  })) << game.Screen().Dump();
  EXPECT_FALSE(EverShown(game.Screen(), "Couldn't read file")) << game.Screen().Dump();
  // The savegame stays where it was, as it was; the private directory went with the game.
  EXPECT_EQ(FileContent(installation.GameDir() / "woofsav0.dsg"), FileContent(kWoofSavegame));
  EXPECT_TRUE(fs::is_empty(scratch));
}

// chocolate-doom reads only lower-case names: a savegame listed as DOOMSAV0.DSG is loaded, and
// where the game directory holds the name in both cases the one checked is the one handed over,
// so a garbage twin is refused with a message and never reaches the engine.
TEST_F(SavegameE2eTest, ChocolateDoomLoadsTheCheckedSavegameWhateverItsCase) {
  Require("chocolate-doom");
  installation.WriteGameFile("SET", "-LOADGAME 0 \r\n-NOSOUND\r\n");
  Copy(kChocolateSavegame, "DOOMSAV0.DSG");
  {
    PtySession game({(prefix / "bin" / "DOOM2").string(), "@SET"}, Player("chocolate-doom"));
    // It says nothing of a loaded game; it would have ended "Could not load savegame".
    EXPECT_TRUE(PlayAndEnd("chocolate-doom", game, SleepsBetweenTics))
        << "chocolate-doom did not play the savegame\n"
        << game.Screen().Dump();
    EXPECT_FALSE(EverShown(game.Screen(), "Could not load savegame")) << game.Screen().Dump();
  }
  std::string garbage = FileContent(kChocolateSavegame).substr(0, 64);
  garbage[41] = 9;  // an episode the game does not have
  installation.WriteGameFile("doomsav0.dsg", garbage + std::string(4000, '\x7f'));
  PtySession game({(prefix / "bin" / "DOOM2").string(), "@SET"}, Player("chocolate-doom"));
  EXPECT_EQ(game.WaitForExit(Timeout{20000}), 1) << game.Screen().Dump();
  EXPECT_TRUE(EverShownWrapped(game.Screen(),
                               "DOOM2: doomsav0.dsg ist kein Spielstand, den "
                               "chocolate-doom laden kann; das Spiel startet "
                               "nicht."))
      << game.Screen().Dump();
  EXPECT_EQ(FileContent(installation.GameDir() / "DOOMSAV0.DSG"), FileContent(kChocolateSavegame));
}

}  // namespace
}  // namespace torvelin::e2e
