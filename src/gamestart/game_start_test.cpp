/*
 * Runs whole game starts through GameStartFixture, whose fakes stand in for files, environment,
 * processes, scratch directory, partner and display, so nothing real is started. A test arranges
 * the fakes, calls Run with the argument list of a start, and reads back the status, the recorded
 * start, the messages and the game directory. GameStartTest sets up a directory that takes the DOS
 * road; a test gets the source-port road by removing dosbox or by making DOOM2.EXE a script. The
 * recorded start holds the private directory as it was when the program began, which is how its
 * files can be checked after their removal. The tests follow the two roads, then what is carried
 * back after a game, then refusals, and last the confinement.
 */
#include "gamestart/game_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gamestart/joined.h"
#include "gamestart/network/waiting_side.h"
#include "gamestart_fakes.h"

namespace torvelin::gamestart {
namespace {

using testing::GameStartFixture;

// The content with which DOOM2.WAD counts as the real game data in these tests: a source port is
// then given the game directory's own file. With kPlaceholderWad in its place Freedoom steps in
// and the messages say so.
const std::string& kIwad = testing::kSmallIwad;
using testing::kPlaceholderWad;

// Serves as the current directory of the starts, so it comes back as the target of the "spiel"
// link and in front of the file names an engine is given, as in kGameDir + "/DOOM2.WAD".
const std::string kGameDir = "/home/spieler/doom2";
// The private directory of the first start, the engine's save directory.
const std::string kPrivate = "/tmp/torvelin-start-1";
// Written with a blank after each value and CRLF line ends. On the DOS road the file must stay
// byte for byte as it is; for chocolate-doom it is rewritten into lower-case words, one to a line:
// "-warp\n7\n-skill\n4\n".
const std::string kSet = "-WARP 7 \r\n-SKILL 4 \r\n";
// A serial game with neither -ANSWER nor -DIAL, so the start has to ask for the partner: without
// an answer it is refused, as the case NoPartnerAnswer shows. -COM2 is read by the start itself
// and does not reach an engine, which gets "-warp\n1\n".
const std::string kCableSet = "-COM2\r\n-WARP 1 \r\n";
// The tabs and CRLF matter: settings carried back have to keep the spacing and line ends of these
// lines. The chat macro is the value that also goes into the settings files of woof and dsda-doom.
const std::string kDefaultCfg = "mouse_sensitivity\t\t5\r\nchatmacro0\t\t\"Hallo!\"\r\n";

// Each test gets a new fixture, so the first private directory is always number 1 and kPrivate
// holds. A test that needs several independent starts makes its own GameStartFixture and copies
// the arranged state over from host.
class GameStartTest : public ::testing::Test {
 protected:
  GameStartTest() {
    host.environment.currentDirectory = kGameDir;
    // Without a display the start is refused before anything runs (the case NoDisplay), so the
    // default has to name one.
    host.environment.variables["DISPLAY"] = ":0";
    // The leading "MZ" marks the DOS program. Together with the installed dosbox it leads to the
    // DOS road; with "#!/bin/sh" as the content a source port plays although dosbox is there, and
    // the install hint no longer names dosbox.
    host.files.Add("DOOM2.EXE", "MZ\x90\x00 the DOS game");
    host.files.Add("SERSETUP.EXE", "MZ serial driver");
    host.files.Add("IPXSETUP.EXE", "MZ network driver");
    // Not a playable IWAD: on the DOS road this does not matter, while on the source-port road it
    // leads to Freedoom and to kFreedoomLine among the messages.
    host.files.Add("DOOM2.WAD", kPlaceholderWad);
    host.files.Add("DEFAULT.CFG", kDefaultCfg);
    host.files.Add("SET", kSet);
    // Both roads are open by default. Erasing dosbox leaves chocolate-doom, which then plays even
    // though DOOM2.EXE is the DOS game.
    host.processes.installed["dosbox"] = "/usr/bin/dosbox";
    host.processes.installed["chocolate-doom"] = "/usr/games/chocolate-doom";
    // The content must pass the same check as a real DOOM2.WAD. Tests remove this file to reach
    // the refusals that ask for the freedoom package.
    host.files.Add(std::string(kFreedoomIwad), kIwad);
  }

  /// The only program started.
  const testing::RecordingProcesses::Started& OnlyStart() {
    // A non-fatal check, because GoogleTest's ASSERT macros return without a value and so cannot
    // be used in a function that returns a reference. The messages are printed with it, since a
    // start that did not happen has its reason there.
    EXPECT_EQ(host.processes.started.size(), 1u) << host.messages.str();
    // Static, so the reference returned after a failed check stays valid. The usual reference
    // points into the started list instead: it must not be used after that list is cleared or has
    // grown by another run.
    static const testing::RecordingProcesses::Started none;
    return host.processes.started.empty() ? none : host.processes.started[0];
  }

  GameStartFixture host;
};

// ---------------------------------------------------------------------------------------------
// The DOS road.

TEST_F(GameStartTest, DosGameRunsItsCommandInDosboxThroughALinkToTheGameDirectory) {
  // Any status other than 0, 1 and 2 would do: it shows that the game's own status is returned and
  // not one the game start made up.
  host.processes.status = 3;
  // A full path in argv[0], as when the program is called through a link in a bin directory. The
  // role is taken from its last part, DOOM2.
  EXPECT_EQ(host.Run({"/home/spieler/.local/bin/DOOM2", "@SET"}), 3);
  const auto& start = OnlyStart();
  // With -conf alone DOSBox would leave out the player's own configuration file. -userconf has it
  // read first, so the generated file is applied on top of it.
  ASSERT_EQ(start.argv, (std::vector<std::string>{"/usr/bin/dosbox", "-userconf", "-conf",
                                                  "/tmp/torvelin-start-1/dosbox.conf"}));
  // The game directory is reached through this link, whose name is fixed. That is why the mount
  // line below needs no quoting, whatever the directory is called.
  EXPECT_EQ(start.scratchLinks,
            (std::map<std::string, std::string>{{"/tmp/torvelin-start-1/spiel", kGameDir}}));
  // The order of the lines counts. A drive C that the player's own configuration mounted has to be
  // released first, or the new mount fails. Secure mode refuses later mounts, so it follows ours
  // and still comes before the game, which then cannot reach other directories by mounting them.
  // The final exit ends DOSBox, so the start returns when the game does.
  EXPECT_EQ(start.scratchFiles.at("/tmp/torvelin-start-1/dosbox.conf"),
            "# For one game start by torvelin-start; removed after it.\n"
            "[autoexec]\n"
            "mount -u c\n"
            "mount c /tmp/torvelin-start-1/spiel\n"
            "c:\n"
            "config -securemode\n"
            "DOOM2.EXE @SET\n"
            "exit\n");
  EXPECT_TRUE(host.scratch.Empty());
  EXPECT_EQ(host.messages.str(), "");
  EXPECT_EQ(host.files.Content("SET"), kSet);
  EXPECT_EQ(host.files.Content("DEFAULT.CFG"), kDefaultCfg);
  // The DOS game works in the directory itself, so the start has nothing to carry back and
  // replaces no file.
  EXPECT_TRUE(host.files.replaced.empty());
}

// A directory name that a shell or a configuration line would read as code is only ever the
// link's target, never text in the configuration.
TEST_F(GameStartTest, GameDirectoryNameNeverStandsInTheConfiguration) {
  // The names hold quotes, a command separator, a command substitution and a line break. The last
  // would add a line "exit" to the autoexec section if it were written there.
  for (const std::string directory :
       {"/home/x/it's \"DOOM\" 2", "/home/x/a;b", "/home/x/$(touch pwned)", "/home/x/z\nexit"}) {
    GameStartFixture fresh;
    fresh.environment.currentDirectory = directory;
    fresh.environment.variables = host.environment.variables;
    // The files, the environment and the installed programs are those of the default arrangement,
    // so the directory name is what differs from the DOS start above.
    fresh.files.files = host.files.files;
    fresh.processes.installed = host.processes.installed;
    EXPECT_EQ(fresh.Run({"DOOM2", "@SET"}), 0) << directory;
    ASSERT_EQ(fresh.processes.started.size(), 1u) << directory;
    const auto& start = fresh.processes.started[0];
    EXPECT_EQ(start.scratchLinks.at("/tmp/torvelin-start-1/spiel"), directory);
    const std::string& configuration = start.scratchFiles.at("/tmp/torvelin-start-1/dosbox.conf");
    // The first 8 characters are "/home/x/", so the search is for the directory's own name, for
    // instance "a;b". None of it may appear, quoted or not.
    EXPECT_EQ(configuration.find(directory.substr(8)), std::string::npos) << configuration;
  }
}

// The whole configuration is compared, because the places of the added lines matter: ipx=true has
// to be set in its own section before the autoexec lines run, and the ipxnet line has to open the
// server before the driver looks for a network. The -PORT 5000 from SET does not change the
// server's port, which stays 2342; the driver reads SET itself.
TEST_F(GameStartTest, DriversRunTheirOwnCommandWithTheNetworkSettingsBeforeIt) {
  host.files.Add("SET", "-NODES 3 \r\n-PORT 5000 \r\n-WARP 1 \r\n");
  host.answers.lines.str("\n");  // wait for the partners
  EXPECT_EQ(host.Run({"IPXSETUP", "@SET"}), 0);
  // Input is discarded once, and at that moment no line had been read. Otherwise an Enter typed
  // earlier would count as the empty answer, which means waiting for the partner.
  EXPECT_EQ(host.answers.discards, 1);
  EXPECT_EQ(host.answers.linesReadBeforeDiscard, 0);
  EXPECT_NE(host.questions.str().find("Partner"), std::string::npos);
  const std::string& configuration =
      OnlyStart().scratchFiles.at("/tmp/torvelin-start-1/dosbox.conf");
  EXPECT_EQ(configuration,
            "# For one game start by torvelin-start; removed after it.\n"
            "[ipx]\n"
            "ipx=true\n"
            "[autoexec]\n"
            "mount -u c\n"
            "mount c /tmp/torvelin-start-1/spiel\n"
            "c:\n"
            "ipxnet startserver 2342\n"
            "config -securemode\n"
            "IPXSETUP.EXE @SET\n"
            "exit\n");
}

// The batch file is asked for as START.BAT and found as start.bat, as DOS names ignore case. The
// command in it decides the role, so a start under the program's own name runs SERSETUP.EXE.
TEST_F(GameStartTest, BatchFileRunsItsGameCommandThroughTheSameRoad) {
  host.files.Add("start.bat", "@ECHO OFF\r\nSERSETUP @SET\r\n");
  host.files.Add("SET", "-COM2\r\n-ANSWER\r\n-WARP 1 \r\n");  // a modem game needs no partner
  EXPECT_EQ(host.Run({"torvelin-start", "START.BAT"}), 0);
  const auto& start = OnlyStart();
  const std::string& configuration = start.scratchFiles.at("/tmp/torvelin-start-1/dosbox.conf");
  // -COM2 becomes serial2 with irq:3, the usual interrupt of that port, and -ANSWER makes it a
  // modem that listens at 2342. Searching for the section together with the following "[autoexec]"
  // shows that no further serial line stands between them.
  EXPECT_NE(configuration.find("[serial]\nserial2=modem listenport:2342 irq:3\n[autoexec]\n"),
            std::string::npos)
      << configuration;
  EXPECT_NE(configuration.find("c:\nconfig -securemode\nSERSETUP.EXE @SET\nexit\n"),
            std::string::npos)
      << configuration;
  // Input is discarded just before the partner question, so a count of 0 shows that the question
  // was not asked.
  EXPECT_EQ(host.answers.discards, 0);
}

// ---------------------------------------------------------------------------------------------
// The source-port road.

struct SourcePortCase {
  // Names the case in the test's name as well, and GoogleTest allows letters and digits there; a
  // blank or a hyphen would be rejected.
  const char* name;
  // The content of DOOM2.EXE: "MZ" for the DOS program, a script line for a placeholder.
  std::string doom2Exe;
  std::string doom2Wad;  // empty: none
  // The programs installed for the case. They replace the fixture's, dosbox included, so the
  // source-port road is taken whatever DOOM2.EXE holds.
  std::vector<std::string> engines;
  std::string expectedEngine;
  std::string expectedIwad;
  // Compared in full, so an additional or a missing line fails the case; an empty string means
  // that the player is told nothing.
  std::string message;  // all the game start says
};

// GoogleTest finds this by its name and parameter types when it prints a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const SourcePortCase& c, std::ostream* out) {
  *out << c.name;
}

class SourcePortTest : public GameStartTest,
                       public ::testing::WithParamInterface<SourcePortCase> {};

// The engine's command line is built in a fixed order: the IWAD, the private directory for
// savegames, the copy of the settings, then the response file. The response file is a rewritten
// one in the private directory and not the player's SET.
TEST_P(SourcePortTest, EngineGetsTheIwadTheGameDirectoryACopyOfTheConfigAndTheResponseFile) {
  const SourcePortCase& c = GetParam();
  host.files.Add("DOOM2.EXE", c.doom2Exe);
  if (c.doom2Wad.empty()) {
    host.files.Remove("DOOM2.WAD");
  } else {
    host.files.Add("DOOM2.WAD", c.doom2Wad);
  }
  host.processes.installed.clear();
  for (const std::string& engine : c.engines) {
    host.processes.installed[engine] = "/usr/games/" + engine;
  }
  // The largest exit status a process can return; it has to come through unchanged and not be
  // taken for a failure to start.
  host.processes.status = 255;
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 255);
  const auto& start = OnlyStart();
  EXPECT_EQ(start.argv,
            (std::vector<std::string>{c.expectedEngine, "-iwad", c.expectedIwad, "-savedir",
                                      kPrivate, "-config", "/tmp/torvelin-start-1/default.cfg",
                                      "@/tmp/torvelin-start-1/switches"}));
  EXPECT_EQ(start.scratchFiles.at("/tmp/torvelin-start-1/default.cfg"), kDefaultCfg);
  EXPECT_EQ(start.scratchFiles.at("/tmp/torvelin-start-1/switches"), "-warp\n7\n-skill\n4\n");
  EXPECT_TRUE(host.scratch.Empty());
  EXPECT_EQ(host.messages.str(), c.message);
  EXPECT_EQ(host.files.Content("DEFAULT.CFG"), kDefaultCfg);
  // The fake engine left its copy of the settings as it was given, so nothing is written back to
  // DEFAULT.CFG.
  EXPECT_TRUE(host.files.replaced.empty());
}

