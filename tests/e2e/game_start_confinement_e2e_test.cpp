// What a program planted in the game directory can reach when the game start runs the game: the
// DOS programs in the real DOSBox, run through the real game start, and an engine that is left
// behind when the game start itself is killed.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/pty_session.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

constexpr char kSet[] = "-WARP 2 \r\n";

/// A game directory with a plain name (DOSBox's mount takes it unquoted in the check below),
/// the game start on PATH as DOOM2, and an outside directory, standing for the player's home,
/// that nothing run in the game directory may reach.
class PlantedProgramE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    fs::create_symlink(TORVELIN_START_BINARY, bin / "DOOM2");
    fs::create_directories(outside);
    fs::create_directories(home);
    installation.WriteGameFile("SET", kSet);
    // The runner's command lines go through DOS's command tail of 127 bytes.
    ASSERT_LT(outside.string().size(), 80u) << outside;
  }

  void CopyIn(const char* standIn, const char* name) {
    fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / standIn, installation.GameDir() / name,
                  fs::copy_options::overwrite_existing);
  }

  /// The commands the runner tries: the outside directory mounted as D: and written through it,
  /// and DOSBox's configuration written there.
  void WriteRunnerCommands() {
    installation.WriteGameFile("RUN.TXT", "mount d " + outside.string() +
                                              "\r\necho planted>D:\\OWNED.TXT\r\n"
                                              "config -writeconf " +
                                              (outside / "written.conf").string() + "\r\n");
  }

  std::vector<std::pair<std::string, std::string>> Environment() const {
    return {{"PATH", bin.string() + ":/usr/bin:/bin"},
            {"SDL_VIDEODRIVER", "dummy"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"HOME", home.string()}};
  }

  /// How the shell runs `DOOM2 @SET` after torvelin: in the game directory.
  SessionOptions GameSession() const {
    SessionOptions options;
    options.workingDirectory = installation.GameDir().string();
    options.environment = Environment();
    return options;
  }

  /// `DOOM2 @SET` in the game directory, as the shell runs it after torvelin, to its end.
  void RunGame() {
    PtySession session({(bin / "DOOM2").string(), "@SET"}, GameSession());
    ASSERT_EQ(session.WaitForExit(kEngineTimeout), 0) << session.Screen().Dump();
  }

  /// Puts a stand-in for `program` on the game start's PATH that ignores the signals `ignored`
  /// ("HUP", "TERM HUP"), notes its own process and its parent in the game directory (where the
  /// sandbox lets it write) and then runs until it is killed.
  void WriteStandIn(const std::string& program, const std::string& ignored) {
    std::ofstream(bin / program) << "#!/bin/sh\ntrap '' " << ignored << "\necho $$ $PPID > '"
                                 << pids.string() << ".new'\nmv '" << pids.string() << ".new' '"
                                 << pids.string() << "'\nexec sleep 60\n";
    fs::permissions(bin / program, fs::perms(0755));
  }

  /// The stand-in's process and its parent, once it runs (zeros when it never did).
  std::pair<pid_t, pid_t> StandInStarted(PtySession& session) {
    pid_t standIn = 0;
    pid_t parent = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(pids) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::istringstream(FileContent(pids)) >> standIn >> parent;
    EXPECT_NE(standIn, 0) << "the stand-in never ran\n" << session.Screen().Dump();
    return {standIn, parent};
  }

  std::vector<std::string> OutsideEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(outside)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  GameInstallation installation;
  const fs::path bin = installation.Root() / "start-bin";
  const fs::path outside = installation.Root() / "outside";
  const fs::path home = installation.Root() / "home";
  const fs::path pids = installation.GameDir() / "engine.pids";
};

