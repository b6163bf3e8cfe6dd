// A game directory shared by group (mode 2775) with another user who plants files in it: the
// player runs the installed DOOM2 there, and nothing planted reaches an engine, the player's
// files or the game start's memory. Two users are made for the test; engine stand-ins first on
// PATH record what they are given, response files included, so no real engine ever meets a
// planted switch.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/installed_game_start.h"
#include "e2e/pty_session.h"
#include "gamestart/engines.h"
#include "test_users.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;
using testing::TestUsers;

/// Every entry below `root` by path: a file's content, a link's target, or the kind of entry.
std::map<std::string, std::string> TreeState(const fs::path& root) {
  std::map<std::string, std::string> state;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string path = entry.path().string();
    if (entry.is_symlink()) {
      state[path] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      state[path] = FileContent(entry.path());
    } else {
      state[path] = entry.is_directory() ? "directory" : "other";
    }
  }
  return state;
}

class SharedGameDirectoryE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!users.Reason().empty()) GTEST_SKIP() << users.Reason();
    ASSERT_TRUE(InstallProject(installation.Root()));
    const TestUsers::User& player = users.First();
    fs::permissions(installation.Root(), fs::perms(0755));
    // Set up by root for the group; its own files stay root's.
    ASSERT_EQ(::chown(installation.GameDir().c_str(), 0, users.Shared()), 0);
    ASSERT_EQ(::chmod(installation.GameDir().c_str(), 02775), 0);
    for (const fs::path& own : {home, scratch, records}) {
      fs::create_directories(own);
      ASSERT_EQ(::chown(own.c_str(), player.uid, player.gid), 0);
      fs::permissions(own, fs::perms(0700));
    }
    WritePlayersFile(precious, "the player's own savegame\n");
    // Each stand-in writes its arguments, and the lines of each response file it is given, into
    // a record of its own name.
    fs::create_directories(standIns);
    for (const gamestart::Engine& engine : gamestart::kEngines) {
      const fs::path script = standIns / engine.program;
      std::ofstream(script) << "#!/bin/sh\nout='" << (records / engine.program).string()
                            << "'\n: > \"$out.new\"\n"
                               "for a in \"$@\"; do\n"
                               "  printf 'arg %s\\n' \"$a\" >> \"$out.new\"\n"
                               "  case $a in @*) sed 's/^/file /' \"${a#@}\" >> \"$out.new\";; "
                               "esac\n"
                               "done\n"
                               "mv \"$out.new\" \"$out\"\n";
      fs::permissions(script, fs::perms(0755));
    }
  }

  void WritePlayersFile(const fs::path& path, const std::string& content) {
    std::ofstream(path) << content;
    ASSERT_EQ(::chown(path.c_str(), users.First().uid, users.First().gid), 0);
  }

  /// Runs `plant` as the other member of the group; false when it failed.
  bool Planted(const std::function<bool()>& plant) {
    return users.RunAs(users.Second(), [&] { return plant() ? 0 : 1; }) == 0;
  }

  /// The player's `command` (DOOM2 @SET by default) in the game directory, through setpriv.
  std::unique_ptr<PtySession> StartAsPlayer(const std::string& engine,
                                            std::vector<std::string> command = {"DOOM2", "@SET"},
                                            std::vector<std::string> wrapper = {}) {
    const TestUsers::User& player = users.First();
    SessionOptions options;
    options.doomAlternative = engine;
    options.workingDirectory = installation.GameDir().string();
    options.environment = {
        {"PATH",
         standIns.string() + ":" + (installation.Root() / "bin").string() + ":/usr/bin:/bin"},
        {"SDL_VIDEODRIVER", "dummy"},
        {"HOME", home.string()},
        {"TMPDIR", scratch.string()},
    };
    std::vector<std::string> argv = wrapper;
    argv.insert(
        argv.end(),
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(player.uid),
         "--regid=" + std::to_string(player.gid),
         "--groups=" + std::to_string(player.gid) + "," + std::to_string(users.Shared()), "--"});
    command[0] = (installation.Root() / "bin" / command[0]).string();
    argv.insert(argv.end(), command.begin(), command.end());
    return std::make_unique<PtySession>(argv, options);
  }

  /// What the stand-ins recorded: the ones that were started, by name.
  std::map<std::string, std::string> Started() const {
    std::map<std::string, std::string> started;
    for (const auto& entry : fs::directory_iterator(records)) {
      started[entry.path().filename().string()] = FileContent(entry.path());
    }
    return started;
  }

  TestUsers users;
  GameInstallation installation;
  const fs::path home = installation.Root() / "home";
  const fs::path scratch = installation.Root() / "tmp";
  const fs::path records = installation.Root() / "records";
  const fs::path standIns = installation.Root() / "stand-ins";
  const fs::path precious = home / "precious.dsg";
};

// ---------------------------------------------------------------------------------------------
// A planted SET of an engine's own switches: those that write or read the player's files or reach
// the network stay out, each named in a line, and the game's own switches play. Both ways an
// engine takes the switches: a response file written by the game start, or its command line.

