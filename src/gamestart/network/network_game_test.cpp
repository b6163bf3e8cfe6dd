/*
 * Checks the way from the text of a SET to the settings of a network game. The text is split into
 * words, ReadNetworkGame reads them for a given role, and the resulting NetworkGame is turned,
 * together with a Partner, into DOSBox lines and source port arguments. Address parsing and
 * joining are also tested alone, since hosts and ports end up inside those lines. The tables hold
 * an input next to its expected result, and the input or case name is streamed into the checks so
 * that a failing row can be found. The tests share nothing but constant inputs.
 */
#include "gamestart/network/network_game.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace torvelin::gamestart {
namespace {

// The byte 0x8E lies above "z" (0x7A) and 0x1A lies below the blank (0x20), so both separate words
// without appearing in one. Runs of separators give no empty words, which is why "\r\n" counts as
// one gap. The row with a zero byte passes its length, 5, because a string built from the bare
// literal would stop after "-A".
TEST(ResponseWords, SplitAtBlanksControlBytesAndAboveLowerZ) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"-COM1\r\n-IRQ 4 \r\n-PORT 0x3F8\r\n", {"-COM1", "-IRQ", "4", "-PORT", "0x3F8"}},
      {"\t-WARP\t7\x1A", {"-WARP", "7"}},
      // CP437 "Ä" and the braces end a word; quotes and semicolons do not.
      {"-FILE M\x8EPS.WAD", {"-FILE", "M", "PS.WAD"}},
      {"-DIAL a{b}c~d", {"-DIAL", "a", "b", "c", "d"}},
      {"-DIAL \"x\";y", {"-DIAL", "\"x\";y"}},
      {std::string("-A\0-B", 5), {"-A", "-B"}},
      {"", {}},
      {" \r\n ", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitResponseWords(c.text), c.words) << c.text;
}

