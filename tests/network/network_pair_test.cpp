// Pairs of DOSBox instances, and of a source port, on 127.0.0.1, set up from SET and the partner
// answers by the game start's network settings: DOS stand-ins exchange bytes over the serial
// cable (through the IRQ the driver would use) and over IPX; the engines meet as two players,
// and as four in one IPX game.

#include <gtest/gtest.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "gamestart/engines.h"
#include "gamestart/messages.h"
#include "gamestart/network/network_game.h"
#include "gamestart/network/partner_question.h"
#include "gamestart/network/waiting_side.h"
#include "gamestart/roads/game_switches.h"
#include "gamestart/roads/source_port_road.h"
#include "network/network_process.h"
#include "platform/process/host_machine_addresses.h"
#include "serial_duel.h"

namespace torvelin::network_test {
namespace {

using gamestart::DosboxNetwork;
using gamestart::GameRole;
using gamestart::NetworkGame;
using gamestart::Partner;
namespace fs = std::filesystem;

constexpr auto kStartLimit = std::chrono::seconds(30);
// The stand-ins give up after 30 s of waiting themselves; DOSBox gets a margin on top.
constexpr auto kRunLimit = std::chrono::seconds(60);

// SDL's dummy drivers need neither a screen nor a sound device. Both DOSBox and the source ports
// draw and play through SDL, so every side gets these through Side::environment().
const std::vector<std::string> kHeadless = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// One side of a pair: its own game directory, HOME and logs.
struct Side {
  // It also names the side's directory below the scratch directory, so the names within one test
  // must differ, or two sides would share one SET and one log. The four-player test therefore uses
  // joins1 to joins3.
  std::string name;  // "waits" or "connects": also the stand-in's tag, its first letter
  // Logs, the typed answer, dosbox.conf and the switches file go here, beside the game directory
  // and not in it, so the game directory holds just what the test means a player to have.
  fs::path root;
  fs::path gameDir() const { return root / "game"; }
  fs::path home() const { return root / "home"; }
  // Returns a fresh vector on each call, so a caller can append its own variables, such as PATH or
  // TORVELIN_ENGINE, without changing what the other sides get.
  std::vector<std::string> environment() const {
    std::vector<std::string> variables = kHeadless;
    variables.push_back("HOME=" + home().string());
    return variables;
  }
};

// The content of SET goes in as given, with the CR LF line ends the cases spell out. The
// directories must exist before the file is written, and the tests add further files to them
// afterwards.
Side MakeSide(const fs::path& scratch, const std::string& name, const std::string& set) {
  Side side{name, scratch / name};
  fs::create_directories(side.gameDir());
  fs::create_directories(side.home());
  WriteFile(side.gameDir() / "SET", set);
  return side;
}

Partner Answer(const std::string& text) {
  auto partner = gamestart::ParsePartnerAnswer(text);
  if (!partner) throw std::runtime_error("answer not taken: " + text);
  return *partner;
}

// The configuration the DOS road gives DOSBox, with the stand-in run as the game's command line.
std::string DosboxConfiguration(const DosboxNetwork& network, const fs::path& gameDir,
                                const std::string& command) {
  std::string text;
  for (const std::string& line : network.configLines) text += line + "\n";
  text += "[autoexec]\nmount c \"" + gameDir.string() + "\"\nc:\n";
  for (const std::string& line : network.autoexecLines) text += line + "\n";
  return text + command + "\nexit\n";
}

// Bypasses the game start program: the settings come straight from DosboxNetworkSettings, so a
// failure here points at those settings or at DOSBox and not at the program's dialogue. Both sides
// use the same game; the partner alone makes one of them wait and the other connect.
std::unique_ptr<ChildProcess> StartDosbox(const Side& side, const NetworkGame& game,
                                          const Partner& partner, const std::string& command) {
  DosboxNetwork network = gamestart::DosboxNetworkSettings(game, partner);
  fs::path conf = side.root / "dosbox.conf";
  WriteFile(conf, DosboxConfiguration(network, side.gameDir(), command));
  return std::make_unique<ChildProcess>(
      std::vector<std::string>{TORVELIN_DOSBOX, "-conf", conf.string()}, side.root,
      side.environment(), side.root / "run.log");
}

void BuildStandIn(const std::string& source, const std::vector<std::string>& defines,
                  const fs::path& output) {
  // NASM's "bin" format writes a plain image without a linker step. The defines are how one source
  // becomes a different program for each side: "-DTAG='w'" makes TAG a character constant, so the
  // quotes belong to the argument. The tool's log is shown when assembling fails.
  std::vector<std::string> argv{TORVELIN_NASM, "-f", "bin"};
  argv.insert(argv.end(), defines.begin(), defines.end());
  argv.insert(argv.end(), {"-o", output.string(), source});
  ASSERT_TRUE(RunTool(argv, output.string() + ".log")) << ReadFile(output.string() + ".log");
}

using SideStarter =
    std::function<std::unique_ptr<ChildProcess>(const Side& side, const std::string& answer)>;

// Runs the pair, the waiting side first (the connecting one gives up when nobody listens yet),
// and checks what each stand-in received from the other.
void RunPair(const Side& waits, const Side& connects, int port, Transport transport,
             const SideStarter& start) {
  auto waiting = start(waits, ":" + std::to_string(port));
  // Starting the connecting side before the port is taken up would make the result depend on which
  // process is quicker. The waiting process is passed along with the port, and its log is shown
  // when the port does not come up.
  ASSERT_TRUE(WaitForPort(port, transport, *waiting, Clock::now() + kStartLimit))
      << "the waiting side did not take up port " << port << ":\n"
      << ReadFile(waits.root / "run.log");
  auto connecting = start(connects, "127.0.0.1:" + std::to_string(port));

  // One deadline serves both waits, so the pair gets 60 s together and not 60 s each. Both results
  // are collected before the first is checked, so a report names every side that hung.
  auto deadline = Clock::now() + kRunLimit;
  bool connectingEnded = connecting->WaitUntil(deadline);
  bool waitingEnded = waiting->WaitUntil(deadline);
  EXPECT_TRUE(connectingEnded) << "timeout: the connecting side still ran after 60 s";
  EXPECT_TRUE(waitingEnded) << "timeout: the waiting side still ran after 60 s";
  for (const auto& [side, partnerTag] : {std::pair{&waits, "c"}, std::pair{&connects, "w"}}) {
    std::string received = ReadFile(side->gameDir() / "RECEIVED.TXT");
    // rfind with position 0 looks at the start of the text alone, so npos means that it does not
    // begin with TIMEOUT. The check is apart from the next one to tell a wait that ran out from
    // bytes that came through wrong.
    EXPECT_EQ(received.rfind("TIMEOUT", 0), std::string::npos)
        << "the " << side->name << " stand-in's own wait ran out: " << received << "\n"
        << ReadFile(side->root / "run.log");
    EXPECT_EQ(received, std::string("HELLO-FROM-") + partnerTag)
        << side->name << ":\n"
        << ReadFile(side->root / "run.log");
  }
}

// The starter captures its arguments by reference, which holds because RunPair makes both calls to
// it before it returns. Game and command are the same for the two sides; the answer RunPair makes
// up is what tells them apart.
void RunDosboxPair(const Side& waits, const Side& connects, const NetworkGame& game, int port,
                   Transport transport, const std::string& command) {
  RunPair(waits, connects, port, transport, [&](const Side& side, const std::string& answer) {
    return StartDosbox(side, game, Answer(answer), command);
  });
}

struct CableCase {
  std::string name;
  std::string set;
  // What the DOS driver itself makes of SET, built into the stand-in.
  std::string base;
  int irq;
};

// gtest finds this by argument-dependent lookup when it reports a parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const CableCase& c, std::ostream* out) {
  *out << c.name;
}

class CablePair : public testing::TestWithParam<CableCase> {};

TEST_P(CablePair, StandInsExchangeBytesOnTheComPortAndIrqOfSet) {
  const CableCase& c = GetParam();
  ScratchDirectory scratch;
  NetworkGame game =
      gamestart::ReadNetworkGame(GameRole::SerialSetup, gamestart::SplitResponseWords(c.set));
  ASSERT_EQ(game.refusal, "");
  Side waits = MakeSide(scratch.Path(), "waits", c.set);
  Side connects = MakeSide(scratch.Path(), "connects", c.set);
  // The tag is the first letter of the side's name, 'w' or 'c', which are the letters RunPair
  // expects in the received text. Renaming a side means changing both places.
  for (const Side* side : {&waits, &connects}) {
    BuildStandIn(TORVELIN_SERIAL_STANDIN,
                 {"-DBASE=" + c.base, "-DIRQ=" + std::to_string(c.irq),
                  "-DTAG='" + side->name.substr(0, 1) + "'"},
                 side->gameDir() / "SERSETUP.EXE");
  }
  RunDosboxPair(waits, connects, game, FreePort(), Transport::Tcp, "SERSETUP @SET");
}

// The last case sets -COM1 against an address of 0X3E8 and expects 0x3E8, so an explicit address
// wins over the port number. Its capital X also checks that the hexadecimal prefix is taken in
// either case.
INSTANTIATE_TEST_SUITE_P(
    Sets, CablePair,
    testing::Values(CableCase{"duel", duel::kSerialResponseFile, "0x3F8", 4},
                    CableCase{"com2_irq5", "-COM2\r\n-16550\r\n-9600\r\n-IRQ 5 \r\n-PORT 0x2F8\r\n",
                              "0x2F8", 5},
                    CableCase{"com4_detected", "-COM4\r\n-WARP 1 \r\n", "0x2E8", 3},
                    CableCase{"address_over_port_number", "-COM1\r\n-IRQ 7 \r\n-PORT 0X3E8\r\n",
                              "0x3E8", 7}),
    [](const testing::TestParamInfo<CableCase>& info) { return info.param.name; });

TEST(IpxPair, StandInsExchangePacketsThroughTheIpxnetServer) {
  ScratchDirectory scratch;
  const std::string set = "-NODES 2 \r\n-PORT 5000 \r\n-WARP 1 \r\n";
  NetworkGame game =
      gamestart::ReadNetworkGame(GameRole::IpxSetup, gamestart::SplitResponseWords(set));
  ASSERT_EQ(game.refusal, "");
  Side waits = MakeSide(scratch.Path(), "waits", set);
  Side connects = MakeSide(scratch.Path(), "connects", set);
  for (const Side* side : {&waits, &connects}) {
    BuildStandIn(TORVELIN_IPX_STANDIN, {"-DTAG='" + side->name.substr(0, 1) + "'"},
                 side->gameDir() / "IPXSETUP.EXE");
  }
  RunDosboxPair(waits, connects, game, FreePort(), Transport::Udp, "IPXSETUP @SET");
}

// The same pairs through the game start program itself, run as the shell runs it after
// torvelin: `SERSETUP @SET` or `IPXSETUP @SET` in the game directory (the DOS game there, so
// DOSBox plays), the partner answer typed on its standard input.
struct ProgramCase {
  std::string name;
  std::string program;
  std::string set;
  std::string standIn;
  std::vector<std::string> defines;  // without the tag
  Transport transport;
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
  *out << c.name;
}

class GameStartPair : public testing::TestWithParam<ProgramCase> {};

TEST_P(GameStartPair, TheProgramSetsUpDosboxFromSetAndTheTypedAnswer) {
  const ProgramCase& c = GetParam();
  ScratchDirectory scratch;
  fs::path bin = scratch.Path() / "bin";
  fs::create_directories(bin);
  // One program stands behind both names. Both are called with just "@SET", so the name of the
  // link is what tells a cable game from an IPX game in the call.
  fs::create_symlink(TORVELIN_GAMESTART, bin / c.program);
  Side waits = MakeSide(scratch.Path(), "waits", c.set);
  Side connects = MakeSide(scratch.Path(), "connects", c.set);
  for (const Side* side : {&waits, &connects}) {
    // The first two bytes, "MZ", mark a DOS program and make the game start take the DOSBox road.
    // The engine tests write a DOOM2.EXE without them to get a source port instead.
    WriteFile(side->gameDir() / "DOOM2.EXE", "MZ stand-in, never run");
    // A copy for each side, since the tag differs: appending to one shared list would hand the
    // second side both tags.
    std::vector<std::string> defines = c.defines;
    defines.push_back("-DTAG='" + side->name.substr(0, 1) + "'");
    BuildStandIn(c.standIn, defines, side->gameDir() / (c.program + ".EXE"));
  }
  RunPair(waits, connects, FreePort(), c.transport,
          [&](const Side& side, const std::string& answer) {
            fs::path input = side.root / "answer.txt";
            // The newline ends the line as the Enter key would. The file becomes the program's
            // standard input, and its end stands for a player who types nothing more.
            WriteFile(input, answer + "\n");
            return std::make_unique<ChildProcess>(
                std::vector<std::string>{(bin / c.program).string(), "@SET"}, side.gameDir(),
                side.environment(), side.root / "run.log", input);
          });
}

INSTANTIATE_TEST_SUITE_P(
    Sets, GameStartPair,
    testing::Values(ProgramCase{"cable_duel",
                                "SERSETUP",
                                duel::kSerialResponseFile,
                                TORVELIN_SERIAL_STANDIN,
                                {"-DBASE=0x3F8", "-DIRQ=4"},
                                Transport::Tcp},
                    ProgramCase{"cable_com2_irq5",
                                "SERSETUP",
                                "-COM2\r\n-16550\r\n-9600\r\n-IRQ 5 \r\n-PORT 0x2F8\r\n",
                                TORVELIN_SERIAL_STANDIN,
                                {"-DBASE=0x2F8", "-DIRQ=5"},
                                Transport::Tcp},
                    ProgramCase{"ipx",
                                "IPXSETUP",
                                "-NODES 2 \r\n-PORT 5000 \r\n-WARP 1 \r\n",
                                TORVELIN_IPX_STANDIN,
                                {},
                                Transport::Udp}),
    [](const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

// A modem game has no partner question: the answering side takes calls on the fixed port, so
// the forms of the number are tried one after the other on it.
/// Gives this process (and what it starts) a loopback of its own, so that a fixed port is not
/// shared with test runs going on beside it; false where the system does not allow it, and the
/// machine's loopback stays in use.
bool OwnLoopback() {
  // Moves the caller into a new network namespace, which child processes inherit; this needs a
  // privilege that many test machines do not give. Nothing here moves back, so what runs later in
  // this process stays there as well.
  if (::unshare(CLONE_NEWNET) != 0) return false;
  // The socket carries no traffic; the interface ioctls just need some socket of the namespace to
  // work on.
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
  const bool up = fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                  (request.ifr_flags |= IFF_UP, ::ioctl(fd, SIOCSIFFLAGS, &request) == 0);
  if (fd >= 0) ::close(fd);
  return up;
}

TEST(ModemPair, TheDiallingStandInReachesTheAnsweringOneThroughDosboxModems) {
  ScratchDirectory scratch;
  const int port = gamestart::kDefaultNetworkPort;
  if (!OwnLoopback()) std::cerr << "no loopback of its own: port " << port << " is shared\n";
  struct Case {
    std::string number;
    bool throughProgram;
  };
  const Case cases[] = {{"127.0.0.1:2342", false}, {"1270000000012342", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number + (c.throughProgram ? " through SERSETUP" : " in DOSBox"));
    fs::path root = scratch.Path() / c.number;
    fs::path bin = root / "bin";
    fs::create_directories(bin);
    fs::create_symlink(TORVELIN_GAMESTART, bin / "SERSETUP");
    Side waits = MakeSide(root, "waits", "-COM2\r\n-ANSWER\r\n-IRQ 5 \r\n-PORT 0x2F8\r\n");
    Side connects = MakeSide(root, "connects", "-COM2\r\n-DIAL " + c.number + "\r\n");
    BuildStandIn(TORVELIN_SERIAL_STANDIN, {"-DBASE=0x2F8", "-DIRQ=5", "-DTAG='w'", "-DANSWER"},
                 waits.gameDir() / "SERSETUP.EXE");
    // The driver dials what SET holds; the stand-in has it built in.
    BuildStandIn(TORVELIN_SERIAL_STANDIN,
                 {"-DBASE=0x2F8", "-DIRQ=3", "-DTAG='c'", "-DDIAL=\"" + c.number + "\""},
                 connects.gameDir() / "SERSETUP.EXE");
    // The port is fixed, so a taken one cannot be replaced by another. The check is made on each
    // pass, because the second one needs the port that the first pass used.
    ASSERT_TRUE(PortIsFree(port)) << "port " << port << " is taken on this machine";
    RunPair(waits, connects, port, Transport::Tcp, [&](const Side& side, const std::string&) {
      if (c.throughProgram) {
        WriteFile(side.gameDir() / "DOOM2.EXE", "MZ stand-in, never run");
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{(bin / "SERSETUP").string(), "@SET"}, side.gameDir(),
            side.environment(), side.root / "run.log");
      }
      // Read from the side's own SET, unlike in the cable test, because one side holds -ANSWER and
      // the other -DIAL: they are two different games to the settings. The empty Partner stands
      // for the question that is not asked.
      NetworkGame game = gamestart::ReadNetworkGame(
          GameRole::SerialSetup, gamestart::SplitResponseWords(ReadFile(side.gameDir() / "SET")));
      // EXPECT and not ASSERT, because this lambda returns a process and ASSERT would need to
      // return nothing.
      EXPECT_EQ(game.refusal, "");
      return StartDosbox(side, game, Partner{}, "SERSETUP @SET");
    });
  }
}

struct EngineCase {
  std::string name;
  // Decides how SET is read and, when the program itself is run, whether it is called as IPXSETUP
  // or SERSETUP.
  GameRole role;
  std::string set;
  bool throughProgram;  // run as SERSETUP or IPXSETUP in a game directory without the DOS game
};

void PrintTo(const EngineCase& c, std::ostream* out) {
  *out << c.name;
}

class EnginePair : public testing::TestWithParam<EngineCase> {};

// A directory that cannot be opened counts as having no entries, since the error goes into `error`
// instead of being thrown. The caller's comparison with 1 then reports it as a failed check.
int EntriesStartingWith(const fs::path& directory, const std::string& prefix) {
  int entries = 0;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    entries += entry.path().filename().string().starts_with(prefix) ? 1 : 0;
  }
  return entries;
}

// Reads the whole file anew on every call, which suits a log that another process is still
// writing: the polling loops see whatever has been written by then.
bool LogHolds(const fs::path& log, const std::string& text) {
  return ReadFile(log).find(text) != std::string::npos;
}

// Runs the engine under stdbuf with line buffering. Its output goes to a file, where the C library
// would otherwise hold it back in blocks, and the test would look in vain for the player line in
// the log.
std::unique_ptr<ChildProcess> StartEngine(const Side& side, const NetworkGame& game,
                                          const Partner& partner) {
  std::vector<std::string> argv{"/usr/bin/stdbuf",
                                "-oL",
                                TORVELIN_SOURCE_PORT,
                                "-iwad",
                                TORVELIN_FREEDOOM_IWAD,
                                "-savedir",
                                ".",
                                "-nosound"};
  for (const std::string& argument : gamestart::SourcePortNetworkArguments(game, partner)) {
    argv.push_back(argument);
  }
  // A relative name, found because the engine runs in the side's game directory. The engine thus
  // gets the whole SET, including lines meant for the DOS driver, which is why the cases contain
  // -PORT values unlike the real UDP port.
  argv.push_back("@SET");
  return std::make_unique<ChildProcess>(argv, side.gameDir(), side.environment(),
                                        side.root / "run.log");
}

// Goes through the same steps for both kinds of case; `start` alone decides whether the engine is
// called directly or by way of the game start. The engines do not end by themselves once the game
// runs, so success is read from their logs and not from an exit.
TEST_P(EnginePair, TheTwoEnginesMeetAsPlayersOneAndTwo) {
  const EngineCase& c = GetParam();
  ScratchDirectory scratch;
  NetworkGame game = gamestart::ReadNetworkGame(c.role, gamestart::SplitResponseWords(c.set));
  ASSERT_EQ(game.refusal, "");
  Side waits = MakeSide(scratch.Path(), "waits", c.set);
  Side connects = MakeSide(scratch.Path(), "connects", c.set);
  int port = FreePort();

  fs::path bin = scratch.Path() / "bin";
  std::string program = c.role == GameRole::IpxSetup ? "IPXSETUP" : "SERSETUP";
  if (c.throughProgram) {
    fs::create_directories(bin);
    fs::create_symlink(TORVELIN_GAMESTART, bin / program);
    // The engine found first on PATH, with its output by lines, so its log can be watched.
    WriteFile(bin / "chocolate-doom", std::string("#!/bin/sh\nexec /usr/bin/stdbuf -oL ") +
                                          TORVELIN_SOURCE_PORT + " \"$@\"\n");
    // The script needs the execute right, or a search through PATH would not take it as a program.
    fs::permissions(bin / "chocolate-doom", fs::perms::owner_all);
  }
  auto start = [&](const Side& side, const std::string& answer) {
    if (!c.throughProgram) return StartEngine(side, game, Answer(answer));
    // Without "MZ" at its start this is no DOS program, so the game start goes on to a source port
    // and the script on PATH gets its turn.
    WriteFile(side.gameDir() / "DOOM2.EXE", "no DOS program");
    WriteFile(side.root / "answer.txt", answer + "\n");
    std::vector<std::string> environment = side.environment();
    environment.push_back("PATH=" + bin.string() + ":/usr/bin:/bin");
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{(bin / program).string(), "@SET"}, side.gameDir(), environment,
        side.root / "run.log", side.root / "answer.txt");
  };

