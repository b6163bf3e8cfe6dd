// Each engine the game start knows, chosen as the user chooses it (Debian's `doom` alternative),
// plays the game of SET: the installed DOOM2 runs the real engine headless with Freedoom, and the
// demo it records (or, where the engine writes none before it quits through its menu, its own
// report of the level) shows the level and skill of SET. A switch of SET the engine lacks is left
// out with a line, and the engine plays on without an argument error.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

namespace torvelin::gamestart {
void PrintTo(const Engine& engine, std::ostream* out) {
  *out << engine.program;
}
}  // namespace torvelin::gamestart

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

/// As torvelin writes it. -MAXDEMO 1 ends a recording after about 1 KB where the engine keeps
/// to the demo size; -NOMOUSE is lacked by one engine, -MAXDEMO by all that record past it.
constexpr char kSet[] =
    "-WARP 7 \r\n-SKILL 4 \r\n-NOSOUND\r\n-NOMOUSE\r\n-RECORD E7\r\n-MAXDEMO 1 \r\n";
constexpr char kDemo[] = "E7.lmp";

/// The demo header's layout, as each engine writes it.
enum class Header {
  kVanilla,  // version 109, skill - 1, episode, map, ...
  kMbf21,    // version 221, "\x1d" "MBF" "\xe6", a compatibility byte, skill - 1, episode, map
  kNone,     // written only when the engine quits through its menu or its demo key
};

/// What an engine of the table was seen to do with kSet.
struct Observed {
  const char* engine;
  bool endsByItself;    // keeps to -MAXDEMO; the others are ended with SIGTERM to the game start
  const char* playing;  // what the engine prints once the level is set up or being set up
  Header header;
};

const Observed kObserved[] = {
    {"chocolate-doom", true, "startmap: 7", Header::kVanilla},
    {"crispy-doom", false, "P_SetupLevel: MAP07 (freedoom2.wad) Hard", Header::kNone},
    // It says nothing of the level; the game loop's first wait follows the level's set-up.
    {"dsda-doom", false, "Using data file directory", Header::kVanilla},
    {"woof", false, "P_SetupLevel: MAP07", Header::kMbf21},
};

const Observed* ObservedOf(std::string_view engine) {
  for (const Observed& observed : kObserved) {
    if (observed.engine == engine) return &observed;
  }
  return nullptr;
}

/// The lines about the switches of kSet that `engine` lacks.
std::vector<std::string> LackedLines(const gamestart::Engine& engine) {
  std::vector<std::string> lines;
  std::istringstream set(kSet);
  for (std::string line; std::getline(set, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const std::string name = line.substr(0, line.find(' '));
    if (std::find(engine.lacks.begin(), engine.lacks.end(), name) == engine.lacks.end()) continue;
    const std::string lacks = "DOOM2: " + std::string(engine.program) + " kennt „" + line +
                              "“ aus SET nicht; der " + "Schalter bleibt weg";
    if (name != "-MAXDEMO") {
      lines.push_back(lacks + ".");
    } else {
      // An engine that records past it: the line says how its recording ends.
      lines.push_back(lacks + ", und die Aufnahme endet " +
                      (engine.recordingEnds == gamestart::RecordingEnd::kQuitKey
                           ? "erst mit der Taste Q."
                           : "erst, wenn Sie das Spiel beenden."));
    }
  }
  return lines;
}

/// Whether scripts/install-packages.sh installs `package`.
bool InstallScriptInstalls(std::string_view package) {
  std::istringstream script(
      FileContent(fs::path(TORVELIN_SOURCE_DIR) / "scripts" / "install-packages.sh"));
  for (std::string word; script >> word;) {
    if (word == package) return true;
  }
  return false;
}

/// The Debian package that brought `path`, as dpkg knows it; empty when none did.
std::string PackageOf(const std::string& path) {
  std::string output;
  if (FILE* query = ::popen(("dpkg-query -S " + path + " 2>/dev/null").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, query) != nullptr) output += buffer;
    ::pclose(query);
  }
  return output.substr(0, output.find(':'));
}

/// What engines print when they refuse an argument the game start gave them.
constexpr const char* kArgumentErrors[] = {
    "Unknown command line option", "No such option",        "does not take an argument",
    "takes only one argument",     "No such response file", "must specify a compatibility level",
};

/// Whether the main thread of `pid` sleeps between tics: the game loop runs.
bool SleepsBetweenTics(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  return static_cast<bool>(in >> number) &&
         (number == SYS_clock_nanosleep || number == SYS_nanosleep);
}