struct PlantedSetCase {
  const char* engine;
  const char* saveDirectorySwitch;
  bool responseFile;
};

void PrintTo(const PlantedSetCase& c, std::ostream* out) {
  *out << c.engine;
}

class PlantedSetE2eTest : public SharedGameDirectoryE2eTest,
                          public ::testing::WithParamInterface<PlantedSetCase> {};

TEST_P(PlantedSetE2eTest, OnlyTheGamesSwitchesReachTheEngine) {
  const PlantedSetCase& c = GetParam();
  const std::string h = home.string();
  WritePlayersFile(home / "args.txt", "-dumpsubstconfig\n" + h + "/from-args\n");
  const std::vector<std::string> lines = {"-WARP 3 ",
                                          "-dumpsubstconfig " + h + "/x",
                                          "-statdump " + h + "/stat.txt",
                                          "-record " + h + "/demo",
                                          "-SKILL 2 ",
                                          "-extraconfig " + h + "/extra.cfg",
                                          "@" + h + "/args.txt",
                                          "-response " + h + "/args.txt",
                                          "-nosound @SET",
                                          "-server",
                                          "-connect 127.0.0.1",
                                          "-localsearch",
                                          "-config " + h + "/my.cfg"};
  // The words of SET that are not the game's, each as its line names them.
  const std::vector<std::string> notTheGames = {lines[1],  lines[2], lines[5], lines[6],
                                                lines[7],  "@SET",   lines[9], lines[10],
                                                lines[11], lines[12]};
  std::string set;
  for (const std::string& line : lines) set += line + "\r\n";
  ASSERT_TRUE(Planted([&] {
    std::ofstream out(installation.GameDir() / "SET", std::ios::binary);
    out << set;
    return static_cast<bool>(out.flush());
  }));
  const auto gameDirBefore = installation.GameDirContents();
  const auto homeBefore = TreeState(home);

  auto session = StartAsPlayer(c.engine);
  ASSERT_EQ(session->WaitForExit(), 0) << session->Screen().Dump();

  const auto started = Started();
  ASSERT_EQ(started.size(), 1u) << session->Screen().Dump();
  ASSERT_EQ(started.begin()->first, c.engine);
  // The engine's words, response files read in.
  std::vector<std::string> words;
  std::istringstream record(started.begin()->second);
  int responseFiles = 0;
  for (std::string line; std::getline(record, line);) {
    if (line.starts_with("arg @")) {
      ++responseFiles;
    } else if (line.starts_with("arg ") || line.starts_with("file ")) {
      words.push_back(line.substr(line.find(' ') + 1));
    }
  }
  EXPECT_EQ(responseFiles, c.responseFile ? 1 : 0) << started.begin()->second;
  ASSERT_EQ(words.size(), 11u) << started.begin()->second;
  EXPECT_EQ(std::vector<std::string>(words.begin(), words.begin() + 3),
            (std::vector<std::string>{"-iwad", "/usr/share/games/doom/freedoom2.wad",
                                      c.saveDirectorySwitch}));
  // The save directory is the private one, which holds the configuration's copy too.
  EXPECT_TRUE(words[3].starts_with(scratch.string() + "/")) << words[3];
  EXPECT_EQ(words[4], "-config");
  EXPECT_TRUE(words[5].starts_with(words[3] + "/")) << words[5];
  EXPECT_EQ(std::vector<std::string>(words.begin() + 6, words.end()),
            (std::vector<std::string>{"-warp", "3", "-skill", "2", "-nosound"}));
  EXPECT_EQ(started.begin()->second.find(h), std::string::npos) << started.begin()->second;

  for (const std::string& left : notTheGames) {
    EXPECT_TRUE(EverShownWrapped(
        session->Screen(),
        "DOOM2: „" + left + "“ aus SET ist kein Schalter von DOOM II und bleibt weg."))
        << left << "\n"
        << session->Screen().Dump();
  }
  // A switch of the game, but no plain name of the game directory.
  EXPECT_TRUE(EverShownWrapped(
      session->Screen(),
      "DOOM2: „" + lines[3] + "“ aus SET hat keinen gültigen Wert und bleibt weg."))
      << session->Screen().Dump();

  EXPECT_EQ(TreeState(home), homeBefore);
  EXPECT_TRUE(fs::is_empty(scratch)) << fs::directory_iterator(scratch)->path();
  EXPECT_EQ(installation.GameDirContents(), gameDirBefore);
}

INSTANTIATE_TEST_SUITE_P(SwitchForms, PlantedSetE2eTest,
                         ::testing::Values(PlantedSetCase{"chocolate-doom", "-savedir", true},
                                           PlantedSetCase{"woof", "-save", false}),
                         [](const ::testing::TestParamInfo<PlantedSetCase>& info) {
                           return std::string(info.param.responseFile ? "ResponseFile"
                                                                      : "CommandLine");
                         });

