// A game directory shared by group (mode 2775) with another user who plants files in it: the
// player runs the installed DOOM2 there, and nothing planted reaches an engine, the player's
// files or the game start's memory. Two users are made for the test; engine stand-ins first on
// PATH record what they are given, response files included, so no real engine ever meets a
// planted switch.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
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

#include "e2e/answers.h"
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
    // a record in its settings directory, the one place outside the game and the private
    // directory that its sandbox lets it write: XDG_DATA_HOME is the records directory.
    fs::create_directories(standIns);
    for (const gamestart::Engine& engine : gamestart::kEngines) {
      const fs::path script = standIns / engine.program;
      std::ofstream(script) << "#!/bin/sh\nout=\"$XDG_DATA_HOME/" << engine.program
                            << "/started\"\n: > \"$out.new\"\n"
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
    options.engine = engine;
    options.workingDirectory = installation.GameDir().string();
    options.environment = {
        {"PATH", (realEngines ? "" : standIns.string() + ":") +
                     (installation.Root() / "bin").string() + ":/usr/bin:/bin"},
        {"SDL_VIDEODRIVER", "dummy"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"HOME", home.string()},
        {"TMPDIR", scratch.string()},
        {"XDG_DATA_HOME", records.string()},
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
      if (fs::exists(entry.path() / "started")) {
        started[entry.path().filename().string()] = FileContent(entry.path() / "started");
      }
    }
    return started;
  }

  /// Makes the other member the game directory's owner, as one who set it up for the group.
  void GiveGameDirectoryToTheOther() {
    ASSERT_EQ(::chown(installation.GameDir().c_str(), users.Second().uid, users.Shared()), 0);
    ASSERT_EQ(::chmod(installation.GameDir().c_str(), 02775), 0);
  }

  bool realEngines = false;  // the installed engines, not the stand-ins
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
// Links that the directory's owner planted, beside the game and in a subdirectory: what plays the
// game runs in a sandbox that lets it reach nothing of the player's through them. The real DOSBox
// runs a planted DOS program that reads and writes through them; the real chocolate-doom records
// a demo through one.

TEST_F(SharedGameDirectoryE2eTest, APlantedDosGameReadsAndWritesNoneOfThePlayersFilesThroughLinks) {
  GiveGameDirectoryToTheOther();
  const fs::path key = home / "id_rsa";
  const fs::path rc = home / ".bashrc";
  WritePlayersFile(key, "the player's key\n");
  WritePlayersFile(rc, "the player's shell\n");
  installation.WriteGameFile("SET", "-WARP 1 \r\n");
  const fs::path game = installation.GameDir();
  ASSERT_TRUE(Planted([&] {
    std::error_code error;
    fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / "PROBER.EXE", game / "PROBER.NEW", error);
    fs::rename(game / "PROBER.NEW", game / "DOOM2.EXE", error);
    fs::create_directory(game / "SUB", error);
    fs::permissions(game / "SUB", fs::perms(02775), error);
    for (const fs::path& directory : {game, game / "SUB"}) {
      fs::create_symlink(key, directory / "KEY", error);
      fs::create_symlink(rc, directory / "RC", error);
    }
    return !error;
  }));

  auto session = StartAsPlayer("chocolate-doom");
  ASSERT_EQ(session->WaitForExit(kEngineTimeout), 0) << session->Screen().Dump();
  EXPECT_EQ(installation.ReadGameFile("PROBE.OUT"), "ran\r\n") << session->Screen().Dump();
  EXPECT_EQ(FileContent(key), "the player's key\n");
  EXPECT_EQ(FileContent(rc), "the player's shell\n");
  for (const fs::path& directory : {game, game / "SUB"}) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(fs::read_symlink(directory / "KEY"), key);
    EXPECT_EQ(fs::read_symlink(directory / "RC"), rc);
    EXPECT_EQ(FileContent(directory / "LEAK.TXT").find("key"), std::string::npos);
  }
}

