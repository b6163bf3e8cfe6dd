// The game start as a user meets it after a fresh `cmake --install`: torvelin's direct road leaves
// the game command to an interactive bash whose PATH holds the install's bin directory and the
// system's directories only, and the installed DOOM2, SERSETUP or IPXSETUP starts the game in the
// game directory (named with blanks and a quote). The DOS road runs DOS stand-ins in DOSBox that
// write their command tail and the response file they read; the source-port road records a demo
// whose header shows the answers; refused starts give their message and start nothing.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/installed_game_start.h"
#include "e2e/pty_session.h"
#include "gamestart/engines.h"
#include "gamestart/roads/road.h"
#include "listening_socket.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"
#include "sample_installation.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;
using namespace prompts;

constexpr char kPartnerPrompt[] =
    "Rechnername oder Adresse des Partners (leer: auf den Partner warten) : ";
/// Blanks and a quote: taken whole by the shell's cd, the DOSBox mount and the engine.
constexpr char kGameDirName[] = "Spiele \"DOOM\" 2";

Answers Join(std::initializer_list<Answers> parts) {
  Answers joined;
  for (const Answers& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

/// DOSBox and every engine the game start knows, as stand-ins are made for them.
std::vector<std::string> StandInPrograms() {
  std::vector<std::string> programs = {std::string(gamestart::kDosbox.program)};
  for (const gamestart::Engine& engine : gamestart::kEngines) {
    programs.emplace_back(engine.program);
  }
  return programs;
}

/// A TCP and UDP port on 127.0.0.1 that nothing listens on just now.
int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "no free port";
  }
  ::close(fd);
  return ntohs(address.sin_port);
}

/// A game installation whose programs come from `cmake --install` into its root: bin/ holds
/// torvelin (configured for the game directory), torvelin-start and the links to it.
class InstalledGame : public ::testing::Test {
 protected:
  InstalledGame() : installation(kGameDirName) {}

  void SetUp() override {
    ASSERT_TRUE(InstallProject(installation.Root()));
    const BlockValues block = installation.DefaultBlock();
    sample::InstallPatchedProgram(Bin() / "torvelin", Bin() / "torvelin", block.gameDir,
                                  block.launcherDir);
    fs::create_directories(home);
    fs::create_directories(scratch);
  }

  fs::path Bin() const { return installation.Root() / "bin"; }

  /// Bash with the install's bin and the system's directories only on PATH, SDL's dummy drivers,
  /// a home and a TMPDIR of the test's own.
  std::unique_ptr<PtySession> StartBash() {
    BashOptions options;
    options.session.workingDirectory = installation.Root().string();
    options.session.environment =
        HeadlessPlayer(Bin().string() + ":/usr/local/bin:/usr/bin:/bin", home, scratch);
    return StartInteractiveBash(options);
  }

  /// Types a command once the shell is back and waits for its output: the started game has
  /// ended and the shell runs commands again.
  void ExpectShellBack(PtySession& bash) {
    bash.TypeLine("echo \"$((6 * 7))-back\"");
    EXPECT_TRUE(bash.WaitForScreenContaining("42-back", kEngineTimeout)) << bash.Screen().Dump();
  }

  void ExpectNoPrivateDirectoryLeft() {
    EXPECT_TRUE(fs::is_empty(scratch)) << fs::directory_iterator(scratch)->path();
  }

  GameInstallation installation;
  const fs::path home = installation.Root() / "home";
  const fs::path scratch = installation.Root() / "tmp";
};

// ---------------------------------------------------------------------------------------------
// The DOS road.

struct DosRoadCase {
  const char* name;
  Answers answers;  // those not the default walk's, up to the confirmation
  const char* program;
  bool partnerQuestion;
};

void PrintTo(const DosRoadCase& dosCase, std::ostream* out) {
  *out << dosCase.name;
}

class DosRoadE2eTest : public InstalledGame, public ::testing::WithParamInterface<DosRoadCase> {
 protected:
  void SetUp() override {
    InstalledGame::SetUp();
    for (const char* name : {"DOOM2.EXE", "SERSETUP.EXE", "IPXSETUP.EXE"}) {
      fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / name, installation.GameDir() / name,
                    fs::copy_options::overwrite_existing);
    }
  }
};