// The path is passed to the engine just as the constant holds it, while the game's own IWAD is
// named by joining it to the game directory.
const std::string kFreedoom(kFreedoomIwad);
// Begins with the name the program was started by; a start as SERSETUP would begin with that name.
const std::string kFreedoomLine =
    "DOOM2: Keine echte DOOM2.WAD im Spieleverzeichnis: Freedoom (freedoom2.wad) springt für Sie "
    "ein.\n";

// The first case has two engines installed and no choice made, so the first known one,
// chocolate-doom, plays. The last case differs from the third mainly by "MZ": the same IWAD is
// played, but the player is told that a source port stands in for DOSBox.
INSTANTIATE_TEST_SUITE_P(
    Engines, SourcePortTest,
    ::testing::Values(SourcePortCase{"PlaceholderGameWithFreedoom",
                                     "#!/bin/sh\necho DOOM2",
                                     kPlaceholderWad,
                                     {"chocolate-doom", "crispy-doom"},
                                     "/usr/games/chocolate-doom",
                                     kFreedoom,
                                     kFreedoomLine},
                      SourcePortCase{"NoWadAtAll",
                                     "#!/bin/sh",
                                     "",
                                     {"chocolate-doom"},
                                     "/usr/games/chocolate-doom",
                                     kFreedoom,
                                     kFreedoomLine},
                      SourcePortCase{"RealIwadOfTheGame",
                                     "#!/bin/sh",
                                     kIwad,
                                     {"crispy-doom"},
                                     "/usr/games/crispy-doom",
                                     kGameDir + "/DOOM2.WAD",
                                     ""},
                      // Without DOSBox the DOS game's own IWAD is played by the source port.
                      SourcePortCase{"DosGameWithoutDosbox",
                                     "MZ",
                                     kIwad,
                                     {"chocolate-doom", "crispy-doom"},
                                     "/usr/games/chocolate-doom",
                                     kGameDir + "/DOOM2.WAD",
                                     "DOOM2: DOOM2.EXE ist das DOS-Spiel und braucht DOSBox (sudo "
                                     "apt install dosbox); stattdessen spielt ein Source-Port.\n"}),
    [](const ::testing::TestParamInfo<SourcePortCase>& info) { return info.param.name; });

// The fixture's SET is still in the directory, but without "@SET" on the command line it is not
// looked for. The arguments end after the save directory, so neither a -config nor a response file
// without content is passed.
TEST_F(GameStartTest, SourcePortWithoutDefaultCfgOrResponseFileGetsNeither) {
  host.processes.installed.erase("dosbox");
  host.files.Remove("DEFAULT.CFG");
  EXPECT_EQ(host.Run({"DOOM2"}), 0);
  EXPECT_EQ(OnlyStart().argv, (std::vector<std::string>{"/usr/games/chocolate-doom", "-iwad",
                                                        kFreedoom, "-savedir", kPrivate}));
}

// On this road the partner's address becomes an argument of the engine instead of a serial line in
// a configuration. Port 0 for the engine's own side lets the system pick a free one, so a partner
// game on the same machine can keep its port.
TEST_F(GameStartTest, SourcePortCableGameGetsTheNetworkArgumentsBeforeTheResponseFile) {
  host.processes.installed.erase("dosbox");
  host.files.Add("SET", kCableSet);
  host.answers.lines.str("127.0.0.1:2500\n");
  EXPECT_EQ(host.Run({"SERSETUP", "@SET"}), 0);
  const auto& argv = OnlyStart().argv;
  ASSERT_GE(argv.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(argv.end() - 5, argv.end()),
            (std::vector<std::string>{"-connect", "127.0.0.1:2500", "-port", "0",
                                      "@/tmp/torvelin-start-1/switches"}));
  // The serial port's switches are the game start's to read, not the engine's.
  EXPECT_EQ(OnlyStart().scratchFiles.at("/tmp/torvelin-start-1/switches"), "-warp\n1\n");
}

// The IRQ question's empty answer, 1, is one DOSBox cannot deliver: the DOS game is refused
// with the reason, while a source port, whose network has no IRQ, plays.
TEST_F(GameStartTest, AnIrqOfOneRefusesDosboxButNotASourcePort) {
  // SET and the typed answer are the same in both rounds; whether dosbox is installed is the one
  // difference. The refusal therefore comes from what DOSBox can do and not from the switch as
  // such.
  for (const bool dosbox : {true, false}) {
    GameStartFixture fresh;
    fresh.environment = host.environment;
    fresh.files.files = host.files.files;
    fresh.processes.installed = host.processes.installed;
    if (!dosbox) fresh.processes.installed.erase("dosbox");
    fresh.files.Add("SET", "-COM1\r\n-IRQ 1 \r\n-WARP 1 \r\n");
    fresh.answers.lines.str("127.0.0.1:2500\n");
    const int status = fresh.Run({"SERSETUP", "@SET"});
    if (dosbox) {
      EXPECT_NE(status, 0);
      EXPECT_TRUE(fresh.processes.started.empty());
      EXPECT_NE(fresh.messages.str().find("IRQ 1"), std::string::npos) << fresh.messages.str();
    } else {
      EXPECT_EQ(status, 0) << fresh.messages.str();
      ASSERT_EQ(fresh.processes.started.size(), 1u) << fresh.messages.str();
      EXPECT_EQ(fresh.processes.started[0].argv[0], "/usr/games/chocolate-doom");
    }
  }
}