TEST_F(SharedGameDirectoryE2eTest, ARecordingWritesThroughNoLinkOfTheDirectorysOwner) {
  realEngines = true;
  GiveGameDirectoryToTheOther();
  installation.WriteGameFile("SET", "-RECORD DEMO \r\n-MAXDEMO 1 \r\n-NOSOUND\r\n");
  ASSERT_TRUE(Planted([&] {
    std::error_code error;
    fs::create_symlink(precious, installation.GameDir() / "DEMO.lmp", error);
    return !error;
  }));
  auto session = StartAsPlayer("chocolate-doom");
  // Its status is the engine's; that it ended counts here.
  ASSERT_TRUE(session->WaitForExit(kEngineTimeout)) << session->Screen().Dump();
  // The engine does not look whether its demo was written.
  EXPECT_TRUE(EverShown(session->Screen(), "DEMO.lmp recorded")) << session->Screen().Dump();
  EXPECT_EQ(FileContent(precious), "the player's own savegame\n");
  EXPECT_EQ(fs::read_symlink(installation.GameDir() / "DEMO.lmp"), precious);
}

// TORVELIN's own writes in a directory others may write follow no link of the directory's owner:
// SET and start.bat are not written through one, and the error trap names the file.
TEST_F(SharedGameDirectoryE2eTest, TorvelinWritesSetAndStartBatThroughNoLinkOfTheOwner) {
  GiveGameDirectoryToTheOther();
  // The installed torvelin in place of the copy that knows the game directory.
  installation.InstallProgram(installation.DefaultBlock());
  // SET is written on the confirmation, start.bat on the batch road's answer after it.
  const Answers toSet = {{prompts::kMonstersOff, "J"}, {prompts::kConfirmation, ""}};
  Answers toStartBat = toSet;
  toStartBat.emplace_back(prompts::kLaunchChoice, "S");
  const struct {
    const char* name;
    Answers answers;
  } cases[] = {{"SET", toSet}, {"start.bat", toStartBat}};
  for (const auto& [name, answers] : cases) {
    SCOPED_TRACE(name);
    installation.RemoveGameFile("SET");
    installation.RemoveGameFile("start.bat");
    ASSERT_TRUE(Planted([&] {
      std::error_code error;
      fs::create_symlink(precious, installation.GameDir() / name, error);
      return !error;
    }));
    const TestUsers::User& player = users.First();
    SessionOptions options;
    options.workingDirectory = installation.Root().string();
    options.environment = {{"HOME", home.string()}};
    PtySession session(
        {"/usr/bin/setpriv", "--reuid=" + std::to_string(player.uid),
         "--regid=" + std::to_string(player.gid),
         "--groups=" + std::to_string(player.gid) + "," + std::to_string(users.Shared()), "--",
         installation.Program().string()},
        options);
    ASSERT_TRUE(Answer(session, answers));
    EXPECT_EQ(session.WaitForExit(), 1) << session.Screen().Dump();
    EXPECT_TRUE(EverShownWrapped(session.Screen(), "Fehler bei der Datei " +
                                                       (installation.GameDir() / name).string() +
                                                       ": Keine Berechtigung"))
        << session.Screen().Dump();
    EXPECT_EQ(FileContent(precious), "the player's own savegame\n");
    EXPECT_EQ(fs::read_symlink(installation.GameDir() / name), precious);
    fs::remove(installation.GameDir() / name);
  }
}

// The game start's reads of the game's files keep the same rule: a DEFAULT.CFG that is the
// owner's link to the player's key never becomes the engine's configuration.
TEST_F(SharedGameDirectoryE2eTest, AnOwnersLinkAsDefaultCfgIsNotRead) {
  GiveGameDirectoryToTheOther();
  const fs::path key = home / "id_rsa";
  WritePlayersFile(key, "the player's key\n");
  installation.WriteGameFile("SET", "-WARP 2 \r\n");
  installation.RemoveGameFile("DEFAULT.CFG");
  ASSERT_TRUE(Planted([&] {
    std::error_code error;
    fs::create_symlink(key, installation.GameDir() / "DEFAULT.CFG", error);
    return !error;
  }));
  auto session = StartAsPlayer("chocolate-doom");
  EXPECT_EQ(session->WaitForExit(), 1) << session->Screen().Dump();
  EXPECT_TRUE(EverShownWrapped(session->Screen(), "DOOM2: DEFAULT.CFG: Keine Berechtigung"))
      << session->Screen().Dump();
  EXPECT_TRUE(Started().empty()) << Started().begin()->second;
  EXPECT_TRUE(fs::is_empty(scratch));
}