  auto waiting = start(waits, ":" + std::to_string(port));
  ASSERT_TRUE(WaitForPort(port, Transport::Udp, *waiting, Clock::now() + kStartLimit))
      << "the hosting engine did not take up UDP port " << port << ":\n"
      << ReadFile(waits.root / "run.log");
  auto connecting = start(connects, "127.0.0.1:" + std::to_string(port));

  const fs::path waitingLog = waits.root / "run.log";
  const fs::path connectingLog = connects.root / "run.log";
  auto deadline = Clock::now() + kRunLimit;
  // Both lines must be there, and each in the right log: the waiting side as player 1, the joining
  // one as player 2. Swapped numbers never satisfy the loop and end in the timeout.
  while (!(LogHolds(waitingLog, "player 1 of 2") && LogHolds(connectingLog, "player 2 of 2"))) {
    // An engine that has ended can no longer write the awaited line, so the test stops at once
    // with its log instead of polling until the deadline.
    ASSERT_TRUE(waiting->Running()) << "the hosting engine ended:\n" << ReadFile(waitingLog);
    ASSERT_TRUE(connecting->Running()) << "the joining engine ended:\n" << ReadFile(connectingLog);
    ASSERT_LT(Clock::now(), deadline) << "timeout: no game of two players within 60 s\nhost:\n"
                                      << ReadFile(waitingLog) << "\njoining:\n"
                                      << ReadFile(connectingLog);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (c.throughProgram) {
    // The waiting side named where the partner finds it: this machine's addresses.
    const std::string line =
        gamestart::messages::WithinColumns(gamestart::messages::WaitingForPartner(
            static_cast<std::uint16_t>(port),
            gamestart::PartnerAddresses(HostMachineAddresses().Addresses())));
    EXPECT_TRUE(LogHolds(waitingLog, line + "\n")) << line << "\n" << ReadFile(waitingLog);
  }
  // The game start's private directories lie in each side's own TMPDIR, and go with it even
  // though both sides are killed before they could remove them.
  const std::vector<fs::path> tmpdirs = {waiting->Tmpdir(), connecting->Tmpdir()};
  // Looked at while both sides still run, because the directories vanish with them. Exactly one is
  // expected for each side; in the direct cases no game start runs and there is nothing to count.
  if (c.throughProgram) {
    for (const fs::path& tmpdir : tmpdirs) {
      EXPECT_EQ(EntriesStartingWith(tmpdir, "torvelin-start-"), 1) << tmpdir;
    }
  }
  // Ends both processes by destroying their objects. The paths were copied into `tmpdirs` before
  // this, as the objects can no longer be asked for them afterwards.
  connecting.reset();
  waiting.reset();
  for (const fs::path& tmpdir : tmpdirs) EXPECT_FALSE(fs::exists(tmpdir)) << tmpdir;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, EnginePair,
    testing::Values(
        // SET's -PORT 0x3F8 and the IPX socket -PORT 5000 must not become the UDP port.
        EngineCase{"cable", GameRole::SerialSetup,
                   duel::kSerialLines + "-WARP 7 \r\n-DEATHMATCH\r\n", false},
        EngineCase{"ipx", GameRole::IpxSetup, "-NODES 2 \r\n-PORT 5000 \r\n-WARP 1 \r\n", false},
        EngineCase{"cable_through_sersetup", GameRole::SerialSetup,
                   duel::kSerialLines + "-WARP 7 \r\n-DEATHMATCH\r\n", true},
        EngineCase{"ipx_through_ipxsetup", GameRole::IpxSetup,
                   "-NODES 2 \r\n-PORT 5000 \r\n-WARP 1 \r\n", true}),
    [](const testing::TestParamInfo<EngineCase>& info) { return info.param.name; });

// Four players in one IPX game of a source port: the waiting side and three that join it, each
// engine started with the arguments the source port's road gives its row, and through IPXSETUP
// with the typed answers, the engine chosen by TORVELIN_ENGINE (the three joining sides ask the
// waiting one first).
struct FourCase {
  std::string name;
  // Looks up the row with EngineNamed, and also names the script in `bin` that TORVELIN_ENGINE
  // points to. `path` is the real program behind both.
  std::string engine;  // the row's program
  std::string path;
  bool throughProgram;
};

void PrintTo(const FourCase& c, std::ostream* out) {
  *out << c.name;
}

class FourPlayers : public testing::TestWithParam<FourCase> {};

std::unique_ptr<ChildProcess> StartRowsEngine(const FourCase& c, const Side& side,
                                              const NetworkGame& game, const Partner& partner) {
  const gamestart::Engine* row = gamestart::EngineNamed(c.engine);
  if (row == nullptr) throw std::runtime_error("no row for " + c.engine);
  // Builds the command line from the same functions the game start's source port road uses,
  // without its dialogue or its checks. SET is read back from the side's directory, so what is
  // tested is the content a player would have there.
  gamestart::GameSwitches switches =
      gamestart::ReadGameSwitches(gamestart::SplitResponseWords(ReadFile(side.gameDir() / "SET")));
  // The function passed in hands each name back unchanged, so names in SET reach the engine as
  // they are written.
  const std::vector<std::string> words =
      gamestart::EngineSwitchWords(*row, switches, [](const std::string& name) { return name; });
  gamestart::SourcePortStart start;
  start.row = row;
  start.engine = c.path;
  start.iwad = TORVELIN_FREEDOOM_IWAD;
  start.saveDirectory = side.gameDir().string();
  start.networkArguments = gamestart::SourcePortNetworkArguments(game, partner);
  // Depending on its row, an engine gets the switches either as a file named by a single "@path"
  // argument or as separate words on the command line. The file lies outside the game directory.
  if (row->form == gamestart::SwitchForm::kResponseFile) {
    WriteFile(side.root / "switches", gamestart::SwitchesFileContent(words));
    start.switches = {"@" + (side.root / "switches").string()};
  } else {
    start.switches = words;
  }
  std::vector<std::string> argv = {"/usr/bin/stdbuf", "-oL"};
  for (const std::string& argument : gamestart::SourcePortArguments(start)) {
    argv.push_back(argument);
  }
  return std::make_unique<ChildProcess>(argv, side.gameDir(), side.environment(),
                                        side.root / "run.log");
}

// The player number an engine's log names, "player 3 of 4"; 0 before it does.
int PlayerOfFour(const fs::path& log) {
  // For "player 3 of 4" the text " of 4" is found at 8; the seven characters from 0 are "player "
  // and the one at 7 is '3', so the result is 3. The test for at least 8 keeps the subtraction
  // from wrapping round. Just the first " of 4" in the log is looked at.
  const std::string text = ReadFile(log);
  const std::size_t at = text.find(" of 4");
  if (at == std::string::npos || at < 8 || text.compare(at - 8, 7, "player ") != 0) return 0;
  return text[at - 1] - '0';
}

TEST_P(FourPlayers, TheWaitingSideAndThreeJoiningOnesMeetInOneGame) {
  const FourCase& c = GetParam();
  // -NOSOUND is part of SET here, since StartRowsEngine, unlike StartEngine, adds no sound switch
  // of its own.
  const std::string set = "-NODES 4 \r\n-PORT 5000 \r\n-WARP 1 \r\n-NOSOUND\r\n";
  ScratchDirectory scratch;
  NetworkGame game =
      gamestart::ReadNetworkGame(GameRole::IpxSetup, gamestart::SplitResponseWords(set));
  ASSERT_EQ(game.refusal, "");
  const int port = FreePort();
  fs::path bin = scratch.Path() / "bin";
  if (c.throughProgram) {
    fs::create_directories(bin);
    fs::create_symlink(TORVELIN_GAMESTART, bin / "IPXSETUP");
    WriteFile(bin / c.engine, "#!/bin/sh\nexec /usr/bin/stdbuf -oL " + c.path + " \"$@\"\n");
    fs::permissions(bin / c.engine, fs::perms::owner_all);
  }
  auto start = [&](const Side& side, const std::string& answer) {
    if (!c.throughProgram) return StartRowsEngine(c, side, game, Answer(answer));
    WriteFile(side.gameDir() / "DOOM2.EXE", "no DOS program");
    WriteFile(side.root / "answer.txt", answer + "\n");
    std::vector<std::string> environment = side.environment();
    environment.push_back("PATH=" + bin.string() + ":/usr/bin:/bin");
    // The player's choice of engine: the stand-in that gives the engine's output by lines.
    environment.push_back("TORVELIN_ENGINE=" + (bin / c.engine).string());
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{(bin / "IPXSETUP").string(), "@SET"}, side.gameDir(), environment,
        side.root / "run.log", side.root / "answer.txt");
  };