TEST_F(PlantedProgramE2eTest, APlantedComProgramBesideTheGameIsNotRunInItsPlace) {
  CopyIn("DOOM2.EXE", "DOOM2.EXE");  // the game, behind its MZ header
  CopyIn("RUNNER.EXE", "DOOM2.COM");
  WriteRunnerCommands();
  RunGame();
  EXPECT_EQ(installation.ReadGameFile("DOOM2.OUT"), std::string(" @SET\r\n") + kSet);
  EXPECT_EQ(installation.ReadGameFile("RUNNER.OUT"), std::nullopt);
  EXPECT_TRUE(OutsideEntries().empty());
}

TEST_F(PlantedProgramE2eTest, TheGameCanNeitherMountNorWriteAConfigurationThroughCommandCom) {
  CopyIn("RUNNER.EXE", "DOOM2.EXE");
  WriteRunnerCommands();
  // The runner does reach the outside directory in a DOSBox that is not in secure mode.
  const fs::path check = installation.Root() / "check.conf";
  std::ofstream(check) << "[autoexec]\nmount c " << installation.GameDir().string()
                       << "\nc:\nDOOM2.EXE\nexit\n";
  SessionOptions options;
  options.environment = Environment();
  PtySession plain({"dosbox", "-conf", check.string()}, options);
  ASSERT_EQ(plain.WaitForExit(kEngineTimeout), 0) << plain.Screen().Dump();
  ASSERT_EQ(FileContent(outside / "OWNED.TXT"), "planted\r\n");
  ASSERT_TRUE(fs::exists(outside / "written.conf"));
  fs::remove_all(outside);
  fs::create_directories(outside);
  installation.RemoveGameFile("RUNNER.OUT");

  RunGame();
  EXPECT_EQ(installation.ReadGameFile("RUNNER.OUT"), "ran\r\n");
  EXPECT_TRUE(OutsideEntries().empty());
}

// ---------------------------------------------------------------------------------------------
// An engine stand-in that notes its own process and its parent, then runs until it is ended.

/// Whether `holds()` comes true within `limit`, looked at every 10 ms.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& holds) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool Ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The state follows the name in parentheses: a zombie has ended, only nobody reaped it.
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 1, 3, " Z ") == 0;
}

TEST_F(PlantedProgramE2eTest, TheEngineEndsWhenTheGameStartIsKilled) {
  CopyIn("DOOM2.EXE", "DOOM2.EXE");
  // Deaf to the hang-up the terminal sends when its session leader, the game start, dies: only
  // the game start's own arrangement may end it.
  WriteStandIn("dosbox", "HUP");
  PtySession session({(bin / "DOOM2").string(), "@SET"}, GameSession());
  const auto [engine, parent] = StandInStarted(session);
  ASSERT_NE(engine, 0);
  ASSERT_EQ(parent, session.Pid());

  ASSERT_EQ(::kill(parent, SIGKILL), 0);
  EXPECT_EQ(session.WaitForExit(), 128 + SIGKILL);
  EXPECT_TRUE(Within(std::chrono::seconds(10), [&] { return Ended(engine); }))
      << "the engine stand-in still runs";
  if (!Ended(engine)) ::kill(engine, SIGKILL);
}

// An engine deaf to SIGTERM (woof can hang in its own handler): the game start passes the signal
// on and, a few seconds later, SIGKILL; both are gone well within 10 s.
TEST_F(PlantedProgramE2eTest, AnEngineDeafToTerminationAndItsGameStartEndWithinTenSeconds) {
  installation.WriteGameFile("DOOM2.EXE", "plays in a source port\r\n");
  WriteStandIn("chocolate-doom", "TERM HUP");
  PtySession session({(bin / "DOOM2").string(), "@SET"}, GameSession());
  const pid_t engine = StandInStarted(session).first;
  ASSERT_NE(engine, 0);

  const auto begin = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(session.Pid(), SIGTERM), 0);
  EXPECT_EQ(session.WaitForExit(Timeout{10000}), 128 + SIGKILL) << session.Screen().Dump();
  // Killed before the game start reaped it.
  EXPECT_TRUE(Ended(engine)) << "the engine stand-in still runs";
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
  if (!Ended(engine)) ::kill(engine, SIGKILL);
}

}  // namespace
}  // namespace torvelin::e2e