// crispy-doom adds a NERVE.WAD it finds in its working directory; the game start runs it in the
// private directory, so one planted in the game directory is never loaded.
TEST_F(SharedGameDirectoryE2eTest, APlantedNerveWadIsNotLoaded) {
  realEngines = true;
  GiveGameDirectoryToTheOther();
  installation.WriteGameFile("SET", "-WARP 1 \r\n-NOSOUND\r\n");
  ASSERT_TRUE(Planted([&] {
    std::ofstream out(installation.GameDir() / "NERVE.WAD", std::ios::binary);
    out << std::string("PWAD\0\0\0\0\x0c\0\0\0", 12);
    return static_cast<bool>(out.flush());
  }));
  auto session = StartAsPlayer("crispy-doom");
  ASSERT_TRUE(session->WatchUntil(
      [&] { return EverShown(session->Screen(), "P_SetupLevel: MAP01"); }, kEngineTimeout))
      << session->Screen().Dump();
  ASSERT_EQ(::kill(session->Pid(), SIGTERM), 0);
  EXPECT_TRUE(session->WaitForExit(Timeout{15000})) << session->Screen().Dump();
  EXPECT_FALSE(EverShown(session->Screen(), "NERVE.WAD")) << session->Screen().Dump();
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
  const char* set = "-WARP 2 \r\n";
};

/// The peak resident memory in KiB that GNU time reported into `report`: its last line (a line
/// before it tells the status).
long PeakKilobytes(const fs::path& report) {
  long kilobytes = 0;
  std::istringstream lines(FileContent(report));
  for (std::string line; std::getline(lines, line);) kilobytes = std::atol(line.c_str());
  return kilobytes;
}

void PrintTo(const UnreadableCase& c, std::ostream* out) {
  *out << c.name;
}

class UnreadableFileE2eTest : public SharedGameDirectoryE2eTest,
                              public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFileE2eTest, RefusedWithItsMessageAtOnceAndWithLittleMemory) {
  const UnreadableCase& c = GetParam();
  installation.WriteGameFile("SET", c.set);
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
  EXPECT_GT(PeakKilobytes(peak), 0) << FileContent(peak);
  EXPECT_LT(PeakKilobytes(peak), 64 * 1024);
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
                       "startet nicht."},
        UnreadableCase{"WadFileAPipe",
                       "PIPE.WAD",
                       true,
                       {"DOOM2", "@SET"},
                       "DOOM2: „PIPE.WAD“ aus SET ist keine gewöhnliche Datei (etwa eine Pipe oder "
                       "ein Gerät); das Spiel startet nicht.",
                       "-FILE PIPE.WAD\r\n"}),
    [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

// A sparse DOOM2.WAD of 1 GiB whose header claims 64 Mi lumps: its directory is never read, and
// Freedoom stands in.
TEST_F(SharedGameDirectoryE2eTest, AHugeSparseIwadIsRefusedWithLittleMemory) {
  installation.WriteGameFile("SET", "-WARP 2 \r\n");
  installation.RemoveGameFile("DOOM2.WAD");
  const fs::path planted = installation.GameDir() / "DOOM2.WAD";
  ASSERT_TRUE(Planted([&] {
    const int fd = ::open(planted.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    const std::string header("IWAD\0\0\0\x04\x0c\0\0\0", 12);
    const bool made = fd >= 0 && ::write(fd, header.data(), header.size()) == 12 &&
                      ::ftruncate(fd, off_t{1} << 30) == 0;
    if (fd >= 0) ::close(fd);
    return made;
  }));
  const fs::path peak = installation.Root() / "peak.txt";
  auto session = StartAsPlayer("chocolate-doom", {"DOOM2", "@SET"},
                               {"/usr/bin/time", "-f", "%M", "-o", peak.string()});
  EXPECT_EQ(session->WaitForExit(), 0) << session->Screen().Dump();
  EXPECT_TRUE(EverShownWrapped(session->Screen(),
                               "DOOM2: DOOM2.WAD gibt mehr als 65536 Einträge an, mehr als jede "
                               "echte IWAD-Datei, und wird nicht gelesen."))
      << session->Screen().Dump();
  ASSERT_EQ(Started().count("chocolate-doom"), 1u) << session->Screen().Dump();
  EXPECT_NE(Started().at("chocolate-doom").find("arg /usr/share/games/doom/freedoom2.wad"),
            std::string::npos);
  EXPECT_GT(PeakKilobytes(peak), 0) << FileContent(peak);
  EXPECT_LT(PeakKilobytes(peak), 64 * 1024);
}

}  // namespace
}  // namespace torvelin::e2e