/// The engine's arguments with the response files it was given read in: the words it plays.
std::vector<std::string> PlayedWords(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> words;
  std::string word;
  std::getline(in, word, '\0');  // the program
  while (std::getline(in, word, '\0')) {
    if (word.empty() || word.front() != '@') {
      words.push_back(word);
      continue;
    }
    std::ifstream file(word.substr(1));
    for (std::string line; std::getline(file, line);) words.push_back(line);
  }
  return words;
}

bool HoldsInOrder(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// Every row of the engine table is tried here. An engine the install script installs must be
// there and must come from the row's package; one it does not install is skipped.
class EngineE2eTest : public ::testing::TestWithParam<gamestart::Engine> {
 protected:
  void SetUp() override {
    const gamestart::Engine& row = GetParam();
    const std::string engine(row.program);
    observed = ObservedOf(engine);
    ASSERT_NE(observed, nullptr) << "nothing observed of " << engine
                                 << ": run it with this test's SET and add what it does";
    const std::string program = "/usr/games/" + engine;
    if (!fs::exists(program)) {
      ASSERT_FALSE(InstallScriptInstalls(row.package))
          << engine << " is not installed, though scripts/install-packages.sh installs "
          << row.package;
      GTEST_SKIP() << engine << " is not installed (nor installed by scripts/install-packages.sh)";
    }
    EXPECT_EQ(PackageOf(program), row.package) << "the package that brought " << program;
    ASSERT_TRUE(InstallProject(installation.Root()));
    fs::create_directories(home);
    fs::create_directories(scratch);
    installation.WriteGameFile("SET", kSet);
  }

  SessionOptions Options() const {
    SessionOptions options;
    options.engine = std::string(GetParam().program);
    options.workingDirectory = installation.GameDir().string();
    options.environment =
        HeadlessPlayer((installation.Root() / "bin").string() + ":/usr/bin:/bin", home, scratch);
    return options;
  }

  const Observed* observed = nullptr;
  GameInstallation installation;
  const fs::path home = installation.Root() / "home";
  const fs::path scratch = installation.Root() / "tmp";
};

TEST_P(EngineE2eTest, TheChosenEnginePlaysTheLevelAndSkillOfSet) {
  const Observed& c = *observed;
  PtySession session({(installation.Root() / "bin" / "DOOM2").string(), "@SET"}, Options());
  // The program started is looked at until it is the engine: a look that falls between the
  // fork and the exec sees the game start itself.
  const fs::path expected = fs::path("/usr/games") / c.engine;
  std::optional<pid_t> engine;
  fs::path seen;
  ASSERT_TRUE(KeepReadingUntil(
      session,
      [&] {
        engine = StartedProgram(session.Pid());
        std::error_code error;
        if (engine) seen = fs::read_symlink("/proc/" + std::to_string(*engine) + "/exe", error);
        return engine && seen == expected;
      },
      Timeout{20000}))
      << "the game start started no " << expected << (seen.empty() ? "" : ", but ") << seen << "\n"
      << session.Screen().Dump();
  const std::vector<std::string> words = PlayedWords(*engine);
  for (const std::vector<std::string>& run :
       {std::vector<std::string>{"-warp", "7"}, {"-skill", "4"}}) {
    EXPECT_TRUE(HoldsInOrder(words, run)) << run[0] << " not among the engine's words";
  }
  // The demo by its full name through the private directory's link to the game directory: the
  // engine runs in the private directory.
  const auto record = std::find(words.begin(), words.end(), "-record");
  ASSERT_TRUE(record != words.end() && record + 1 != words.end()) << "no -record";
  EXPECT_TRUE(record[1].starts_with(scratch.string() + "/") && record[1].ends_with("/spiel/E7"))
      << record[1];

  if (c.endsByItself) {
    ASSERT_TRUE(session.WaitForExit(kEngineTimeout)) << "the engine did not end by itself\n"
                                                     << session.Screen().Dump();
  } else {
    ASSERT_TRUE(
        session.WatchUntil([&] { return EverShown(session.Screen(), c.playing); }, Timeout{20000}))
        << "no \"" << c.playing << "\" from " << c.engine << "\n"
        << session.Screen().Dump();
    ASSERT_TRUE(KeepReadingUntil(
        session, [&] { return SleepsBetweenTics(*engine); }, kEngineTimeout))
        << c.engine << " never waited for its next tic";
    // The game start passes the end on to the engine, which writes its demo as it goes.
    ASSERT_EQ(::kill(session.Pid(), SIGTERM), 0);
    ASSERT_TRUE(session.WaitForExit(Timeout{15000})) << "the game start did not end after SIGTERM\n"
                                                     << session.Screen().Dump();
  }

  EXPECT_TRUE(EverShown(session.Screen(), c.playing)) << session.Screen().Dump();
  for (const char* refused : kArgumentErrors) {
    EXPECT_FALSE(EverShown(session.Screen(), refused)) << refused << "\n"
                                                       << session.Screen().Dump();
  }
  const std::vector<std::string> lacked = LackedLines(GetParam());
  for (const std::string& line : lacked) {
    EXPECT_TRUE(EverShownWrapped(session.Screen(), line)) << session.Screen().Dump();
  }
  if (lacked.empty()) {
    EXPECT_FALSE(EverShown(session.Screen(), " kennt „")) << session.Screen().Dump();
  }

  const fs::path demo = installation.GameDir() / kDemo;
  const std::string header = FileContent(demo);
  switch (c.header) {
    case Header::kVanilla:
      ASSERT_GE(header.size(), 4u) << "no demo " << demo;
      EXPECT_EQ(header[0], 109);
      EXPECT_EQ(header[1], 3);  // -SKILL 4
      EXPECT_EQ(header[2], 1);  // DOOM II has no episodes
      EXPECT_EQ(header[3], 7);
      break;
    case Header::kMbf21:
      ASSERT_GE(header.size(), 10u) << "no demo " << demo;
      EXPECT_EQ(static_cast<unsigned char>(header[0]), 221);
      EXPECT_EQ(header.substr(1, 4),
                "\x1d"
                "MBF");
      EXPECT_EQ(header[7], 3);
      EXPECT_EQ(header[8], 1);
      EXPECT_EQ(header[9], 7);
      break;
    case Header::kNone:
      break;
  }
  // The private directory with the switches and the configuration's copy went with the game.
  EXPECT_TRUE(fs::is_empty(scratch)) << fs::directory_iterator(scratch)->path();
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineE2eTest, ::testing::ValuesIn(gamestart::kEngines),
                         [](const ::testing::TestParamInfo<gamestart::Engine>& info) {
                           std::string name;
                           for (char c : info.param.program) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// The machine's `doom` alternative chooses the engine when the player chooses none, and the
// player's own choice (TORVELIN_ENGINE) wins over it.
TEST(EngineChoiceE2eTest, TheDoomAlternativeChoosesUnlessThePlayerDoes) {
  struct Case {
    const char* alternative;
    const char* chosen;  // empty: none
    const char* played;
  };
  for (const Case& c : {Case{"woof", "crispy-doom", "crispy-doom"},
                        Case{"crispy-doom", "", "crispy-doom"}, Case{"woof", "", "woof"}}) {
    SCOPED_TRACE(std::string("alternative ") + c.alternative + ", chosen '" + c.chosen + "'");
    for (const char* engine : {c.alternative, c.played}) {
      if (!fs::exists(fs::path("/usr/games") / engine)) GTEST_SKIP() << engine << " not installed";
    }
    if (auto reason = test_support::DoomAlternative::Unavailable()) GTEST_SKIP() << *reason;
    GameInstallation installation;
    ASSERT_TRUE(InstallProject(installation.Root()));
    const fs::path home = installation.Root() / "home";
    const fs::path scratch = installation.Root() / "tmp";
    fs::create_directories(home);
    fs::create_directories(scratch);
    installation.WriteGameFile("SET", "-WARP 7 \r\n-NOSOUND\r\n");
    SessionOptions options;
    options.doomAlternative = c.alternative;
    options.engine = c.chosen;
    if (*c.chosen == '\0') options.unset = {"TORVELIN_ENGINE"};  // an inherited one too
    options.workingDirectory = installation.GameDir().string();
    options.environment =
        HeadlessPlayer((installation.Root() / "bin").string() + ":/usr/bin:/bin", home, scratch);
    PtySession session({(installation.Root() / "bin" / "DOOM2").string(), "@SET"}, options);
    const fs::path expected = fs::path("/usr/games") / c.played;
    fs::path seen;
    ASSERT_TRUE(KeepReadingUntil(
        session,
        [&] {
          std::optional<pid_t> started = StartedProgram(session.Pid());
          if (!started) return false;
          // The file itself, not its name: the child's mount namespace is not the test's, and
          // a name read across namespaces may carry another root's prefix.
          const fs::path exe = "/proc/" + std::to_string(*started) + "/exe";
          std::error_code error;
          seen = fs::read_symlink(exe, error);
          return fs::equivalent(exe, expected, error);
        },
        Timeout{20000}))
        << "started " << seen << "\n"
        << session.Screen().Dump();
    ASSERT_EQ(::kill(session.Pid(), SIGTERM), 0);
    EXPECT_TRUE(session.WaitForExit(Timeout{15000})) << session.Screen().Dump();
  }
}

}  // namespace
}  // namespace torvelin::e2e