// Two or more colons without brackets make the whole text an IPv6 address: "fe80::2:1" keeps its
// last group and has no port. Only the bracketed form can carry one, as "[::1]:65535" does. Ports
// are read as decimal even with a leading zero, so "02342" is 2342.
TEST(HostAndPort, AcceptsNamesAddressesAndPorts) {
  struct Case {
    std::string text;
    HostAndPort expected;
  };
  const Case cases[] = {
      {"localhost", {"localhost", std::nullopt}},
      {"Partner-2.example.org:27960", {"Partner-2.example.org", 27960}},
      {"127.0.0.1", {"127.0.0.1", std::nullopt}},
      {"10.0.0.1:1", {"10.0.0.1", 1}},
      {"::1", {"::1", std::nullopt}},
      {"fe80::2:1", {"fe80::2:1", std::nullopt}},
      {"[::1]:65535", {"::1", 65535}},
      {"[2001:db8::7]", {"2001:db8::7", std::nullopt}},
      {"host:02342", {"host", 2342}},
  };
  for (const Case& c : cases) {
    auto parsed = ParseHostAndPort(c.text);
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(HostAndPort, RefusesEverythingElseAndWhatCouldAddAConfigurationLine) {
  const std::string refused[] = {
      "",
      ":2342",
      "host:",
      "host:0",
      "host:65536",
      "host:+5",
      "host:12:13",
      "-host",
      "host-",
      "a..b",
      "a b",
      "host\nipxnet startserver 1",
      "host\r",
      "\"host\"",
      "host;exit",
      "host$(x)",
      "1.2.3.256",
      "1.2.3",
      "12345",
      "[::1",
      "[::1]x",
      "[::1]:",
      "[1.2.3.4]:5",
      "::1:",
      "::g",
      std::string(64, 'a') + ".lan",
      std::string("ho\0st", 5),
  };
  for (const std::string& text : refused) EXPECT_FALSE(ParseHostAndPort(text)) << text;
}

// Without the brackets "::1" and port 3000 would join to "::1:3000", where the port reads as one
// more group of the address.
TEST(HostAndPort, JoinsVersionSixAddressesInBrackets) {
  EXPECT_EQ(JoinHostAndPort("partner.lan", 2342), "partner.lan:2342");
  EXPECT_EQ(JoinHostAndPort("10.0.0.2", 1), "10.0.0.2:1");
  EXPECT_EQ(JoinHostAndPort("::1", 3000), "[::1]:3000");
}

// Takes raw SET text through the splitter first, so the cases below also depend on line ends and
// trailing blanks being dropped.
NetworkGame Read(GameRole role, const std::string& set) {
  return ReadNetworkGame(role, SplitResponseWords(set));
}

// A complete cable game whose address and IRQ are the usual ones of COM1. Several tests reuse it,
// also under the Doom2 role, where the same switches must have no effect.
const std::string kSerialDuel =
    "-COM1\r\n-16550\r\n-38400\r\n-IRQ 4 \r\n-PORT 0x3F8\r\n-WARP 7 \r\n";

// Without -IRQ the number in -COM decides: 4 for COM1 and COM3, 3 for COM2 and COM4. With -PORT
// the address picks comPort but leaves that IRQ alone, so -COM2 with 0x3F8 gives port 1 and IRQ 3.
// With neither switch nor number the game falls back to COM1. -ANSWER or -DIAL makes it a modem
// game, which already says who waits, so only cable games need the partner question.
TEST(NetworkGame, SerialDriverGamesTakeTheirPortIrqAndRoleFromSet) {
  struct Case {
    std::string set;
    NetworkKind kind;
    int comPort;
    int irq;
  };
  const Case cases[] = {
      {kSerialDuel, NetworkKind::Cable, 1, 4},
      // Detected parameters leave only the COM line: the port's own address and IRQ.
      {"-COM2\r\n-WARP 1 \r\n", NetworkKind::Cable, 2, 3},
      {"-com4\r\n", NetworkKind::Cable, 4, 3},
      {"-COM3\r\n", NetworkKind::Cable, 3, 4},
      {"-WARP 1 \r\n", NetworkKind::Cable, 1, 4},
      // The address wins over the port number, the IRQ stays the numbered port's.
      {"-COM2\r\n-PORT 0x3F8\r\n", NetworkKind::Cable, 1, 3},
      // An address typed as 0x2e8 is stored upper-cased.
      {"-COM1\r\n-16550\r\n-9600\r\n-IRQ 5 \r\n-PORT 0X2E8\r\n", NetworkKind::Cable, 4, 5},
      {"-COM2\r\n-irq 10 \r\n-port 0x2f8\r\n", NetworkKind::Cable, 2, 10},
      {"-COM1\r\n-ANSWER\r\n", NetworkKind::Modem, 1, 4},
      {"-COM3\r\n-DIAL partner.lan:2400\r\n-IRQ 7 \r\n", NetworkKind::Modem, 3, 7},
  };
  for (const Case& c : cases) {
    NetworkGame game = Read(GameRole::SerialSetup, c.set);
    EXPECT_EQ(game.refusal, "") << c.set;
    EXPECT_EQ(game.kind, c.kind) << c.set;
    EXPECT_EQ(game.comPort, c.comPort) << c.set;
    EXPECT_EQ(game.irq, c.irq) << c.set;
    EXPECT_EQ(game.NeedsPartner(), c.kind == NetworkKind::Cable) << c.set;
  }
}

TEST(NetworkGame, ModemNumbersAreHostsOrTwelveDigitAddresses) {
  struct Case {
    std::string number;
    HostAndPort dialed;
  };
  const Case cases[] = {
      {"partner.lan:2400", {"partner.lan", 2400}},
      {"localhost", {"localhost", std::nullopt}},
      {"10.1.2.3:5000", {"10.1.2.3", 5000}},
      {"1270000000012342", {"127.0.0.1", 2342}},
      {"192168001010", {"192.168.1.10", std::nullopt}},
  };
  for (const Case& c : cases) {
    NetworkGame game = Read(GameRole::SerialSetup, "-COM1\r\n-DIAL " + c.number + "\r\n");
    EXPECT_EQ(game.refusal, "") << c.number;
    EXPECT_FALSE(game.answers) << c.number;
    // The number stays as SET holds it, even where `dialed` has been converted from digits to a
    // dotted address.
    EXPECT_EQ(game.dialNumber, c.number);
    EXPECT_EQ(game.dialed, c.dialed) << c.number;
  }
  EXPECT_TRUE(Read(GameRole::SerialSetup, "-COM1\r\n-ANSWER\r\n").answers);
}

// Without -NODES an IPX game is for two players.
TEST(NetworkGame, IpxGamesTakeThePlayerCountAndTheOtherRolesAreNormal) {
  NetworkGame three = Read(GameRole::IpxSetup, "-NODES 3 \r\n-PORT 5000 \r\n-WARP 1 \r\n");
  EXPECT_EQ(three.refusal, "");
  EXPECT_EQ(three.kind, NetworkKind::Ipx);
  EXPECT_EQ(three.nodes, 3);
  EXPECT_TRUE(three.NeedsPartner());
  EXPECT_EQ(Read(GameRole::IpxSetup, "-nodes 4 \r\n").nodes, 4);
  EXPECT_EQ(Read(GameRole::IpxSetup, "-WARP 1 \r\n").nodes, 2);

  // The game itself ignores the drivers' switches: its SET is played as a normal game.
  NetworkGame normal = Read(GameRole::Doom2, kSerialDuel + "-DIAL x;y\r\n-NODES 9 \r\n");
  // Under a driver's role "x;y" or nine players would be refused; here neither may leave a refusal
  // behind.
  EXPECT_EQ(normal.kind, NetworkKind::Normal);
  EXPECT_EQ(normal.refusal, "");
  EXPECT_FALSE(normal.NeedsPartner());
}

// The expected parts include the blanks around the value, so an absent value shows as two blanks
// in a row ("Adresse  des") and "Spieler 1 " cannot match a longer number. A dialled number needs
// valid parts: 999 is too large for an address, and 12700000000199999 leaves port 99999, above
// 65535. A -DIAL followed directly by -16550 counts as having no number, because that word is not
// taken for one.
TEST(NetworkGame, RefusesWhatCannotBePlayedNamingTheValue) {
  struct Case {
    GameRole role;
    std::string set;
    std::string named;  // the part of the refusal that names the offending value
  };
  const Case cases[] = {
      {GameRole::SerialSetup, "-COM1\r\n-PORT 0x3F9\r\n", "0x3F9"},
      {GameRole::SerialSetup, "-COM1\r\n-PORT 0x100\r\n", "0x100"},
      {GameRole::SerialSetup, "-COM1\r\n-PORT 3F8\r\n", "3F8"},
      {GameRole::SerialSetup, "-COM1\r\n-PORT 0x\r\n", "0x "},
      {GameRole::SerialSetup, "-COM1\r\n-PORT\r\n", "Adresse  des"},
      {GameRole::SerialSetup, "-COM5\r\n", "COM5"},
      {GameRole::SerialSetup, "-COM0\r\n", "COM0"},
      {GameRole::SerialSetup, "-COMX\r\n", "COMX"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL 5551234\r\n", "5551234"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL 999000000001\r\n", "999000000001"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL 12700000000199999\r\n", "12700000000199999"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL partner\"lan\r\n", "partner\"lan"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL host;exit\r\n", "host;exit"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL host:0\r\n", "host:0"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL\r\n", "fehlt die Telefonnummer"},
      {GameRole::SerialSetup, "-COM1\r\n-DIAL \r\n-16550\r\n", "fehlt die Telefonnummer"},
      {GameRole::IpxSetup, "-NODES 1 \r\n", "Spieler 1 "},
      {GameRole::IpxSetup, "-NODES 5 \r\n", "Spieler 5 "},
      {GameRole::IpxSetup, "-NODES\r\n", "Spieler  "},
  };
  for (const Case& c : cases) {
    NetworkGame game = Read(c.role, c.set);
    EXPECT_NE(game.refusal.find(c.named), std::string::npos) << c.set << ": " << game.refusal;
    // A partner is passed although the game is refused, so the empty results come from the refusal
    // and not from the exception for a missing answer.
    EXPECT_TRUE(DosboxNetworkSettings(game, Partner{}).configLines.empty()) << c.set;
    EXPECT_TRUE(SourcePortNetworkArguments(game, Partner{}).empty()) << c.set;
  }
}

// An IRQ DOSBox cannot deliver (1 is the keyboard's, and the IRQ question's empty answer)
// refuses the game in DOSBox alone: a source port's network has no IRQ.
TEST(NetworkGame, AnIrqDosboxCannotDeliverRefusesOnlyItsRoad) {
  // Here the word after -IRQ is taken as the value even when it starts with a dash, so -3 is named
  // in the refusal.
  const std::pair<std::string, std::string> cases[] = {
      {"-COM1\r\n-IRQ 1 \r\n", "IRQ 1 "},
      {"-COM1\r\n-IRQ 16 \r\n", "IRQ 16 "},
      {"-COM1\r\n-IRQ -3 \r\n", "IRQ -3 "},
      {"-COM1\r\n-IRQ\r\n", "IRQ  "},
  };
  for (const auto& [set, named] : cases) {
    NetworkGame game = Read(GameRole::SerialSetup, set);
    EXPECT_EQ(game.refusal, "") << set;
    EXPECT_NE(game.dosboxRefusal.find(named), std::string::npos)
        << set << ": " << game.dosboxRefusal;
    EXPECT_TRUE(DosboxNetworkSettings(game, Partner{}).configLines.empty()) << set;
    // The partner names no port, and only the leading argument is compared; full argument lists
    // are checked in the road cases below.
    EXPECT_EQ(SourcePortNetworkArguments(game, Partner{true, {}}).front(), "-privateserver") << set;
  }
}

// One SET with the results expected on both roads, so that a change to one of them shows up beside
// the other.
struct RoadCase {
  std::string name;
  GameRole role;
  std::string set;
  // Empty for normal and modem games, which must work without an answer.
  std::optional<Partner> partner;
  std::vector<std::string> configLines;
  std::vector<std::string> autoexecLines;
  std::vector<std::string> engineArguments;
};

// A waiting side has no host; the port is its own listening port.
const Partner kWaits{true, {"", kDefaultNetworkPort}};
const Partner kWaitsOn4000{true, {"", 4000}};

TEST(NetworkGame, BothRoadsGetTheSettingsOfTheGame) {
  const RoadCase cases[] = {
      {"normal", GameRole::Doom2, kSerialDuel, std::nullopt, {}, {}, {}},
      {"cable, waiting on a chosen port",
       GameRole::SerialSetup,
       "-COM2\r\n-IRQ 5 \r\n-PORT 0x2F8\r\n",
       kWaitsOn4000,
       {"[serial]", "serial2=nullmodem port:4000 irq:5"},
       {},
       {"-privateserver", "-nodes", "2", "-port", "4000"}},
      {"cable, connecting to the default port",
       GameRole::SerialSetup,
       kSerialDuel,
       Partner{false, {"partner.lan", std::nullopt}},
       {"[serial]", "serial1=nullmodem server:partner.lan port:2342 irq:4"},
       {},
       {"-connect", "partner.lan:2342", "-port", "0"}},
      {"cable, connecting to a version six address",
       GameRole::SerialSetup,
       "-COM3\r\n",
       Partner{false, {"::1", 3000}},
       {"[serial]", "serial3=nullmodem server:::1 port:3000 irq:4"},
       {},
       {"-connect", "[::1]:3000", "-port", "0"}},
      {"modem, answering",
       GameRole::SerialSetup,
       "-COM4\r\n-ANSWER\r\n",
       std::nullopt,
       {"[serial]", "serial4=modem listenport:2342 irq:3"},
       {},
       {"-privateserver", "-nodes", "2", "-port", "2342"}},
      {"modem, dialling the twelve-digit form",
       GameRole::SerialSetup,
       "-COM1\r\n-DIAL 1270000000012400\r\n-IRQ 7 \r\n",
       std::nullopt,
       {"[serial]", "serial1=modem listenport:0 irq:7"},
       {},
       {"-connect", "127.0.0.1:2400", "-port", "0"}},
      {"ipx, hosting three players",
       GameRole::IpxSetup,
       "-NODES 3 \r\n-PORT 5000 \r\n",
       kWaits,
       {"[ipx]", "ipx=true"},
       {"ipxnet startserver 2342"},
       {"-privateserver", "-nodes", "3", "-port", "2342"}},
      {"ipx, joining",
       GameRole::IpxSetup,
       "-NODES 2 \r\n-PORT 5000 \r\n",
       Partner{false, {"10.0.0.2", 3000}},
       {"[ipx]", "ipx=true"},
       {"ipxnet connect 10.0.0.2 3000"},
       {"-connect", "10.0.0.2:3000", "-port", "0"}},
  };
  for (const RoadCase& c : cases) {
    NetworkGame game = Read(c.role, c.set);
    // Stops at a refused game, because its empty settings would only add misleading mismatches.
    ASSERT_EQ(game.refusal, "") << c.name;
    DosboxNetwork dosbox = DosboxNetworkSettings(game, c.partner);
    EXPECT_EQ(dosbox.configLines, c.configLines) << c.name;
    EXPECT_EQ(dosbox.autoexecLines, c.autoexecLines) << c.name;
    EXPECT_EQ(SourcePortNetworkArguments(game, c.partner), c.engineArguments) << c.name;
  }
}

TEST(NetworkGame, CableAndIpxCannotBeSetUpWithoutThePartnerAnswer) {
  // The second text is spelled as std::string because both pairs must have the same type for the
  // braced list to be deduced.
  for (auto [role, set] : {std::pair{GameRole::SerialSetup, kSerialDuel},
                           std::pair{GameRole::IpxSetup, std::string("-NODES 2 \r\n")}}) {
    NetworkGame game = Read(role, set);
    EXPECT_THROW(DosboxNetworkSettings(game, std::nullopt), std::logic_error) << set;
    EXPECT_THROW(SourcePortNetworkArguments(game, std::nullopt), std::logic_error) << set;
  }
}

}  // namespace
}  // namespace torvelin::gamestart