// The joining side asks the partner's address first; where nobody waits, it says so and the
// question comes again, and nothing is started toward nobody.
TEST_F(GameStartTest, TheJoiningSideStartsNothingTowardAPartnerNobodyWaitsFor) {
  // What is expected of the question sent to the partner. An empty request stands for a plain TCP
  // connection, where being accepted is answer enough. UDP has no connection, so bytes have to be
  // sent that the waiting side replies to: a registration for DOSBox's IPX server, a query for an
  // engine.
  struct Case {
    const char* name;
    bool dosbox;
    std::string program;
    std::string set;
    PartnerCall::Transport transport;
    std::string request;
  };
  // The same kCableSet is asked for over TCP with DOSBox and over UDP with an engine: the road
  // decides how the partner is reached, not the driver's name alone.
  const Case cases[] = {
      {"DOSBox cable", true, "SERSETUP", kCableSet, PartnerCall::Transport::kTcp, ""},
      {"DOSBox IPX", true, "IPXSETUP", "-NODES 2 \r\n", PartnerCall::Transport::kUdp,
       IpxRegistration()},
      {"engine cable", false, "SERSETUP", kCableSet, PartnerCall::Transport::kUdp, EngineQuery()},
      {"engine IPX", false, "IPXSETUP", "-NODES 4 \r\n", PartnerCall::Transport::kUdp,
       EngineQuery()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both ends of the dialogue are run for each case: the input ends after the silent partner, or
    // a second address follows.
    for (bool laterSomebody : {false, true}) {
      GameStartFixture fresh;
      fresh.environment = host.environment;
      fresh.files.files = host.files.files;
      fresh.processes.installed = host.processes.installed;
      if (!c.dosbox) fresh.processes.installed.erase("dosbox");
      fresh.files.Add("SET", c.set);
      // Nobody at the first address; then a second one that answers, or the input ends.
      fresh.answers.lines.str(laterSomebody ? "10.0.0.2:2500\n10.0.0.3\n" : "10.0.0.2:2500\n");
      // One refusal is queued, used up by the first address. The next partner asked then answers,
      // which is what lets the second address through.
      fresh.partners.answers = {false};
      const int status = fresh.Run({c.program, "@SET"});

      ASSERT_GE(fresh.partners.asked.size(), 1u);
      const auto& first = fresh.partners.asked[0];
      EXPECT_EQ(first.call.transport, c.transport);
      EXPECT_EQ(first.call.host, "10.0.0.2");
      EXPECT_EQ(first.call.port, 2500);
      EXPECT_EQ(first.call.request, c.request);
      // Limits how long a player sits before a silent address. The message promises 3 seconds, and
      // the test leaves room up to 5.
      EXPECT_LE(first.limit, std::chrono::seconds(5));
      const std::string questions = fresh.questions.str();
      EXPECT_NE(questions.find("Frage bei 10.0.0.2:2500 nach, ob der Partner wartet...\n"
                               "Unter 10.0.0.2:2500 wartet niemand: keine Antwort in 3 Sekunden."),
                std::string::npos)
          << questions;
      EXPECT_EQ(questions.find("Verbinde mit 10.0.0.2"), std::string::npos) << questions;
      // What was typed while the partner was asked is thrown away before the question comes
      // again.
      EXPECT_EQ(fresh.answers.discards, 2);
      EXPECT_EQ(fresh.answers.linesReadBeforeDiscard, std::streampos(14));
      // With no more input the repeated question gets no answer. That has to end the start with a
      // message, not repeat the question without end.
      if (!laterSomebody) {
        EXPECT_EQ(status, kNotStarted);
        EXPECT_TRUE(fresh.processes.started.empty());
        EXPECT_NE(fresh.messages.str().find("Keine Antwort auf die Frage nach dem Partner"),
                  std::string::npos);
        continue;
      }
      EXPECT_EQ(status, 0) << fresh.messages.str();
      ASSERT_EQ(fresh.partners.asked.size(), 2u);
      EXPECT_EQ(fresh.partners.asked[1].call.host, "10.0.0.3");
      // The second address was typed without a port, so 2342 is filled in.
      EXPECT_NE(questions.find("Verbinde mit 10.0.0.3:2342..."), std::string::npos) << questions;
      ASSERT_EQ(fresh.processes.started.size(), 1u);
      const auto& started = fresh.processes.started[0];
      // DOSBox gets the address in its configuration file and an engine on its command line. Both
      // are searched as one text, so the check is the same for the two roads and the silent first
      // address cannot remain in either.
      const std::string all =
          Joined(started.argv) + " " +
          (c.dosbox ? started.scratchFiles.at("/tmp/torvelin-start-1/dosbox.conf") : std::string());
      EXPECT_NE(all.find("10.0.0.3"), std::string::npos) << all;
      EXPECT_EQ(all.find("10.0.0.2"), std::string::npos) << all;
    }
  }
}

// The partner dialogue is read off an 80-column terminal: no line of its own is longer, so no
// address or port to type is broken by the terminal's wrap. (The prompt is followed by the typed
// answer, which the terminal echoes.)
TEST_F(GameStartTest, ThePartnerDialogueKeepsItsLinesWithinTheTerminal) {
  const std::string prompt =
      "Rechnername oder Adresse des Partners (leer: auf den Partner warten) : ";
  // Returns the length of the longest line in columns. UTF-8 continuation bytes, which have 10 as
  // their upper two bits, are not counted: "ü" is two bytes but one column. A byte count would
  // reject German lines that fit.
  const auto longest = [&](const std::string& questions) {
    std::size_t most = 0;
    std::size_t columns = 0;
    for (std::size_t at = 0; at < questions.size(); ++at) {
      // The prompt is stepped over and the count begins anew, as the typed Enter, echoed by the
      // terminal and absent from this text, starts a new line there. One less than its length is
      // added because the loop adds the last step.
      if (questions.compare(at, prompt.size(), prompt) == 0) {
        at += prompt.size() - 1;
        columns = 0;
      } else if (questions[at] == '\n') {
        columns = 0;
      } else if ((static_cast<unsigned char>(questions[at]) & 0xC0) != 0x80) {
        most = std::max(most, ++columns);
      }
    }
    return most;
  };
  struct Case {
    const char* name;
    std::string answers;
    // A piece that the player has to read or type in one go. It is searched for as it stands, so a
    // line break put inside it fails the test even where the lines are short enough.
    std::string whole;  // stays on one line
  } cases[] = {
      {"refused, then nobody waits", "a;b\n10.0.0.2:2500\n", "Unter 10.0.0.2:2500 wartet niemand"},
      {"an IPv6 partner", "[::1]:2500\n", "IPv6-Adressen."},
      {"waiting, three addresses", ":3000\n", "10.200.200.202:3000"},
  };
  for (const Case& c : cases) {
    GameStartFixture fresh;
    fresh.environment = host.environment;
    fresh.files.files = host.files.files;
    fresh.processes.installed = host.processes.installed;
    fresh.files.Add("SET", "-NODES 2 \r\n");
    fresh.answers.lines.str(c.answers);
    fresh.partners.answers = {false};
    // Long addresses on several interfaces, 15 characters in the first, so that the line with what
    // the partner has to type would pass 80 columns if the addresses were simply strung together.
    fresh.addresses.addresses = {{"eth0", "192.168.100.200", false, true, false},
                                 {"eth1", "172.16.200.201", false, true, false},
                                 {"wlan0", "10.200.200.202", false, true, false}};
    // The status is left aside, since one of the cases runs out of answers and does not start; the
    // printed dialogue is what is compared.
    fresh.Run({"IPXSETUP", "@SET"});
    const std::string questions = fresh.questions.str();
    EXPECT_LE(longest(questions), 80u) << c.name << "\n" << questions;
    EXPECT_NE(questions.find(c.whole), std::string::npos) << c.name << "\n" << questions;
  }
}

TEST_F(GameStartTest, TheWaitingSideNamesThisMachinesAddressesAndAsksNobody) {
  host.files.Add("SET", "-NODES 3 \r\n");
  host.answers.lines.str(":3000\n");
  host.addresses.addresses = {{"lo", "127.0.0.1", false, true, true},
                              {"eth0", "192.168.1.20", false, true, false}};
  EXPECT_EQ(host.Run({"IPXSETUP", "@SET"}), 0);
  EXPECT_NE(host.questions.str().find("Warte an Port 3000 auf den Partner... Der Partner gibt "
                                      "ein: 192.168.1.20:3000\n"),
            std::string::npos)
      << host.questions.str();
  EXPECT_TRUE(host.partners.asked.empty());
}

// A modem game's number comes from SET: the engine's side asks it once and refuses; DOSBox's
// modem is not asked (a connection would ring the partner's modem).
TEST_F(GameStartTest, ADialledNumberNobodyAnswersIsRefusedOnTheEnginesRoad) {
  host.files.Add("SET", "-COM2\r\n-DIAL 10.0.0.2:2600\r\n");
  // Still queued for the second run, since the DOSBox run asks nobody. If it did ask, the first
  // check would fail and the refusal would be used up early.
  host.partners.answers = {false};
  EXPECT_EQ(host.Run({"SERSETUP", "@SET"}), 0);  // DOSBox
  EXPECT_TRUE(host.partners.asked.empty());

  host.processes.installed.erase("dosbox");
  // The DOSBox start is still recorded from the first run. Clearing it lets the next check speak
  // for the engine's run alone.
  host.processes.started.clear();
  EXPECT_EQ(host.Run({"SERSETUP", "@SET"}), kNotStarted);
  EXPECT_TRUE(host.processes.started.empty());
  ASSERT_EQ(host.partners.asked.size(), 1u);
  EXPECT_EQ(host.partners.asked[0].call.request, EngineQuery());
  // The leading line break requires the refusal to begin a line of its own, as other text stands
  // before it. Unlike a typed address, a number from SET cannot be asked for again, so the start
  // ends here and says what to do first.
  EXPECT_NE(host.messages.str().find(
                "\nSERSETUP: Unter 10.0.0.2:2600 wartet niemand: keine Antwort in 3 Sekunden. "
                "Starten Sie zuerst das Spiel des Partners, das mit -ANSWER wartet; das Spiel "
                "startet nicht.\n"),
            std::string::npos)
      << host.messages.str();
}

// The player's TORVELIN_ENGINE chooses over Debian's `doom` alternative; the alternative chooses
// among the known engines; an engine of its own choice that the game start does not know, or
// none, leaves the first one found.
TEST_F(GameStartTest, ThePlayersChoiceOrTheDoomAlternativeChoosesTheEngine) {
  // Each case pairs the player's setting with what Debian's alternative points to and lists the
  // arguments expected at the head of the command line.
  struct Case {
    std::optional<std::string> chosen;  // TORVELIN_ENGINE; nullopt: unset
    std::string alternative;            // what /usr/games/doom names; empty: nothing
    std::vector<std::string> argvHead;
  };
  // The switch names are taken from the engine's table entry because they differ: chocolate-doom
  // has -savedir where woof has -save.
  auto head = [](const Engine& engine, const std::string& program) {
    return std::vector<std::string>{program, std::string(engine.iwadSwitch), kFreedoom,
                                    std::string(engine.saveDirectorySwitch), kPrivate};
  };
  auto installed = [&](const Engine& engine) {
    return head(engine, "/usr/games/" + std::string(engine.program));
  };
  const Engine& woof = *EngineNamed("woof");
  std::vector<Case> cases;
  for (const Engine& engine : kEngines) {
    cases.push_back({std::nullopt, "/usr/games/" + std::string(engine.program), installed(engine)});
  }
  // prboom is not among the known engines, so the alternative is ignored without a refusal. A
  // TORVELIN_ENGINE that cannot be followed is refused instead, as it is the player's own choice.
  cases.push_back({std::nullopt, "/usr/games/prboom", installed(kEngines[0])});
  cases.push_back({std::nullopt, "", installed(kEngines[0])});
  cases.push_back({"crispy-doom", "/usr/games/woof", installed(*EngineNamed("crispy-doom"))});
  // A full path runs as it is, not the program of that name found on PATH.
  cases.push_back(
      {"/opt/woof/bin/woof", "/usr/games/crispy-doom", head(woof, "/opt/woof/bin/woof")});
  // An empty TORVELIN_ENGINE counts as unset, so the alternative decides and woof plays.
  cases.push_back({"", "/usr/games/woof", installed(woof)});
  // The expected arguments are built from the same table the program uses, so a wrong entry would
  // agree with itself. This one spelled-out line ties the table to real values.
  ASSERT_EQ(installed(kEngines[0]), (std::vector<std::string>{"/usr/games/chocolate-doom", "-iwad",
                                                              kFreedoom, "-savedir", kPrivate}));
  for (const auto& c : cases) {
    const std::string label = c.chosen.value_or("(unset)") + " " + c.alternative;
    GameStartFixture fresh;
    fresh.environment = host.environment;
    if (c.chosen) fresh.environment.variables["TORVELIN_ENGINE"] = *c.chosen;
    fresh.files.files = host.files.files;
    fresh.files.Add("DOOM2.EXE", "#!/bin/sh");
    for (const Engine& engine : kEngines) {
      fresh.processes.installed[std::string(engine.program)] =
          "/usr/games/" + std::string(engine.program);
    }
    // Makes the full path resolve to an existing program. The installed woof is at another path,
    // so the two can be told apart in the arguments.
    fresh.processes.links["/opt/woof/bin/woof"] = "/opt/woof/bin/woof";
    if (!c.alternative.empty())
      fresh.processes.links[std::string(kDoomAlternative)] = c.alternative;
    EXPECT_EQ(fresh.Run({"DOOM2", "@SET"}), 0) << label << fresh.messages.str();
    ASSERT_EQ(fresh.processes.started.size(), 1u) << label;
    const auto& argv = fresh.processes.started[0].argv;
    ASSERT_GE(argv.size(), 5u) << label;
    // Later arguments differ between engines, for instance in how the switches of SET are passed,
    // and have tests of their own.
    EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + 5), c.argvHead) << label;
  }
}