// Fast monsters and deathmatch by default.
const Answers kLinkedGame = {{kStartLevel, "7"},
                             {kSkill, "4"},
                             {kRespawnMonsters, "N"},
                             {kRespawnItems, "N"},
                             {kTimeLimit, "N"}};

TEST_P(DosRoadE2eTest, DirectRoadRunsTheStandInInDosboxWithTheResponseFileByteForByte) {
  const DosRoadCase& c = GetParam();
  const std::string defaultCfg = installation.ReadGameFile("DEFAULT.CFG").value();
  auto bash = StartBash();
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("torvelin");
  ASSERT_TRUE(Answer(*bash, Join({c.answers, {{kLaunchChoice, "D"}}})));
  if (c.partnerQuestion) {
    // Waiting for the partner does not hold up the stand-in, which never opens the port.
    ASSERT_TRUE(bash->WaitForPrompt(kPartnerPrompt)) << bash->Screen().Dump();
    const std::string port = std::to_string(FreePort());
    bash->TypeLine(":" + port);
    // The answer typed is taken, not the empty line the shell's type-ahead left behind.
    EXPECT_TRUE(bash->WaitForScreenContaining("Warte an Port " + port + " auf den Partner"))
        << bash->Screen().Dump();
  }
  const fs::path out = installation.GameDir() / (std::string(c.program) + ".OUT");
  ASSERT_TRUE(WaitForFile(*bash, out)) << "the stand-in wrote nothing\n" << bash->Screen().Dump();
  ExpectShellBack(*bash);

  const std::string set = installation.ReadGameFile("SET").value_or("<no SET>");
  EXPECT_EQ(FileContent(out), " @SET\r\n" + set);
  EXPECT_NE(set.find("-SKILL 4 \r\n"), std::string::npos) << set;
  EXPECT_EQ(installation.ReadGameFile("DEFAULT.CFG"), defaultCfg);
  ExpectNoPrivateDirectoryLeft();
}