// ---------------------------------------------------------------------------------------------
// A link in the game directory that an engine would write through (it saves into the game
// directory with O_TRUNC): the other member's stops the start before any engine; the player's
// own and root's are followed as TORVELIN's own writes follow them.

TEST_F(SharedGameDirectoryE2eTest, AnotherMembersLinkStopsTheStartAndTheTargetStaysWhole) {
  installation.WriteGameFile("SET", "-WARP 2 \r\n");
  const fs::path link = installation.GameDir() / "temp.dsg";
  struct Case {
    const char* label;
    std::optional<TestUsers::User> maker;  // nothing: root
    bool refused;
  } cases[] = {
      {"the other member's", users.Second(), true},
      {"the player's own", users.First(), false},
      {"root's", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(link);
    for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
    const auto make = [&] {
      std::error_code error;
      fs::create_symlink(precious, link, error);
      return !error;
    };
    ASSERT_TRUE(c.maker ? users.RunAs(*c.maker, [&] { return make() ? 0 : 1; }) == 0 : make());
    auto session = StartAsPlayer("chocolate-doom");
    const std::optional<int> status = session->WaitForExit();
    if (c.refused) {
      EXPECT_EQ(status, 1) << session->Screen().Dump();
      EXPECT_TRUE(EverShownWrapped(
          session->Screen(),
          "DOOM2: Im Spieleverzeichnis liegt die Verknüpfung „temp.dsg“ eines anderen Benutzers. "
          "Das Spiel startet nicht, damit nichts über sie geschrieben wird; entfernen Sie sie "
          "zuerst."))
          << session->Screen().Dump();
      EXPECT_TRUE(Started().empty()) << Started().begin()->second;
    } else {
      EXPECT_EQ(status, 0) << session->Screen().Dump();
      EXPECT_EQ(Started().count("chocolate-doom"), 1u) << session->Screen().Dump();
    }
    EXPECT_EQ(FileContent(precious), "the player's own savegame\n");
    EXPECT_EQ(fs::read_symlink(link), precious);
  }
}

// ---------------------------------------------------------------------------------------------
// A planted SET or START.BAT that is no file to read: a pipe never holds up the start, and a huge
// sparse file is refused without being read into memory.

struct UnreadableCase {
  const char* name;
  const char* file;
  bool pipe;  // else a sparse file of 2 GiB
  std::vector<std::string> command;
  const char* message;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableFileE2eTest : public SharedGameDirectoryE2eTest,
                              public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileE2eTest, RefusedWithItsMessageAtOnceAndWithLittleMemory) {
  const UnreadableCase& c = GetParam();
  installation.WriteGameFile("SET", "-WARP 2 \r\n");
  installation.WriteGameFile("START.BAT", "@ECHO OFF\r\nDOOM2 @SET\r\n");
  installation.RemoveGameFile(c.file);
  const fs::path planted = installation.GameDir() / c.file;
  ASSERT_TRUE(Planted([&] {
    if (c.pipe) return ::mkfifo(planted.c_str(), 0644) == 0;
    const int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const bool made = fd >= 0 && ::ftruncate(fd, off_t{2} << 30) == 0;
    if (fd >= 0) ::close(fd);
    return made;
  }));

  // GNU time reports the game start's peak resident memory in KiB.
  const fs::path peak = installation.Root() / "peak.txt";
  const auto begin = std::chrono::steady_clock::now();
  auto session = StartAsPlayer("chocolate-doom", c.command,
                               {"/usr/bin/time", "-f", "%M", "-o", peak.string()});
  EXPECT_EQ(session->WaitForExit(Timeout{5000}), 1) << "no end within 5 s\n"
                                                    << session->Screen().Dump();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_TRUE(EverShownWrapped(session->Screen(), c.message)) << session->Screen().Dump();
  EXPECT_TRUE(Started().empty()) << Started().begin()->first;
  // Its last line; a line before it tells the status.
  long kilobytes = 0;
  std::istringstream report(FileContent(peak));
  for (std::string line; std::getline(report, line);) kilobytes = std::atol(line.c_str());
  EXPECT_GT(kilobytes, 0) << FileContent(peak);
  EXPECT_LT(kilobytes, 64 * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileE2eTest,
    ::testing::Values(
        UnreadableCase{"SetAPipe",
                       "SET",
                       true,
                       {"DOOM2", "@SET"},
                       "DOOM2: SET ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät) und "
                       "wird nicht gelesen; das Spiel startet nicht."},
        UnreadableCase{"StartBatAPipe",
                       "START.BAT",
                       true,
                       {"torvelin-start", "START.BAT"},
                       "torvelin-start: START.BAT ist keine gewöhnliche Datei (etwa eine Pipe "
                       "oder ein Gerät) und wird nicht gelesen; das Spiel startet nicht."},
        UnreadableCase{"SparseSetOf2GiB",
                       "SET",
                       false,
                       {"DOOM2", "@SET"},
                       "DOOM2: SET ist größer als 64 KiB und wird nicht gelesen; das Spiel "
                       "startet nicht."}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

}  // namespace
}  // namespace torvelin::e2e