// An engine that reads no response file of ours gets the game's switches on its command line;
// what it lacks and what is not the game's is named, one line each.
TEST_F(GameStartTest, CommandLineEngineGetsTheSwitchesAndTheLeftOutAreNamed) {
  host.processes.installed = {{"woof", "/usr/games/woof"}};
  host.files.Add("DOOM2.EXE", "#!/bin/sh");
  // Two switches woof knows around two that are left out for different reasons: -NOMOUSE is the
  // game's but unknown to woof, -dumpsubstconfig is not the game's at all. The latter goes
  // together with its value, so "/root/x" cannot remain as a loose argument.
  host.files.Add("SET", "-WARP 7 \r\n-NOMOUSE\r\n-dumpsubstconfig /root/x\r\n-SKILL 4 \r\n");
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 0);
  EXPECT_EQ(
      OnlyStart().argv,
      (std::vector<std::string>{"/usr/games/woof", "-iwad", kFreedoom, "-save", kPrivate, "-config",
                                "/tmp/torvelin-start-1/woof.cfg", "-warp", "7", "-skill", "4"}));
  // The whole output is compared, so the order counts too: first what is not the game's, then what
  // the engine lacks, then the line about Freedoom.
  EXPECT_EQ(host.messages.str(),
            "DOOM2: „-dumpsubstconfig /root/x“ aus SET ist kein Schalter von DOOM II und bleibt "
            "weg.\n"
            "DOOM2: woof kennt „-NOMOUSE“ aus SET nicht; der Schalter bleibt weg.\n" +
                kFreedoomLine);
}

// An engine that records past -MAXDEMO is not given it, and the line says how its recording
// ends instead; chocolate-doom stops at the size as the DOS game does.
TEST_F(GameStartTest, MaxdemoLeftOutNamesHowTheEnginesRecordingEnds) {
  // The hint about the recording's end differs by engine: crispy-doom stops with the key Q, the
  // others without the switch record until the game is closed. -RECORD itself is passed on, so
  // saying nothing would leave a recording that does not stop at the size asked for.
  struct Case {
    std::string engine;
    bool given;
    std::string line;
  };
  const Case cases[] = {
      {"chocolate-doom", true, ""},
      {"crispy-doom", false,
       "DOOM2: crispy-doom kennt „-MAXDEMO 1“ aus SET nicht; der Schalter bleibt weg, und die "
       "Aufnahme endet erst mit der Taste Q.\n"},
      {"woof", false,
       "DOOM2: woof kennt „-MAXDEMO 1“ aus SET nicht; der Schalter bleibt weg, und die Aufnahme "
       "endet erst, wenn Sie das Spiel beenden.\n"},
      {"dsda-doom", false,
       "DOOM2: dsda-doom kennt „-MAXDEMO 1“ aus SET nicht; der Schalter bleibt weg, und die "
       "Aufnahme endet erst, wenn Sie das Spiel beenden.\n"},
  };
  for (const Case& c : cases) {
    GameStartFixture fresh;
    fresh.environment = host.environment;
    fresh.files.files = host.files.files;
    fresh.processes.installed = {{c.engine, "/usr/games/" + c.engine}};
    fresh.files.Add("DOOM2.EXE", "#!/bin/sh");
    fresh.files.Add("SET", "-RECORD DEMO\r\n-MAXDEMO 1 \r\n");
    EXPECT_EQ(fresh.Run({"DOOM2", "@SET"}), 0) << c.engine;
    ASSERT_EQ(fresh.processes.started.size(), 1u) << c.engine;
    const auto& started = fresh.processes.started[0];
    // An engine gets its switches on the command line or in a response file. Both are put into one
    // text, so -maxdemo is found, or found missing, wherever it would stand.
    std::string given = Joined(started.argv);
    for (const auto& [path, content] : started.scratchFiles) given += " " + content;
    EXPECT_EQ(given.find("-maxdemo") != std::string::npos, c.given) << c.engine << ": " << given;
    EXPECT_EQ(fresh.messages.str(), c.line + kFreedoomLine) << c.engine;
  }
}

// Savegames of the DOS game's layout and of woof's, as each begins.
std::string VanillaSavegame(const std::string& description) {
  // The description is padded to 24 bytes and the version text to 16 (11 characters and 5 zeros).
  // A description longer than 24 characters would make the subtraction wrap round and the string
  // constructor throw.
  std::string savegame = description + std::string(24 - description.size(), '\0') + "version 109" +
                         std::string(5, '\0');
  // The length 7 has to be given, as the literal contains zero bytes and would otherwise end at
  // the first of them. The whole savegame comes to 24 + 16 + 7 + 50 = 97 bytes.
  return savegame + std::string("\x02\x01\x07\x01\x00\x00\x00", 7) + std::string(50, '\0');
}
// Has the same 24 and 16 byte fields at the start but another version text, so the two layouts can
// be told apart after the description. The limit of 24 characters for the description holds here
// too.
std::string WoofSavegame(const std::string& description) {
  return description + std::string(24 - description.size(), '\0') + "Woof 6.0.0" +
         std::string(6, '\0') + std::string(60, '\x5a');
}

