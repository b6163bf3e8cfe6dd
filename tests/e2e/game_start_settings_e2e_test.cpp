// What a player does in the engine's own menus outlives the game: settings changed there come
// back at the next start, and a game saved there lands in the game directory. The real engine
// runs in a window of a virtual X server (Xvfb), its keys typed with xdotool, as a player would.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/installed_game_start.h"
#include "e2e/pty_session.h"
#include "sample_installation.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

bool Installed(const char* program) {
  for (const char* directory : {"/usr/bin", "/usr/games"}) {
    if (::access((fs::path(directory) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

/// Runs `argv` on the X display `display` to its end; its exit status, or -1.
int RunToEnd(const std::vector<std::string>& argv, const std::string& display) {
  std::vector<char*> pointers;
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv("DISPLAY", display.c_str(), 1);
    ::execvp(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// A virtual X server on a display it chooses itself, ended with the test.
class VirtualXServer {
 public:
  VirtualXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
               "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualXServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;
  /// ":N", or empty when it did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

/// The file an engine was given with -config.
std::string ConfigGiven(pid_t engine) {
  std::ifstream in("/proc/" + std::to_string(engine) + "/cmdline", std::ios::binary);
  for (std::string word; std::getline(in, word, '\0');) {
    if (word == "-config" && std::getline(in, word, '\0')) return FileContent(word);
  }
  return "";
}

class SettingsE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"chocolate-doom", "woof", "Xvfb", "xdotool"}) {
      if (!Installed(program)) {
        GTEST_SKIP() << program << " is not installed (scripts/install-packages.sh installs it)";
      }
    }
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(InstallProject(prefix));
    fs::create_directories(home);
    fs::create_directories(scratch);
    macros = sample::UnsetChatMacros();
    macros[0] = "Hallo Welt";
    macros[7] = "Komm her!";
    installation.WriteGameFile("DEFAULT.CFG", sample::DefaultCfg(macros));
    installation.WriteGameFile("SET", "-WARP 1 \r\n-NOSOUND\r\n");
    // The player's own settings of the engine: a window, and no end screen waiting for a key.
    fs::create_directories(home / "data" / "chocolate-doom");
    std::ofstream(home / "data" / "chocolate-doom" / "chocolate-doom.cfg")
        << "fullscreen 0\nshow_endoom 0\n";
  }

  /// Starts DOOM2 @SET with `engine` in a window of the X server and waits until it takes keys:
  /// it makes its window again as it sets its video mode, and keys sent while it sets up the
  /// level are lost, so they go in once the same window has stood through 100 looks (two seconds
  /// or more).
  std::optional<pid_t> Play(std::unique_ptr<PtySession>& session, const std::string& engine) {
    SessionOptions options;
    options.workingDirectory = installation.GameDir().string();
    options.environment = {{"PATH", (prefix / "bin").string() + ":/usr/bin:/bin"},
                           {"DISPLAY", x.Display()},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"HOME", home.string()},
                           {"XDG_DATA_HOME", (home / "data").string()},
                           {"XDG_CONFIG_HOME", (home / "config").string()},
                           {"TMPDIR", scratch.string()},
                           {"TORVELIN_ENGINE", engine}};
    options.unset = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY"};
    session = std::make_unique<PtySession>(
        std::vector<std::string>{(prefix / "bin" / "DOOM2").string(), "@SET"}, options);
    std::optional<pid_t> started;
    std::string window;
    int steady = 0;
    const bool playing = KeepReadingUntil(
        *session,
        [&] {
          started = StartedProgram(session->Pid());
          std::error_code error;
          if (!started || fs::read_symlink("/proc/" + std::to_string(*started) + "/exe", error) !=
                              "/usr/games/" + engine) {
            return false;
          }
          const std::string now = EngineWindows(*started);
          steady = !now.empty() && now == window ? steady + 1 : 0;
          window = now;
          return steady >= 100;
        },
        kEngineTimeout);
    if (!playing) return std::nullopt;
    return started;
  }

  /// The engine's windows as xdotool names them, in order; empty while it has none.
  std::string EngineWindows(pid_t engine) {
    const std::string listing = (scratch.parent_path() / "windows").string();
    const std::string command = "xdotool search --all --pid " + std::to_string(engine) +
                                " --class . | sort > " + listing + " 2>/dev/null";
    if (RunToEnd({"sh", "-c", command}, x.Display()) != 0) return "";
    return FileContent(listing);
  }

  /// Types keys into the engine's window; whether xdotool reports success.
  bool Type(pid_t engine, const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "search", "--all"};
    argv.insert(argv.end(), {"--pid", std::to_string(engine), "--class", ".", "windowfocus",
                             "--sync", "key", "--delay", "400"});
    argv.insert(argv.end(), keys.begin(), keys.end());
    return RunToEnd(argv, x.Display()) == 0;
  }

  VirtualXServer x;
  GameInstallation installation;
  const fs::path prefix = installation.Root() / "prefix";
  const fs::path home = installation.Root() / "home";
  const fs::path scratch = installation.Root() / "tmp";
  std::array<std::string, 10> macros;
};

// The screen made smaller twice in chocolate-doom's game is in DEFAULT.CFG, in its own line,
// when the game has ended, and the next start gives it to the engine; the chat macros and every
// other line stay as they were.
TEST_F(SettingsE2eTest, ScreenSizeChangedInChocolateDoomIsInDefaultCfgAtTheNextStart) {
  const std::string before = sample::DefaultCfg(macros);
  std::unique_ptr<PtySession> session;
  std::optional<pid_t> engine = Play(session, "chocolate-doom");
  ASSERT_TRUE(engine) << session->Screen().Dump();
  // Its window goes with the last key, which xdotool may report as an error: the end tells.
  Type(*engine, {"minus", "minus", "F10", "y"});
  ASSERT_EQ(session->WaitForExit(Timeout{15000}), 0) << session->Screen().Dump();

  std::string expected = before;
  expected.replace(expected.find("screenblocks\t\t9\r\n"), 17, "screenblocks\t\t7\r\n");
  EXPECT_EQ(FileContent(installation.GameDir() / "DEFAULT.CFG"), expected);
  EXPECT_TRUE(fs::is_empty(scratch));

  engine = Play(session, "chocolate-doom");
  ASSERT_TRUE(engine) << session->Screen().Dump();
  EXPECT_EQ(ConfigGiven(*engine), expected);
  ::kill(session->Pid(), SIGTERM);
  EXPECT_TRUE(session->WaitForExit(Timeout{15000})) << session->Screen().Dump();
}

// woof reads DEFAULT.CFG's key codes as other keys: it plays with a settings file of its own
// layout, kept in the game directory, which holds DEFAULT.CFG's chat macros and its own keys
// (the arrows among them) once it has quit through its menu; DEFAULT.CFG stays as it was.
TEST_F(SettingsE2eTest, WoofKeepsItsOwnSettingsWithTheChatMacrosOfDefaultCfg) {
  const std::string before = sample::DefaultCfg(macros);
  std::unique_ptr<PtySession> session;
  std::optional<pid_t> engine = Play(session, "woof");
  ASSERT_TRUE(engine) << session->Screen().Dump();
  Type(*engine, {"F10", "y"});
  ASSERT_EQ(session->WaitForExit(Timeout{15000}), 0) << session->Screen().Dump();
  const std::string kept = FileContent(installation.GameDir() / "woof.cfg");
  EXPECT_NE(kept.find("\nchatmacro0                     \"Hallo Welt\"\n"), std::string::npos)
      << kept;
  EXPECT_NE(kept.find("\nchatmacro7                     \"Komm her!\"\n"), std::string::npos);
  EXPECT_NE(kept.find("\ninput_forward                  w, uparrow\n"), std::string::npos);
  EXPECT_NE(kept.find("\ninput_turnleft                 leftarrow\n"), std::string::npos);
  EXPECT_EQ(FileContent(installation.GameDir() / "DEFAULT.CFG"), before);
  EXPECT_TRUE(fs::is_empty(scratch));
}

// A game saved in chocolate-doom's menu is in the game directory once the game has ended, under
// the engine's name and with the description typed, though the engine saved it into its private
// save directory; the other savegame stays as it was.
TEST_F(SettingsE2eTest, AGameSavedInTheEnginesMenuLandsInTheGameDirectory) {
  installation.AddSavegame(3, "ALTER STAND");
  const std::string other = FileContent(installation.GameDir() / "doomsav3.dsg");
  std::unique_ptr<PtySession> session;
  std::optional<pid_t> engine = Play(session, "chocolate-doom");
  ASSERT_TRUE(engine) << session->Screen().Dump();
  // The save menu's first slot, a description typed over its empty line, then the quit.
  Type(*engine, {"F2", "Return", "n", "e", "u", "Return", "F10", "y"});
  ASSERT_EQ(session->WaitForExit(Timeout{15000}), 0) << session->Screen().Dump();
  const std::string saved = FileContent(installation.GameDir() / "doomsav0.dsg");
  ASSERT_GE(saved.size(), 47u) << "no doomsav0.dsg in the game directory";
  EXPECT_EQ(saved.substr(0, 4), std::string("NEU\0", 4));
  EXPECT_EQ(saved.substr(24, 11), "version 109");
  EXPECT_EQ(FileContent(installation.GameDir() / "doomsav3.dsg"), other);
  EXPECT_TRUE(fs::is_empty(scratch));
}

}  // namespace
}  // namespace torvelin::e2e