INSTANTIATE_TEST_SUITE_P(
    GameTypes, DosRoadE2eTest,
    ::testing::Values(
        DosRoadCase{
            "Normal",
            {{kStartLevel, "7"}, {kSkill, "4"}, {kRespawnMonsters, "N"}, {kFastMonsters, "N"}},
            "DOOM2",
            false},
        DosRoadCase{"SerialCable", Join({{{kGameType, "S"}, {kComPort, "2"}}, kLinkedGame}),
                    "SERSETUP", true},
        DosRoadCase{"ModemAnswering", Join({{{kGameType, "M"}, {kModemRole, "E"}}, kLinkedGame}),
                    "SERSETUP", false},
        DosRoadCase{"IpxNetwork", Join({{{kGameType, "I"}, {kIpxPort, "5000"}}, kLinkedGame}),
                    "IPXSETUP", true}),
    [](const ::testing::TestParamInfo<DosRoadCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The source-port road: the placeholder DOOM2.EXE is no DOS program and the placeholder DOOM2.WAD
// no IWAD, so chocolate-doom (found in /usr/games, which is not on PATH) plays Freedoom; a real
// IWAD in the game directory is played instead. A demo
// of 1 KB makes it end by itself; its header holds version, skill - 1, episode, map, deathmatch,
// and respawn, fast and nomonsters (non-zero when set).

struct SourcePortCase {
  const char* name;
  Answers answers;    // to the start question, included; empty: SET written by hand
  std::string set;    // written by hand when there are no answers
  std::string typed;  // typed into the shell after torvelin has ended; {DIR} is the game dir
  const char* demo;   // the demo file's name
  int skill;          // as the game counts it, from 0
  int map;
  bool deathmatch, respawn, fast, noMonsters;
  bool batchFile;
  bool ownIwad;  // the game directory holds a real IWAD, as "doom2.wad"
};

void PrintTo(const SourcePortCase& portCase, std::ostream* out) {
  *out << portCase.name;
}

class SourcePortE2eTest : public InstalledGame,
                          public ::testing::WithParamInterface<SourcePortCase> {};

Answers RecordedNormalGame(const char* level, const char* skill, const char* monstersOff,
                           const char* respawnFast, const char* demo, const char* road) {
  Answers answers = {{kStartLevel, level}, {kSkill, skill}, {kMonstersOff, monstersOff}};
  if (std::string(monstersOff) == "N") {
    answers.insert(answers.end(), {{kRespawnMonsters, respawnFast}, {kFastMonsters, respawnFast}});
  }
  return Join({answers,
               {{kOtherSwitches, "J"},
                {kSound, "J"},
                {kRecordDemo, "J"},
                {kDemoName, demo},
                {kDemoSize, "1"},
                {kLaunchChoice, road}}});
}

TEST_P(SourcePortE2eTest, EngineRecordsADemoWithTheSwitchesOfTheResponseFile) {
  const SourcePortCase& c = GetParam();
  if (!c.set.empty()) installation.WriteGameFile("SET", c.set);
  if (c.ownIwad) {
    installation.RemoveGameFile("DOOM2.WAD");
    fs::create_symlink("/usr/share/games/doom/freedoom2.wad", installation.GameDir() / "doom2.wad");
  }
  const auto before = DirectoryState(installation.GameDir());
  auto bash = StartBash();
  ASSERT_NE(bash, nullptr);
  if (!c.answers.empty()) {
    bash->TypeLine("torvelin");
    ASSERT_TRUE(Answer(*bash, c.answers));
  }
  if (!c.typed.empty()) {
    if (!c.answers.empty()) {
      // torvelin has ended once its screen has given way to the shell's prompt.
      ASSERT_TRUE(bash->WaitUntil([&] {
        return bash->Screen().TrimmedRow(bash->Screen().Cursor().row) == "E2E$";
      })) << bash->Screen().Dump();
    }
    std::string typed = c.typed;
    typed.replace(typed.find("{DIR}"), 5, ShellQuoted(installation.GameDir().string()));
    bash->TypeLine(typed);
  }
  const fs::path demo = installation.GameDir() / c.demo;
  ASSERT_TRUE(WaitForFile(*bash, demo)) << "no demo recorded\n" << bash->Screen().Dump();
  ExpectShellBack(*bash);
  EXPECT_EQ(EverShown(bash->Screen(), ": Keine echte DOOM2.WAD im Spieleverzeichnis"), !c.ownIwad)
      << bash->Screen().Dump();

  const std::string header = FileContent(demo);
  ASSERT_GE(header.size(), 8u);
  EXPECT_EQ(header[1], c.skill);
  EXPECT_EQ(header[2], 1);  // DOOM II has no episodes
  EXPECT_EQ(header[3], c.map);
  EXPECT_EQ(header[4] != 0, c.deathmatch);
  EXPECT_EQ(header[5] != 0, c.respawn);
  EXPECT_EQ(header[6] != 0, c.fast);
  EXPECT_EQ(header[7] != 0, c.noMonsters);

  // The game directory changed only by the response file (and batch file) torvelin wrote and
  // the demo the game recorded; DEFAULT.CFG stayed as it was.
  auto after = DirectoryState(installation.GameDir());
  after.erase(c.demo);
  std::set<std::string> written = {"SET"};
  if (c.batchFile) written.insert("start.bat");
  for (const std::string& name : written) {
    EXPECT_EQ(after.count(name), 1u) << name;
    after.erase(name);
  }
  auto expected = before;
  for (const std::string& name : written) expected.erase(name);
  EXPECT_EQ(after, expected);
  ExpectNoPrivateDirectoryLeft();
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SourcePortE2eTest,
    ::testing::Values(SourcePortCase{"DirectRoadRespawningFastMonsters",
                                     RecordedNormalGame("7", "4", "N", "J", "FAST7", "D"), "", "",
                                     "FAST7.lmp", 3, 7, false, true, true, false, false, false},
                      SourcePortCase{"BatchRoadWithoutMonsters",
                                     RecordedNormalGame("12", "2", "J", "", "EMPTY12", "S"), "",
                                     "cd -- {DIR} && torvelin-start start.bat", "EMPTY12.lmp", 1,
                                     12, false, false, false, true, true, false},
                      SourcePortCase{
                          "DeathmatchTypedByHandWithTheGamesOwnIwad",
                          {},
                          "-WARP 3 \r\n-SKILL 5 \r\n-DEATHMATCH\r\n-NOSOUND\r\n-RECORD DM3\r\n"
                          "-MAXDEMO 1 \r\n",
                          "cd -- {DIR} && DOOM2 @SET",
                          "DM3.lmp",
                          4,
                          3,
                          true,
                          false,
                          false,
                          false,
                          false,
                          true}),
    [](const ::testing::TestParamInfo<SourcePortCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Refused starts, with stand-in engines first on PATH that note it when they are started.

struct RefusalCase {
  const char* name;
  std::vector<std::string> command;  // argv; [0] is looked up in the test's bin directory
  std::vector<std::pair<std::string, std::string>> environment;
  bool inGameDirectory;
  const char* message;
  int status;
};

void PrintTo(const RefusalCase& refusalCase, std::ostream* out) {
  *out << refusalCase.name;
}

class RefusalE2eTest : public ::testing::TestWithParam<RefusalCase> {
 protected:
  void SetUp() override {
    fs::create_directories(bin);
    for (const char* name : {"DOOM2", "SERSETUP", "IPXSETUP", "torvelin-start"}) {
      fs::create_symlink(TORVELIN_START_BINARY, bin / name);
    }
    for (const std::string& engine : StandInPrograms()) {
      std::ofstream(bin / engine) << "#!/bin/sh\necho \"$0 $*\" >> " << ShellQuoted(started)
                                  << "\n";
      fs::permissions(bin / engine, fs::perms(0755));
    }
    fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / "DOOM2.EXE",
                  installation.GameDir() / "DOOM2.EXE", fs::copy_options::overwrite_existing);
    installation.WriteGameFile("SET", "-WARP 1 \r\n");
    installation.WriteGameFile("start.bat", "@ECHO OFF\r\nDOOM2 @SET\r\ndel *.*\r\n");
  }

  GameInstallation installation{"Spiele \"$(touch pwned)\"; 2"};
  const fs::path bin = installation.Root() / "start-bin";
  // In the game directory: the sandbox of a started engine lets it write nowhere else of the
  // test's.
  const fs::path started = installation.GameDir() / "started.txt";
};

TEST_P(RefusalE2eTest, MessageAndStatusAndNothingStarted) {
  const RefusalCase& c = GetParam();
  SessionOptions options;
  options.workingDirectory =
      (c.inGameDirectory ? installation.GameDir() : installation.Root()).string();
  options.environment = {{"PATH", bin.string() + ":/usr/bin:/bin"}, {"DISPLAY", ":0"}};
  options.environment.insert(options.environment.end(), c.environment.begin(), c.environment.end());
  std::vector<std::string> argv = c.command;
  argv[0] = (bin / argv[0]).string();
  const auto before = installation.GameDirContents();
  PtySession session(argv, options);
  EXPECT_EQ(session.WaitForExit(), c.status) << session.Screen().Dump();
  EXPECT_NE(ScreenText(session.Screen()).find(c.message), std::string::npos)
      << session.Screen().Dump();
  EXPECT_FALSE(fs::exists(started)) << FileContent(started);
  EXPECT_EQ(installation.GameDirContents(), before);
  EXPECT_FALSE(fs::exists(installation.GameDir() / "pwned"));
  EXPECT_FALSE(fs::exists(installation.Root() / "pwned"));
}

const std::vector<std::pair<std::string, std::string>> kNoDisplay = {
    {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalE2eTest,
    ::testing::Values(RefusalCase{"NoDisplay",
                                  {"DOOM2", "@SET"},
                                  kNoDisplay,
                                  true,
                                  "DOOM2: Kein Bildschirm für das Spiel",
                                  1},
                      RefusalCase{"ShellCodeAfterTheResponseFile",
                                  {"DOOM2", "@SET;touch pwned"},
                                  {},
                                  true,
                                  "„@SET;touch pwned“ wird nicht ausgeführt.",
                                  1},
                      RefusalCase{"CommandSubstitution",
                                  {"SERSETUP", "$(touch pwned)"},
                                  {},
                                  true,
                                  "„$(touch pwned)“ wird nicht ausgeführt.",
                                  1},
                      RefusalCase{"QuoteAndLineBreak",
                                  {"IPXSETUP", "@SET\"\nexit"},
                                  {},
                                  true,
                                  "„@SET\"?exit“ wird nicht ausgeführt.",
                                  1},
                      RefusalCase{
                          "OutsideTheGameDirectory",
                          {"DOOM2", "@SET"},
                          {},
                          false,
                          "DOOM2: Im aktuellen Verzeichnis ist kein DOOM II (DOOM2.EXE fehlt).",
                          1},
                      RefusalCase{"BatchFileWithAnotherCommand",
                                  {"torvelin-start", "START.BAT"},
                                  {},
                                  true,
                                  "ist kein Befehl des Spiels und wird nicht ausgeführt: „del *.*“",
                                  1},
                      RefusalCase{"OwnNameWithoutBatchFile",
                                  {"torvelin-start"},
                                  {},
                                  true,
                                  "Aufruf: torvelin-start START.BAT",
                                  2}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Without any engine: run where the engines and Freedoom are hidden by empty mounts in a private
// mount namespace (skipped where the system allows none).
TEST_F(RefusalE2eTest, WithoutAnyEngineTheMessageNamesThePackagesToInstall) {
  PtySession probe({"unshare", "-rm", "true"});
  if (probe.WaitForExit() != 0) GTEST_SKIP() << "no private mount namespace here";
  const fs::path empty = installation.Root() / "empty";
  fs::create_directories(empty);
  for (const std::string& engine : StandInPrograms()) fs::remove(bin / engine);
  SessionOptions options;
  options.engine.clear();  // the player chooses none: the game start looks for any
  options.unset = {"TORVELIN_ENGINE"};
  options.workingDirectory = installation.GameDir().string();
  options.environment = {{"PATH", bin.string() + ":/usr/bin:/bin"}, {"DISPLAY", ":0"}};
  const std::string hide =
      "for d in /usr/games /usr/share/games/doom; do [ ! -d $d ] || mount --bind \"$1\" $d; done; "
      "for f in /usr/bin/dosbox /usr/local/bin/dosbox; do [ ! -e $f ] || mount --bind /dev/null "
      "$f; done; shift; exec \"$@\"";
  PtySession session(
      {"unshare", "-rm", "sh", "-c", hide, "sh", empty.string(), (bin / "DOOM2").string(), "@SET"},
      options);
  EXPECT_EQ(session.WaitForExit(), 1) << session.Screen().Dump();
  EXPECT_NE(ScreenText(session.Screen())
                .find("DOOM2: Es fehlt ein Programm, mit dem das Spiel läuft. Installieren Sie: "
                      "sudo apt install dosbox (für das DOS-Spiel) oder sudo apt install "
                      "chocolate-doom freedoom."),
            std::string::npos)
      << session.Screen().Dump();
}

// ---------------------------------------------------------------------------------------------
// The display is tried before either engine starts: a display that does not answer gets the
// message within a few seconds and no engine; the test's own listening sockets stand in for an X
// server and a Wayland compositor.

/// Whether nothing listens for the X display `number` here: no socket file, and its abstract
/// name and TCP port can be taken (and are let go again).
bool XDisplayFree(int number) {
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(number);
  return !fs::exists(file) && testing::ListeningSocket::Abstract(file).Listening() &&
         testing::ListeningSocket::Tcp(6000 + number).Listening();
}

TEST_F(RefusalE2eTest, DisplayThatDoesNotAnswerStartsNoEngineOnEitherRoad) {
  ASSERT_TRUE(XDisplayFree(97)) << "an X display :97 is there on this machine";
  int number = 150;
  while (number < 400 && !XDisplayFree(number)) ++number;
  testing::ListeningSocket xServer =
      testing::ListeningSocket::Abstract("/tmp/.X11-unix/X" + std::to_string(number));
  ASSERT_TRUE(xServer.Listening());
  const fs::path runtime = installation.Root() / "run";
  fs::create_directories(runtime);
  testing::ListeningSocket compositor = testing::ListeningSocket::File((runtime / "wl-0").string());
  ASSERT_TRUE(compositor.Listening());

  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> environment;
    bool dosGame;         // else the source port's road
    const char* refusal;  // nothing: an engine starts
  } cases[] = {
      {"X without server",
       {{"DISPLAY", ":97"}},
       true,
       "DOOM2: Kein Bildschirm für das Spiel: DISPLAY=:97 antwortet nicht. Starten Sie es in einer "
       "grafischen Sitzung oder wählen Sie mit SDL_VIDEODRIVER selbst einen Videotreiber."},
      {"X without server, source port",
       {{"DISPLAY", ":97"}},
       false,
       "DOOM2: Kein Bildschirm für das Spiel: DISPLAY=:97 antwortet nicht."},
      {"Wayland without compositor",
       {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wl-1"}},
       false,
       "DOOM2: Kein Bildschirm für das Spiel: WAYLAND_DISPLAY=wl-1 antwortet nicht."},
      {"X server", {{"DISPLAY", ":" + std::to_string(number) + ".0"}}, true, nullptr},
      {"X server, source port", {{"DISPLAY", ":" + std::to_string(number)}}, false, nullptr},
      {"Wayland compositor", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wl-0"}}, false, nullptr},
      {"SDL driver chosen", {{"DISPLAY", ":97"}, {"SDL_VIDEODRIVER", "dummy"}}, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(started);
    if (c.dosGame) {
      fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / "DOOM2.EXE",
                    installation.GameDir() / "DOOM2.EXE", fs::copy_options::overwrite_existing);
    } else {
      installation.WriteGameFile("DOOM2.EXE", "plays in a source port\r\n");
    }
    SessionOptions options;
    options.workingDirectory = installation.GameDir().string();
    options.environment = {{"PATH", bin.string() + ":/usr/bin:/bin"},
                           {"WAYLAND_DISPLAY", ""},
                           {"XDG_RUNTIME_DIR", runtime.string()},
                           {"SDL_VIDEODRIVER", ""}};
    options.environment.insert(options.environment.end(), c.environment.begin(),
                               c.environment.end());
    const auto begin = std::chrono::steady_clock::now();
    PtySession session({(bin / "DOOM2").string(), "@SET"}, options);
    const std::optional<int> status = session.WaitForExit();
    if (c.refusal != nullptr) {
      EXPECT_EQ(status, 1) << session.Screen().Dump();
      EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
      EXPECT_NE(ScreenText(session.Screen()).find(c.refusal), std::string::npos)
          << session.Screen().Dump();
      EXPECT_FALSE(fs::exists(started)) << FileContent(started);
    } else {
      EXPECT_EQ(status, 0) << session.Screen().Dump();
      const std::string engine = c.dosGame ? "/dosbox " : "/chocolate-doom ";
      EXPECT_NE(FileContent(started).find(engine), std::string::npos) << FileContent(started);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Directory names a shell or a DOSBox configuration would read as code are only data: the real
// DOSBox runs the stand-in in each of them.

class OddDirectoryE2eTest : public ::testing::TestWithParam<const char*> {};

TEST_P(OddDirectoryE2eTest, DosboxRunsTheGameInADirectoryOfThatName) {
  GameInstallation installation(GetParam());
  const fs::path bin = installation.Root() / "start-bin";
  fs::create_directories(bin);
  fs::create_symlink(TORVELIN_START_BINARY, bin / "DOOM2");
  fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / "DOOM2.EXE",
                installation.GameDir() / "DOOM2.EXE", fs::copy_options::overwrite_existing);
  installation.WriteGameFile("SET", "-WARP 2 \r\n");
  const fs::path home = installation.Root() / "home";
  fs::create_directories(home);
  SessionOptions options;
  options.workingDirectory = installation.GameDir().string();
  options.environment = {{"PATH", bin.string() + ":/usr/bin:/bin"},
                         {"SDL_VIDEODRIVER", "dummy"},
                         {"SDL_AUDIODRIVER", "dummy"},
                         {"HOME", home.string()}};
  PtySession session({(bin / "DOOM2").string(), "@SET"}, options);
  ASSERT_EQ(session.WaitForExit(kEngineTimeout), 0) << session.Screen().Dump();
  EXPECT_EQ(installation.ReadGameFile("DOOM2.OUT"), " @SET\r\n-WARP 2 \r\n");
  EXPECT_FALSE(fs::exists(installation.Root() / "pwned"));
  EXPECT_FALSE(fs::exists(installation.GameDir() / "pwned"));
}

INSTANTIATE_TEST_SUITE_P(Names, OddDirectoryE2eTest,
                         ::testing::Values("it's \"DOOM\"", "a;b & c", "$(touch pwned)",
                                           "`touch pwned`", "über Spiele"));

}  // namespace
}  // namespace torvelin::e2e