// The engine loads from its save directory, the private one, the very bytes that were checked,
// under the name it reads (lower case, whatever case the game directory has); the other
// savegames of its naming are there too, for its own menu.
TEST_F(GameStartTest, EngineLoadsTheCheckedSavegameUnderItsOwnName) {
  // The first two cases hold savegames of two engines' names, and only those of the playing
  // engine's naming are handed over. "anything" goes along unchecked: the layout is checked for
  // the savegame that -LOADGAME names, the others are merely offered in the engine's menu.
  // dsda-doom's slot 2 is called place 3, as its menu counts from 1.
  struct Case {
    const char* engine;
    const char* set;
    std::map<std::string, std::string> gameFiles;  // as the game directory names them
    std::map<std::string, std::string> handed;     // the private directory's savegames
    std::vector<std::string> argvTail;
    std::string line = "";  // what the player is told besides the IWAD
  } cases[] = {
      {"chocolate-doom",
       "-LOADGAME 1 \r\n",
       {{"DOOMSAV1.DSG", VanillaSavegame("EBENE 7")},
        {"doomsav4.dsg", "anything"},
        {"woofsav1.dsg", WoofSavegame("nicht dies")}},
       {{"doomsav1.dsg", VanillaSavegame("EBENE 7")}, {"doomsav4.dsg", "anything"}},
       {"@/tmp/torvelin-start-1/switches"}},
      {"woof",
       "-LOADGAME 0 \r\n",
       {{"woofsav0.dsg", WoofSavegame("MAP01 (FREEDOOM2)")},
        {"DOOMSAV0.DSG", VanillaSavegame("DOS")}},
       {{"woofsav0.dsg", WoofSavegame("MAP01 (FREEDOOM2)")}},
       {"-loadgame", "0"}},
      // It cannot load by switch, but its menu has the savegames: the line says where the chosen
      // one stands there, counted from 1 as torvelin's list does.
      {"dsda-doom",
       "-LOADGAME 2 \r\n",
       {{"dsda-doom-savegame2.dsg", "dsda"}},
       {{"dsda-doom-savegame2.dsg", "dsda"}},
       {"-config", "/tmp/torvelin-start-1/dsda-doom.cfg"},
       "DOOM2: dsda-doom kennt „-LOADGAME 2“ aus SET nicht; der Schalter bleibt weg. Laden Sie "
       "den Spielstand im Menü des Spiels (Taste F3, Platz 3).\n"},
  };
  for (const Case& c : cases) {
    GameStartFixture fresh;
    fresh.environment = host.environment;
    fresh.files.files = host.files.files;
    fresh.files.Add("DOOM2.EXE", "#!/bin/sh");
    fresh.files.Add("SET", c.set);
    for (const auto& [name, content] : c.gameFiles) fresh.files.Add(name, content);
    fresh.processes.installed = {{c.engine, "/usr/games/" + std::string(c.engine)}};
    EXPECT_EQ(fresh.Run({"DOOM2", "@SET"}), 0) << c.engine << fresh.messages.str();
    ASSERT_EQ(fresh.processes.started.size(), 1u) << c.engine;
    const auto& started = fresh.processes.started[0];
    std::map<std::string, std::string> handed;
    // The private directory also holds the settings copy and perhaps the response file. Savegames
    // are picked out by their ending and named without the directory and its slash.
    for (const auto& [path, content] : started.scratchFiles) {
      if (path.ends_with(".dsg")) handed[path.substr(kPrivate.size() + 1)] = content;
    }
    EXPECT_EQ(handed, c.handed) << c.engine;
    EXPECT_EQ(std::vector<std::string>(started.argv.end() - static_cast<long>(c.argvTail.size()),
                                       started.argv.end()),
              c.argvTail)
        << c.engine;
    EXPECT_EQ(fresh.messages.str(), c.line + kFreedoomLine) << c.engine;
    // Nothing saved in the game, nothing written back.
    EXPECT_TRUE(fresh.files.replaced.empty()) << c.engine;
    EXPECT_TRUE(fresh.scratch.Empty()) << c.engine;
  }
}

// Savegames planted in every slot cost a bounded memory and disk: they are handed over up to a
// bound in all, the one loaded counted first; one that would pass it stays behind, and so does
// one that may not be read.
TEST_F(GameStartTest, SavegamesAreHandedOverUpToABoundInAllAndOnlyTheReadable) {
  // Slot 5 is the one to load, so its 97 bytes are counted first. Slots 0 to 2 add 48 MiB, and
  // slot 3 would pass the 64 MiB by those 97 bytes and stays behind. Slot 4, with 5 bytes, still
  // fits: one that is too large does not end the copying.
  host.processes.installed.erase("dosbox");
  host.files.Add("DOOM2.EXE", "#!/bin/sh");
  host.files.Add("SET", "-LOADGAME 5 \r\n");
  // The four full-sized files below fill the bound exactly. With another ratio the list of
  // savegames expected at the end would no longer follow.
  static_assert(kHandedSavegamesLimit == 4 * kSavegameLimit);
  for (int slot = 0; slot < 4; ++slot) {
    host.files.Add("doomsav" + std::to_string(slot) + ".dsg", std::string(kSavegameLimit, 'x'));
  }
  host.files.Add("doomsav4.dsg", "klein");
  host.files.Add("doomsav5.dsg", VanillaSavegame("GELADEN"));
  // A link that another planted stops nothing: it is passed over as the other savegames are.
  host.files.Add("doomsav6.dsg", VanillaSavegame("FREMD"));
  // Marks the file as a link that belongs to someone else. For a savegame that is not the one to
  // load, this is no reason to refuse the start.
  host.files.othersLinks.insert("DOOMSAV6.DSG");
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 0) << host.messages.str();
  std::vector<std::string> handed;
  for (const auto& [path, content] : OnlyStart().scratchFiles) {
    if (path.ends_with(".dsg")) handed.push_back(path.substr(kPrivate.size() + 1));
  }
  EXPECT_EQ(handed, (std::vector<std::string>{"doomsav0.dsg", "doomsav1.dsg", "doomsav2.dsg",
                                              "doomsav4.dsg", "doomsav5.dsg"}));
  EXPECT_TRUE(host.files.replaced.empty());
}

// What the engine saved lands in the game directory once it has ended: a new slot under the
// engine's name, a changed one over the file of that slot (in whatever case it had), nothing
// for the slots it left as they were or for files that are no savegame.
TEST_F(GameStartTest, SavegamesMadeInTheGameAreCarriedIntoTheGameDirectory) {
  host.processes.installed.erase("dosbox");
  host.files.Add("DOOMSAV1.DSG", VanillaSavegame("ALT"));
  host.files.Add("doomsav2.dsg", VanillaSavegame("BLEIBT"));
  // Plays the engine's part: it runs after the savegames were handed over and before they are
  // carried back. Slot 1 gets a new content, slot 3 is new, slot 2 stays untouched, and temp.dsg
  // has no slot number in its name.
  host.processes.whileRunning = [&](const std::vector<std::string>&) {
    host.scratch.files.erase(kPrivate + "/doomsav1.dsg");
    host.scratch.files[kPrivate + "/doomsav1.dsg"] = VanillaSavegame("NEU");
    host.scratch.files[kPrivate + "/doomsav3.dsg"] = VanillaSavegame("DRITTER");
    host.scratch.files[kPrivate + "/temp.dsg"] = "halb geschrieben";
  };
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 0);
  // Slot 2 is missing here because its bytes equal those handed over. Slot 1 is written under the
  // engine's lower-case name, yet it has to land in the existing DOOMSAV1.DSG and not beside it.
  EXPECT_EQ(host.files.replaced, (std::vector<std::string>{"doomsav1.dsg", "doomsav3.dsg"}));
  EXPECT_EQ(host.files.Content("DOOMSAV1.DSG"), VanillaSavegame("NEU"));
  EXPECT_EQ(host.files.Content("doomsav2.dsg"), VanillaSavegame("BLEIBT"));
  EXPECT_EQ(host.files.Content("doomsav3.dsg"), VanillaSavegame("DRITTER"));
  EXPECT_FALSE(host.files.Has("temp.dsg"));
  EXPECT_TRUE(host.scratch.Empty());
}

// A savegame that cannot be written back, or is too large to be carried, is named; the others
// still arrive and the engine's status stays the game start's.
TEST_F(GameStartTest, SavegameThatCannotBeWrittenBackIsNamed) {
  host.processes.installed.erase("dosbox");
  host.processes.status = 3;
  host.files.Add("doomsav0.dsg", VanillaSavegame("GESCHUETZT"));
  host.files.MakeReadOnly("doomsav0.dsg");
  // Slot 0 meets a read-only file and slot 3 is one byte over the limit of 16 MiB, which the
  // message gives as 16384 KiB. Slot 5 comes after both, so it arrives only if neither failure
  // ends the loop.
  host.processes.whileRunning = [&](const std::vector<std::string>&) {
    host.scratch.files[kPrivate + "/doomsav0.dsg"] = VanillaSavegame("NEU");
    host.scratch.files[kPrivate + "/doomsav3.dsg"] = std::string(kSavegameLimit + 1, 'x');
    host.scratch.files[kPrivate + "/doomsav5.dsg"] = VanillaSavegame("FUENF");
  };
  // The game itself ran, so its status is returned even though two savegames could not be saved;
  // the messages carry that news.
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 3);
  EXPECT_EQ(host.files.Content("doomsav0.dsg"), VanillaSavegame("GESCHUETZT"));
  EXPECT_FALSE(host.files.Has("doomsav3.dsg"));
  EXPECT_EQ(host.files.Content("doomsav5.dsg"), VanillaSavegame("FUENF"));
  for (const char* told :
       {"DOOM2: Der Spielstand doomsav0.dsg ließ sich nicht ins Spieleverzeichnis schreiben "
        "(doomsav0.dsg: read-only).\n",
        "DOOM2: Der Spielstand doomsav3.dsg ließ sich nicht ins Spieleverzeichnis schreiben "
        "(größer als 16384 KiB).\n"}) {
    EXPECT_NE(host.messages.str().find(told), std::string::npos) << host.messages.str();
  }
}