  std::vector<Side> sides;
  for (const char* name : {"waits", "joins1", "joins2", "joins3"}) {
    sides.push_back(MakeSide(scratch.Path(), name, set));
  }
  std::vector<std::unique_ptr<ChildProcess>> players;
  players.push_back(start(sides[0], ":" + std::to_string(port)));
  ASSERT_TRUE(WaitForPort(port, Transport::Udp, *players[0], Clock::now() + kStartLimit))
      << "the hosting engine did not take up UDP port " << port << ":\n"
      << ReadFile(sides[0].root / "run.log");
  // The three joining sides start right after one another, so the order in which they reach the
  // host is open and so are their numbers from 2 to 4.
  for (std::size_t i = 1; i < sides.size(); ++i) {
    players.push_back(start(sides[i], "127.0.0.1:" + std::to_string(port)));
  }

  auto logs = [&] {
    std::string all;
    for (const Side& side : sides) all += side.name + ":\n" + ReadFile(side.root / "run.log");
    return all;
  };
  const auto deadline = Clock::now() + kRunLimit;
  for (;;) {
    std::vector<int> numbers;
    for (const Side& side : sides) numbers.push_back(PlayerOfFour(side.root / "run.log"));
    // A sorted copy, so that `numbers` keeps the order of the sides. {1, 3, 2, 4} passes; {2, 1,
    // 3, 4} also ends the loop but then fails the check on the waiting side. A 0 from a log
    // without its line, or a number given twice, keeps the loop going.
    std::vector<int> sorted = numbers;
    std::sort(sorted.begin(), sorted.end());
    if (sorted == std::vector<int>{1, 2, 3, 4}) {
      EXPECT_EQ(numbers.front(), 1) << "the waiting side is not the first player:\n" << logs();
      break;
    }
    for (std::size_t i = 0; i < players.size(); ++i) {
      ASSERT_TRUE(players[i]->Running()) << sides[i].name << " ended:\n" << logs();
    }
    ASSERT_LT(Clock::now(), deadline) << "timeout: no game of four players within 60 s\n" << logs();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The engines would play on without end, so they are stopped here once the numbers have been
  // checked.
  for (auto& player : players) player->Kill();
}

INSTANTIATE_TEST_SUITE_P(
    Engines, FourPlayers,
    testing::Values(
        FourCase{"chocolate_doom", "chocolate-doom", TORVELIN_SOURCE_PORT, false},
        FourCase{"crispy_doom", "crispy-doom", TORVELIN_CRISPY_DOOM, false},
        FourCase{"woof", "woof", TORVELIN_WOOF, false},
        FourCase{"chocolate_doom_through_ipxsetup", "chocolate-doom", TORVELIN_SOURCE_PORT, true},
        FourCase{"crispy_doom_through_ipxsetup", "crispy-doom", TORVELIN_CRISPY_DOOM, true},
        FourCase{"woof_through_ipxsetup", "woof", TORVELIN_WOOF, true}),
    [](const testing::TestParamInfo<FourCase>& info) { return info.param.name; });

// A joining side whose partner nobody waits for: the game start asks the address the way its
// program would meet the partner, says so in German within seconds and asks again; DOSBox or the
// engine (stand-ins that leave a mark when started) is never started.
TEST(NobodyWaits, TheJoiningSideSaysSoWithinTenSecondsAndStartsNothing) {
  struct Case {
    std::string name;
    std::string program;
    std::string set;
    std::string dosGame;  // DOOM2.EXE: an MZ one takes DOSBox's road
  };
  const Case cases[] = {
      {"dosbox_cable", "SERSETUP", duel::kSerialResponseFile, "MZ stand-in, never run"},
      {"dosbox_ipx", "IPXSETUP", "-NODES 2 \r\n", "MZ stand-in, never run"},
      {"engine_cable", "SERSETUP", duel::kSerialResponseFile, "no DOS program"},
      {"engine_ipx", "IPXSETUP", "-NODES 4 \r\n", "no DOS program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    fs::path bin = scratch.Path() / "bin";
    fs::create_directories(bin);
    fs::create_symlink(TORVELIN_GAMESTART, bin / c.program);
    // Both programs are replaced in every case, so taking the wrong road is noticed too. Each
    // script leaves its mark in the scratch directory, outside `bin`, and `bin` comes first on
    // PATH so that the scripts are found before installed programs.
    for (const char* program : {"dosbox", "chocolate-doom"}) {
      WriteFile(bin / program,
                "#!/bin/sh\necho started > \"" + (scratch.Path() / program).string() + "\"\n");
      fs::permissions(bin / program, fs::perms::owner_all);
    }
    Side joins = MakeSide(scratch.Path(), "joins", c.set);
    WriteFile(joins.gameDir() / "DOOM2.EXE", c.dosGame);
    WriteFile(joins.gameDir() / (c.program + ".EXE"), "MZ driver, never run");
    // A port nobody listens on, and a single line of input. When the question is asked a second
    // time the input is at its end, which is how the program comes to finish without being
    // stopped.
    WriteFile(joins.root / "answer.txt", "127.0.0.1:" + std::to_string(FreePort()) + "\n");
    std::vector<std::string> environment = joins.environment();
    environment.push_back("PATH=" + bin.string() + ":/usr/bin:/bin");

    // Taken before the process starts, so the 10 s include its start-up as well as the probe of 3
    // s named in the message.
    const Clock::time_point start = Clock::now();
    ChildProcess joining({(bin / c.program).string(), "@SET"}, joins.gameDir(), environment,
                         joins.root / "run.log", joins.root / "answer.txt");
    ASSERT_TRUE(joining.WaitUntil(start + std::chrono::seconds(10)))
        << "timeout: still running after 10 s:\n"
        << ReadFile(joins.root / "run.log");
    const std::string log = ReadFile(joins.root / "run.log");
    // The first message shows that the address was tried and did not answer; the second shows that
    // the question was put again and met the end of the input. Together they prove the whole path,
    // where the exit alone could have other causes.
    EXPECT_NE(log.find("wartet niemand: keine Antwort in 3 Sekunden"), std::string::npos) << log;
    EXPECT_NE(log.find("Keine Antwort auf die Frage nach dem Partner"), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(scratch.Path() / "dosbox")) << log;
    EXPECT_FALSE(fs::exists(scratch.Path() / "chocolate-doom")) << log;
  }
}

}  // namespace
}  // namespace torvelin::network_test