// Settings changed in the game come back. chocolate-doom and crispy-doom get DEFAULT.CFG's copy
// and rewrite it in their spacing: what they changed goes into DEFAULT.CFG's own lines. dsda-doom
// and woof read other key codes: they get a file of their own layout, kept in the game directory
// between games, with DEFAULT.CFG's chat macros put in (and what dsda-doom needs to keep its
// savegames in its save directory and to move with the arrow keys).
TEST_F(GameStartTest, SettingsChangedInTheGameAreThereAtTheNextStart) {
  // For crispy-doom the sensitivity goes from 5 to 9 inside DEFAULT.CFG's own line, tabs and CRLF
  // kept, and crispy_hires is dropped because DEFAULT.CFG has no such line. An engine with its own
  // layout gets its whole file kept instead, and DEFAULT.CFG stays as it was.
  struct Case {
    const char* engine;
    std::map<std::string, std::string> before;  // the game directory's settings files
    const char* copy;                           // its name in the private directory
    std::string given;
    std::string written;  // what the engine leaves in the copy's place
    std::map<std::string, std::string> after;
  } cases[] = {
      {"crispy-doom",
       {{"DEFAULT.CFG", kDefaultCfg}},
       "default.cfg",
       kDefaultCfg,
       "mouse_sensitivity             9\nchatmacro0                    \"Hallo!\"\n"
       "crispy_hires                  1\n",
       {{"DEFAULT.CFG", "mouse_sensitivity\t\t9\r\nchatmacro0\t\t\"Hallo!\"\r\n"}}},
      {"woof",
       {{"DEFAULT.CFG", kDefaultCfg}},
       "woof.cfg",
       "chatmacro0 \"Hallo!\"\n",
       "[(\"No\")] chat string\nchatmacro0                     \"Hallo!\"\n",
       {{"DEFAULT.CFG", kDefaultCfg},
        {"woof.cfg", "[(\"No\")] chat string\nchatmacro0                     \"Hallo!\"\n"}}},
      // Its own file as it kept it, DEFAULT.CFG's chat macro put in.
      {"woof",
       {{"DEFAULT.CFG", kDefaultCfg},
        {"woof.cfg", "screenblocks                   8\nchatmacro0                     \"Alt\"\n"}},
       "woof.cfg",
       "screenblocks                   8\nchatmacro0                     \"Hallo!\"\n",
       "screenblocks                   11\nchatmacro0                     \"Hallo!\"\n",
       {{"DEFAULT.CFG", kDefaultCfg},
        {"woof.cfg",
         "screenblocks                   11\nchatmacro0                     \"Hallo!\"\n"}}},
      {"dsda-doom",
       {{"DEFAULT.CFG", kDefaultCfg}},
       "dsda-doom.cfg",
       "input_forward 173 2 -1 | 173 2 -1 | 173 2 -1\n"
       "input_backward 175 -1 -1 | 175 -1 -1 | 175 -1 -1\n"
       "input_turnleft 172 -1 -1 | 172 -1 -1 | 172 -1 -1\n"
       "input_turnright 174 -1 -1 | 174 -1 -1 | 174 -1 -1\n"
       "dsda_organized_saves 0\nchatmacro0 \"Hallo!\"\n",
       "# Doom config file\ndsda_organized_saves           0\n",
       {{"DEFAULT.CFG", kDefaultCfg},
        {"dsda-doom.cfg", "# Doom config file\ndsda_organized_saves           0\n"}}},
      // Turned on again by hand: the start turns it off, whatever the file says; the engine
      // wrote nothing else, so the file stays.
      {"dsda-doom",
       {{"dsda-doom.cfg", "dsda_organized_saves           1\n"}},
       "dsda-doom.cfg",
       "dsda_organized_saves           0\n",
       "dsda_organized_saves           0\n",
       {{"dsda-doom.cfg", "dsda_organized_saves           1\n"}}},
  };
  for (const Case& c : cases) {
    GameStartFixture fresh;
    fresh.environment = host.environment;
    fresh.files.files = host.files.files;
    // The case alone decides which settings files exist, so the fixture's DEFAULT.CFG must go
    // first. One dsda-doom case starts without it.
    fresh.files.Remove("DEFAULT.CFG");
    fresh.files.Add("DOOM2.EXE", "#!/bin/sh");
    for (const auto& [name, content] : c.before) fresh.files.Add(name, content);
    fresh.processes.installed = {{c.engine, "/usr/games/" + std::string(c.engine)}};
    const std::string copy = kPrivate + "/" + c.copy;
    // Overwrites the copy as an engine does when it ends. The content given at the start is
    // recorded before this runs, so both can be checked.
    fresh.processes.whileRunning = [&](const std::vector<std::string>&) {
      fresh.scratch.files[copy] = c.written;
    };
    EXPECT_EQ(fresh.Run({"DOOM2", "@SET"}), 0) << c.engine << fresh.messages.str();
    ASSERT_EQ(fresh.processes.started.size(), 1u) << c.engine;
    const auto& started = fresh.processes.started[0];
    const auto config = std::find(started.argv.begin(), started.argv.end(), "-config");
    ASSERT_NE(config, started.argv.end()) << c.engine;
    EXPECT_EQ(*(config + 1), copy) << c.engine;
    EXPECT_EQ(started.scratchFiles.at(copy), c.given) << c.engine;
    // In the last case the engine leaves exactly what it was given, so its file still reads 1
    // although the start handed over 0: the comparison is with the copy given, not with the file
    // in the game directory.
    for (const auto& [name, content] : c.after) {
      EXPECT_EQ(fresh.files.Content(name), content) << c.engine << " " << name;
    }
    EXPECT_EQ(fresh.messages.str().find("Einstellungen"), std::string::npos)
        << fresh.messages.str();
  }
}

// The engine ended without writing its settings (it crashed, say): nothing is written back.
TEST_F(GameStartTest, SettingsTheEngineLeftAsTheyWereWriteNothing) {
  host.processes.installed.erase("dosbox");
  // The status a shell reports for a segmentation fault, 128 + 11. A crash is returned like
  // another status and does not by itself cause a message or a write.
  host.processes.status = 139;
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 139);
  EXPECT_TRUE(host.files.replaced.empty());
  EXPECT_EQ(host.files.Content("DEFAULT.CFG"), kDefaultCfg);
}

// DEFAULT.CFG made read-only, replaced by a pipe or grown past its bound during the game: the
// message says which, and DEFAULT.CFG stays as it was.
TEST_F(GameStartTest, SettingsThatCannotBeWrittenBackAreNamed) {
  // Passes the limit by the length of kDefaultCfg, so it cannot be read back to merge the changes
  // in. It begins with the same settings, so its size is the one thing that stands in the way.
  const std::string large = kDefaultCfg + std::string(kConfigurationLimit, ' ');
  struct Case {
    const char* name;
    std::function<void(GameStartFixture&)> meanwhile;
    const char* why;
    // A reference, so it has to name a string that outlives the table: kDefaultCfg or the local
    // above, and not a temporary.
    const std::string& after;
  } cases[] = {
      {"ReadOnly", [](GameStartFixture& f) { f.files.MakeReadOnly("DEFAULT.CFG"); },
       "(DEFAULT.CFG: read-only)", kDefaultCfg},
      {"Pipe", [](GameStartFixture& f) { f.files.notPlain.insert("DEFAULT.CFG"); },
       "(keine gewöhnliche Datei)", kDefaultCfg},
      {"TooLarge", [&](GameStartFixture& f) { f.files.Add("DEFAULT.CFG", large); },
       "(größer als 1024 KiB)", large},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameStartFixture fresh;
    fresh.environment = host.environment;
    fresh.files.files = host.files.files;
    fresh.processes.installed = {{"chocolate-doom", "/usr/games/chocolate-doom"}};
    fresh.processes.whileRunning = [&](const std::vector<std::string>&) {
      // A sensitivity other than 5 is needed, or there would be nothing to write back and no
      // message. DEFAULT.CFG is disturbed only now, after the start has read it without trouble.
      fresh.scratch.files[kPrivate + "/default.cfg"] = "mouse_sensitivity 1\n";
      c.meanwhile(fresh);
    };
    EXPECT_EQ(fresh.Run({"DOOM2", "@SET"}), 0);
    EXPECT_TRUE(fresh.files.replaced.empty());
    EXPECT_EQ(fresh.files.Content("DEFAULT.CFG"), c.after);
    EXPECT_NE(fresh.messages.str().find(
                  "DOOM2: Die Einstellungen aus dem Spiel ließen sich nicht in DEFAULT.CFG "
                  "schreiben " +
                  std::string(c.why) + ".\n"),
              std::string::npos)
        << fresh.messages.str();
  }
}

// ---------------------------------------------------------------------------------------------
// Starts that do not happen: a message, a non-zero status, no program, no private directory.

struct RefusalCase {
  const char* name;
  std::vector<std::string> argv;
  // Changes the default arrangement, which by itself would start the game. It may be null where
  // the arguments alone cause the refusal.
  std::function<void(GameStartFixture&)> arrange;
  std::string message;  // a piece of it
  // A refused start by default; the one case with wrong usage sets kUsage instead.
  int status = kNotStarted;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusalTest : public GameStartTest, public ::testing::WithParamInterface<RefusalCase> {};

// What a refusal must not leave behind is the same for the whole table, so it is checked here
// once. The private directory's count of 0 means that it was not even made, a stricter demand than
// having been removed.
TEST_P(RefusalTest, GivesTheMessageAndStartsNothing) {
  const RefusalCase& c = GetParam();
  if (c.arrange) c.arrange(host);
  EXPECT_EQ(host.Run(c.argv), c.status);
  EXPECT_NE(host.messages.str().find(c.message), std::string::npos) << host.messages.str();
  EXPECT_EQ(host.messages.str().back(), '\n');
  EXPECT_TRUE(host.processes.started.empty());
  EXPECT_EQ(host.scratch.made, 0);
  EXPECT_TRUE(host.files.replaced.empty());
}

// A plain function, so that it can stand in the table by itself and also be called from a case
// that changes more.
void NoEngines(GameStartFixture& f) {
  f.processes.installed.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusalTest,
    ::testing::Values(
        RefusalCase{"NoEngineForTheDosGame",
                    {"DOOM2", "@SET"},
                    NoEngines,
                    "DOOM2: Es fehlt ein Programm, mit dem das Spiel läuft. Installieren Sie: "
                    "sudo apt install dosbox (für das DOS-Spiel) oder sudo apt install "
                    "chocolate-doom.\n"},
        RefusalCase{"NoEngineNoWad",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      // With a script for DOOM2.EXE and no Freedoom, the hint has to name both
                      // missing packages and leave out dosbox, which would not help here.
                      NoEngines(f);
                      f.files.Add("DOOM2.EXE", "#!/bin/sh");
                      f.files.Remove(std::string(kFreedoomIwad));
                    },
                    "Installieren Sie: sudo apt install chocolate-doom freedoom.\n"},
        RefusalCase{"SourcePortWithoutAnyIwad",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.processes.installed.erase("dosbox");
                      f.files.Remove(std::string(kFreedoomIwad));
                    },
                    "Installieren Sie: sudo apt install dosbox (für das DOS-Spiel) oder sudo apt "
                    "install freedoom.\n"},
        RefusalCase{"NoDisplay",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      // Set but empty, which has to count like unset: the message says that
                      // neither is set, and the empty SDL_VIDEODRIVER does not pass for a choice.
                      f.environment.variables = {{"DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}};
                    },
                    "DOOM2: Kein Bildschirm für das Spiel: weder DISPLAY noch WAYLAND_DISPLAY ist "
                    "gesetzt. Starten Sie es in einer grafischen Sitzung oder wählen Sie mit "
                    "SDL_VIDEODRIVER selbst einen Videotreiber.\n"},
        RefusalCase{"DisplaySilentOnTheDosRoad",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.environment.variables["DISPLAY"] = ":97";
                      f.display.answers = false;
                    },
                    "DOOM2: Kein Bildschirm für das Spiel: DISPLAY=:97 antwortet nicht. Starten "
                    "Sie es in einer grafischen Sitzung oder wählen Sie mit SDL_VIDEODRIVER "
                    "selbst einen Videotreiber.\n"},
        RefusalCase{"DisplaysSilentOnTheSourcePortRoad",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.files.Add("DOOM2.EXE", "#!/bin/sh");
                      // The escape character in DISPLAY has to appear as "?" in the message.
                      // Printed as it is, the text after it would act as a command to the player's
                      // terminal.
                      f.environment.variables = {{"DISPLAY", "localhost:10\x1b[2J"},
                                                 {"WAYLAND_DISPLAY", "wayland-1"},
                                                 {"XDG_RUNTIME_DIR", "/run/user/1000"}};
                      f.display.answers = false;
                    },
                    "DOOM2: Kein Bildschirm für das Spiel: DISPLAY=localhost:10?[2J und "
                    "WAYLAND_DISPLAY=wayland-1 antworten nicht."},
        RefusalCase{
            "ShellCodeInTheTail", {"DOOM2", "@SET;rm"}, nullptr, "„@SET;rm“ wird nicht ausgeführt"},
        RefusalCase{"SecondArgument", {"SERSETUP", "@SET", "-warp"}, nullptr, "„@SET -warp“"},
        RefusalCase{"LineBreakInTheTail",
                    {"DOOM2", "@SET\nexit"},
                    nullptr,
                    "„@SET?exit“ wird nicht ausgeführt"},
        RefusalCase{"PathAsResponseFile", {"DOOM2", "@../SET"}, nullptr, "„@../SET“"},
        RefusalCase{"NotInTheGameDirectory",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) { f.files.Remove("DOOM2.EXE"); },
                    "DOOM2: Im aktuellen Verzeichnis ist kein DOOM II (DOOM2.EXE fehlt)."},
        RefusalCase{"NoResponseFile",
                    {"DOOM2", "@SET2"},
                    nullptr,
                    "DOOM2: Die Antwortdatei SET2 fehlt im Spieleverzeichnis."},
        RefusalCase{"DriverMissingOnTheDosRoad",
                    {"IPXSETUP", "@SET"},
                    [](GameStartFixture& f) { f.files.Remove("IPXSETUP.EXE"); },
                    "IPXSETUP: IPXSETUP.EXE fehlt im Spieleverzeichnis."},
        RefusalCase{"PortAddressDosboxLacks",
                    {"SERSETUP", "@SET"},
                    [](GameStartFixture& f) { f.files.Add("SET", "-COM1\r\n-PORT 0x3E0\r\n"); },
                    "SERSETUP: Die Adresse 0x3E0 des COM-PORTs"},
        RefusalCase{"NoPartnerAnswer",
                    {"SERSETUP", "@SET"},
                    [](GameStartFixture& f) { f.files.Add("SET", kCableSet); },
                    "SERSETUP: Keine Antwort auf die Frage nach dem Partner"},
        RefusalCase{"BatchFileMissing",
                    {"torvelin-start", "start.bat"},
                    nullptr,
                    "torvelin-start: start.bat fehlt im aktuellen Verzeichnis."},
        RefusalCase{"BatchFileInAnotherDirectory",
                    {"torvelin-start", "/tmp/start.bat"},
                    nullptr,
                    "ohne Verzeichnis"},
        RefusalCase{"BatchFileWithAnotherCommand",
                    {"torvelin-start", "start.bat"},
                    [](GameStartFixture& f) {
                      // The line starts with a valid command, but it is refused as a whole.
                      // Running the first half would do something other than the file says.
                      f.files.Add("start.bat", "@ECHO OFF\r\nDOOM2 @SET & del *.*\r\n");
                    },
                    "kein Befehl des Spiels und wird nicht ausgeführt: „DOOM2 @SET & del *.*“"},
        RefusalCase{"ResponseFileTooLarge",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) { f.files.Add("SET", std::string(65537, ' ')); },
                    "DOOM2: SET ist größer als 64 KiB und wird nicht gelesen"},
        RefusalCase{"BatchFileTooLarge",
                    {"torvelin-start", "start.bat"},
                    [](GameStartFixture& f) {
                      // The first line alone would be a valid command. The file is refused for its
                      // size before that counts: 12 + 65536 bytes against a limit of 65536.
                      f.files.Add("start.bat", "DOOM2 @SET\r\n" + std::string(65536, 'x'));
                    },
                    "torvelin-start: start.bat ist größer als 64 KiB"},
        RefusalCase{"NetworkGameOnAnEngineWithoutOne",
                    {"SERSETUP", "@SET"},
                    [](GameStartFixture& f) {
                      f.processes.installed.erase("dosbox");
                      f.processes.installed["dsda-doom"] = "/usr/games/dsda-doom";
                      // chocolate-doom is still installed and would be taken as the first known
                      // engine, and it can play over the network. The alternative makes dsda-doom
                      // the one chosen and so brings up the refusal.
                      f.processes.links[std::string(kDoomAlternative)] = "/usr/games/dsda-doom";
                      f.files.Add("SET", kCableSet);
                    },
                    "SERSETUP: dsda-doom spielt keine Netzwerkspiele über SERSETUP; das können "
                    "chocolate-doom, crispy-doom oder woof"},
        // The player's choice is told when it cannot be followed, even where DOSBox would play.
        RefusalCase{"ChosenEngineUnknown",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.environment.variables["TORVELIN_ENGINE"] = "/usr/games/prboom-plus";
                    },
                    "DOOM2: TORVELIN_ENGINE=„/usr/games/prboom-plus“ nennt keinen Source-Port, den "
                    "das Spiel kennt: chocolate-doom, crispy-doom, dsda-doom oder woof (der Name "
                    "oder ein voller Pfad). Das Spiel startet nicht.\n"},
        RefusalCase{"ChosenEngineNotInstalled",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.files.Add("DOOM2.EXE", "#!/bin/sh");
                      f.environment.variables["TORVELIN_ENGINE"] = "woof";
                    },
                    "DOOM2: TORVELIN_ENGINE wählt woof, das nicht installiert ist (sudo apt "
                    "install woof-doom). Das Spiel startet nicht.\n"},
        RefusalCase{"ChosenEngineRelativePath",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.files.Add("DOOM2.EXE", "#!/bin/sh");
                      // The relative path leads to a program, so the refusal is due to its form
                      // and not to a missing file.
                      f.processes.links["./crispy-doom"] = "/home/spieler/doom2/crispy-doom";
                      f.environment.variables["TORVELIN_ENGINE"] = "./crispy-doom";
                    },
                    "DOOM2: TORVELIN_ENGINE=„./crispy-doom“ ist kein voller Pfad zu einem "
                    "ausführbaren Programm."},
        RefusalCase{"SavegameOfAnotherLayout",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.processes.installed.erase("dosbox");
                      f.files.Add("SET", "-LOADGAME 2 \r\n");
                      // The description and the version text are what a savegame of the DOS layout
                      // begins with, but the bytes behind them are not. A look at the version
                      // alone would let this file through to the engine.
                      f.files.Add("DOOMSAV2.DSG",
                                  std::string(24, '\0') + "version 109" + std::string(100, '\x55'));
                    },
                    "DOOM2: doomsav2.dsg ist kein Spielstand, den chocolate-doom laden kann"},
        RefusalCase{"SavegameNotWoofs",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.processes.installed = {{"woof", "/usr/games/woof"}};
                      f.files.Add("SET", "-LOADGAME 3 \r\n");
                      // The right name with the DOS game's layout inside: the content decides, not
                      // the name.
                      f.files.Add("woofsav3.dsg", VanillaSavegame("DOS"));
                    },
                    "DOOM2: woofsav3.dsg ist kein Spielstand, den woof laden kann"},
        RefusalCase{"SavegameMissing",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.processes.installed.erase("dosbox");
                      f.files.Add("SET", "-LOADGAME 4 \r\n");
                    },
                    "DOOM2: Der Spielstand doomsav4.dsg fehlt im Spieleverzeichnis"},
        RefusalCase{"DirectoryOthersMayWriteWithoutSandbox",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      // Both conditions are needed for this refusal. With a sandbox, or in a
                      // directory that others cannot write to, the game plays, as the cases of
                      // ConfinementTest show.
                      f.sandbox.available = false;
                      f.files.othersMayWrite = true;
                    },
                    "DOOM2: In das Spieleverzeichnis „/home/spieler/doom2“ dürfen auch andere "
                    "schreiben, und dieser Kernel bietet kein Landlock, das das Spiel von Ihren "
                    "übrigen Dateien trennt: Eine dort abgelegte Verknüpfung ließe es Ihre "
                    "Dateien lesen oder überschreiben. Das Spiel startet nicht; spielen Sie aus "
                    "einem Verzeichnis, das nur Sie beschreiben dürfen (torvelin-start --prepare "
                    "VERZEICHNIS legt eines an).\n"},
        RefusalCase{
            "PipeAsWadFile",
            {"DOOM2", "@SET"},
            [](GameStartFixture& f) {
              f.processes.installed.erase("dosbox");
              f.files.Add("SET", "-FILE MAPS.WAD PIPE.WAD\r\n");
              // A plain first file, so the refusal shows that the check goes on to the further
              // names behind -FILE.
              f.files.Add("MAPS.WAD", "PWAD");
              f.files.notPlain.insert("PIPE.WAD");
            },
            "DOOM2: „PIPE.WAD“ aus SET ist keine gewöhnliche Datei (etwa eine Pipe oder ein "
            "Gerät); das Spiel startet nicht.\n"},
        RefusalCase{"PipeAsDemo",
                    {"DOOM2", "@SET"},
                    [](GameStartFixture& f) {
                      f.processes.installed.erase("dosbox");
                      f.files.Add("SET", "-PLAYDEMO PIPE\r\n");
                      // SET names the demo without an ending. The check has to look at PIPE.LMP,
                      // the file the game would open, and the message names it that way.
                      f.files.notPlain.insert("PIPE.LMP");
                    },
                    "DOOM2: „PIPE.LMP“ aus SET ist keine gewöhnliche Datei"},
        RefusalCase{"UsageWithoutBatchFile",
                    {"torvelin-start"},
                    nullptr,
                    "Aufruf: torvelin-start",
                    kUsage}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// What plays the game runs in the private directory, every file named in full, and in the
// sandbox where the kernel offers one: a directory that others may write only there.

struct ConfinementCase {
  // The fourth combination, no sandbox in a directory others may write to, is a refusal and stands
  // in the table above as DirectoryOthersMayWriteWithoutSandbox.
  const char* name;
  bool sandbox;
  bool othersMayWrite;
};

void PrintTo(const ConfinementCase& c, std::ostream* out) {
  *out << c.name;
}

class ConfinementTest : public GameStartTest,
                        public ::testing::WithParamInterface<ConfinementCase> {};

TEST_P(ConfinementTest, EachRoadRunsInThePrivateDirectoryAndTheSandboxWhereOffered) {
  const ConfinementCase& c = GetParam();
  host.sandbox.available = c.sandbox;
  host.files.othersMayWrite = c.othersMayWrite;
  host.environment.variables["HOME"] = "/home/spieler";
  host.environment.variables["XDG_RUNTIME_DIR"] = "/run/user/1000";
  // The home has to exist so that the settings directory below it can be made; that it was made is
  // checked further down.
  host.nativeFiles.AddDirectory("/home/spieler");
  // Two file names relative to the game directory. The engine runs in the private directory, where
  // they would lead nowhere, so they have to come out as full paths through the "spiel" link.
  host.files.Add("SET", "-FILE MAPS.WAD \r\n-RECORD DEMO \r\n");
  host.files.Add("DOOM2.WAD", kIwad);
  struct Road {
    const char* engine;  // nothing: DOSBox
    std::string settings;
    std::optional<std::string> iwad;
  } roads[] = {
      {nullptr, "/home/spieler/.dosbox", std::nullopt},
      {"chocolate-doom", "/home/spieler/.local/share/chocolate-doom", kGameDir + "/DOOM2.WAD"}};
  for (const Road& road : roads) {
    SCOPED_TRACE(road.engine != nullptr ? road.engine : "dosbox");
    // dosbox is not put back afterwards, so the DOSBox road has to stay first in the list.
    if (road.engine != nullptr) host.processes.installed.erase("dosbox");
    host.processes.started.clear();
    // Worked out before the run, as the directories are numbered in the order they are made: 1 for
    // the DOSBox round and 2 for the engine's.
    const std::string privateDirectory =
        "/tmp/torvelin-start-" + std::to_string(host.scratch.made + 1);
    EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 0);
    const auto& start = OnlyStart();
    EXPECT_EQ(start.options.directory, privateDirectory);
    if (road.engine != nullptr) {
      EXPECT_EQ(start.scratchFiles.at(privateDirectory + "/switches"),
                "-file\n" + privateDirectory + "/spiel/MAPS.WAD\n-record\n" + privateDirectory +
                    "/spiel/DEMO\n");
      EXPECT_EQ(start.scratchLinks.at(privateDirectory + "/spiel"), kGameDir);
    }
    ASSERT_EQ(start.options.sandbox.has_value(), c.sandbox);
    if (!c.sandbox) continue;
    const SandboxRules& rules = *start.options.sandbox;
    // The list is compared as a whole, so a further writable directory fails the test. The home
    // itself is not among them, just the program's settings directory within it.
    EXPECT_EQ(rules.writable,
              (std::vector<std::string>{kGameDir, privateDirectory, road.settings}));
    EXPECT_EQ(host.nativeFiles.KindOf(road.settings), NativeFiles::Kind::kDirectory);
    EXPECT_EQ(rules.devices, std::vector<std::string>{"/dev"});
    for (const char* readable : {"/usr", "/etc", "/proc", "/tmp/.X11-unix", "/run/user/1000",
                                 "/home/spieler/.Xauthority"}) {
      EXPECT_NE(std::find(rules.readable.begin(), rules.readable.end(), readable),
                rules.readable.end())
          << readable;
    }
    // The engine is given the IWAD by path and so has a rule for it, while DOSBox reaches the game
    // through the mounted directory and gets none.
    EXPECT_EQ(std::find(rules.readable.begin(), rules.readable.end(), kGameDir + "/DOOM2.WAD") !=
                  rules.readable.end(),
              road.iwad.has_value());
    // Nothing else of the home.
    for (const std::string& path : rules.readable) {
      // Paths outside the home are left to the list above. Within it these four are allowed, so a
      // rule for the whole home or for another file in it fails here.
      if (path.starts_with("/home/")) {
        EXPECT_TRUE(path == "/home/spieler/.Xauthority" ||
                    path == "/home/spieler/.config/pulse/cookie" ||
                    path == "/home/spieler/.asoundrc" || path == kGameDir + "/DOOM2.WAD")
            << path;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kernels, ConfinementTest,
    ::testing::Values(ConfinementCase{"LandlockInADirectoryOthersMayWrite", true, true},
                      ConfinementCase{"LandlockInTheirOwnDirectory", true, false},
                      ConfinementCase{"NoLandlockInTheirOwnDirectory", false, false}),
    [](const ::testing::TestParamInfo<ConfinementCase>& info) { return info.param.name; });

// The socket asked is the runtime directory joined with the Wayland name. In the second run the
// display would not answer, yet the game starts: a chosen SDL driver such as dummy needs no
// display, so the question is not put and the count stays at 1 while the starts go to 2.
TEST_F(GameStartTest, DisplayIsProbedBeforeTheEngineUnlessAnSdlDriverIsChosen) {
  host.environment.variables = {{"WAYLAND_DISPLAY", "wayland-1"},
                                {"XDG_RUNTIME_DIR", "/run/user/1000"}};
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 0);
  ASSERT_EQ(host.display.asked.size(), 1u);
  EXPECT_EQ(host.display.asked[0].sockets,
            (std::vector<DisplaySocket>{{DisplaySocket::Kind::kFile, "/run/user/1000/wayland-1"}}));
  EXPECT_EQ(host.processes.started.size(), 1u);

  host.environment.variables = {{"DISPLAY", ":97"}, {"SDL_VIDEODRIVER", "dummy"}};
  host.display.answers = false;
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), 0);
  EXPECT_EQ(host.display.asked.size(), 1u);
  EXPECT_EQ(host.processes.started.size(), 2u);
}

// Unlike the refusals, this failure comes after the private directory was made, so its count is 1.
// The directory has to be removed on this path as well, and the status is kNotStarted because no
// program ran that could give one.
TEST_F(GameStartTest, ProgramThatCannotStartIsReportedAndItsPrivateDirectoryRemoved) {
  host.processes.failRun = true;
  EXPECT_EQ(host.Run({"DOOM2", "@SET"}), kNotStarted);
  EXPECT_EQ(host.messages.str(), "DOOM2: /usr/bin/dosbox: cannot start\n");
  EXPECT_EQ(host.scratch.made, 1);
  EXPECT_TRUE(host.scratch.Empty());
}

}  // namespace
}  // namespace torvelin::gamestart
