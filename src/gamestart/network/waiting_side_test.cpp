/*
 * Pins down who calls whom before a network game starts, and the bytes that pass between them. The
 * first test feeds parsed game settings and partner answers to WaitingSideCall and compares the
 * resulting call field by field. The second runs recorded and altered datagrams through both
 * answer checks, so that neither accepts the other's reply, and fixes the two request packets byte
 * for byte. The last one covers the choice of addresses to show the partner.
 */
#include "gamestart/network/waiting_side.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvelin::gamestart {
namespace {

using namespace std::string_literals;
using Transport = PartnerCall::Transport;

// Goes through the real parser, so the cases start from the words a setup program would hand over.
// A refusal is recorded as a failure together with the offending text, but the test runs on with
// the game it got.
NetworkGame Game(GameRole role, const std::string& set) {
  NetworkGame game = ReadNetworkGame(role, SplitResponseWords(set));
  EXPECT_EQ(game.refusal, "") << set;
  return game;
}

TEST(WaitingSideCall, TheJoiningSideAsksAsItsProgramWouldMeetThePartner) {
  const Partner joins{false, {"partner.lan", 3000}};
  const Partner joinsDefault{false, {"10.0.0.2", std::nullopt}};
  // The host is empty because a waiting side has nobody to call; the cases using it expect no call
  // at all.
  const Partner waits{true, {"", 3000}};
  struct Case {
    const char* name;
    bool dosbox;
    NetworkGame game;
    std::optional<Partner> partner;
    std::optional<Transport> transport;  // nothing: no call
    std::string host;
    std::uint16_t port;
    std::string request;
  };
  const NetworkGame cable = Game(GameRole::SerialSetup, "-COM2\r\n");
  // The port 5000 of the game must not leak into the call: paired with a partner that names no
  // port, the expected target port is 2342.
  const NetworkGame ipx = Game(GameRole::IpxSetup, "-NODES 4 \r\n-PORT 5000 \r\n");
  // The twelve digits are read as four groups of three, 127 000 000 001, which gives the host
  // 127.0.0.1. The 4000 after them is not taken as the port, as the case expects 2342.
  const NetworkGame dials = Game(GameRole::SerialSetup, "-DIAL 127000000001 4000\r\n");
  const NetworkGame dialsHost = Game(GameRole::SerialSetup, "-DIAL partner.lan\r\n");
  const NetworkGame answers = Game(GameRole::SerialSetup, "-ANSWER\r\n");
  const Case cases[] = {
      {"DOSBox cable: nullmodem's TCP", true, cable, joins, Transport::kTcp, "partner.lan", 3000,
       ""},
      {"DOSBox IPX: ipxnet's registration", true, ipx, joinsDefault, Transport::kUdp, "10.0.0.2",
       2342, IpxRegistration()},
      {"engine cable: the query", false, cable, joins, Transport::kUdp, "partner.lan", 3000,
       EngineQuery()},
      {"engine IPX: the query", false, ipx, joinsDefault, Transport::kUdp, "10.0.0.2", 2342,
       EngineQuery()},
      {"engine modem: the number of SET", false, dials, std::nullopt, Transport::kUdp, "127.0.0.1",
       2342, EngineQuery()},
      {"engine modem: a host without port", false, dialsHost, std::nullopt, Transport::kUdp,
       "partner.lan", 2342, EngineQuery()},
      {"the waiting side asks nobody", true, cable, waits, std::nullopt, "", 0, ""},
      {"the waiting engine asks nobody", false, ipx, waits, std::nullopt, "", 0, ""},
      {"the answering modem asks nobody", false, answers, std::nullopt, std::nullopt, "", 0, ""},
      // A connection to DOSBox's modem would ring the partner's driver.
      {"DOSBox modem: not asked", true, dials, std::nullopt, std::nullopt, "", 0, ""},
      {"a game without network", false, NetworkGame{}, std::nullopt, std::nullopt, "", 0, ""},
  };
  for (const Case& c : cases) {
    const std::optional<PartnerCall> call = WaitingSideCall(c.dosbox, c.game, c.partner);
    // ASSERT rather than EXPECT, because the lines below dereference both optionals and must not
    // run when just one of them holds a value.
    ASSERT_EQ(call.has_value(), c.transport.has_value()) << c.name;
    if (!call) continue;
    EXPECT_EQ(call->transport, *c.transport) << c.name;
    EXPECT_EQ(call->host, c.host) << c.name;
    EXPECT_EQ(call->port, c.port) << c.name;
    EXPECT_EQ(call->request, c.request) << c.name;
    // A TCP call carries no answer check and a UDP call must carry one, so the two conditions have
    // to agree in both directions.
    EXPECT_EQ(call->isAnswer == nullptr, call->transport == Transport::kTcp) << c.name;
    // Only DOSBox's nullmodem has to listen again after the probe's connection.
    EXPECT_EQ(call->settle.count() > 0, call->transport == Transport::kTcp) << c.name;
  }
}

// The answers as the installed chocolate-doom 3.0, crispy-doom 5.12, woof 10.5 and DOSBox 0.74
// sent them to the packets of this file.
TEST(WaitingSideCall, TheWaitingProgramsAnswersAreRecognizedAndNothingElse) {
  // The literal is split after \x0e and \x01 because the C that follows is a hex digit and would
  // be read as part of the escape. The s suffix keeps the zero bytes inside the text.
  const std::string chocolate =
      "\x00\x0e"
      "Chocolate Doom 3.0.0\x00\x00\x00\x01\x04\x02\x01Unnamed server\x00\x01"
      "CHOCOLATE_DOOM_0\x00"s;
  const std::string woof =
      "\x00\x0eWoof 10.5.1\x00\x00\x00\x01\x04\x02\x01Unnamed server\x00\x01"
      "CHOCOLATE_DOOM_0\x00"s;
  // Exactly 30 bytes, with 00 02 at offsets 16 and 28. The node and network fields between them
  // are filled in here, while the registration leaves them zero; the check looks at neither.
  const std::string ipxAck =
      "\xff\xff\x00\x1e\x00\x55\x00\x00\x00\x00\x7f\x00\x00\x01\xbd\x4b\x00\x02"
      "\x00\x00\x00\x01\x00\x00\x00\x00\x5b\x9b\x00\x02"s;
  struct Case {
    std::string datagram;
    bool engine;
    bool ipx;
  };
  const Case cases[] = {
      {chocolate, true, false},
      {woof, true, false},
      {ipxAck, false, true},
      {EngineQuery(), false, false},         // an engine's own query is no answer
      {"\x00\x0e"s, false, false},           // a type without the data
      {"\x01\x0e\x00"s, false, false},       // a reliable packet of another kind
      {ipxAck.substr(0, 29), false, false},  // a header cut short
      {"\xff\xff" + ipxAck.substr(2, 14) + "\x00\x05" + ipxAck.substr(18), false, false},
      {IpxRegistration(), false, true},  // DOSBox's answer has this layout too
      {"", false, false},
  };
  // Both checks run on each datagram, so a reply accepted by the wrong one fails as well.
  for (const Case& c : cases) {
    EXPECT_EQ(IsEngineQueryAnswer(c.datagram), c.engine) << ::testing::PrintToString(c.datagram);
    EXPECT_EQ(IsIpxRegistrationAnswer(c.datagram), c.ipx) << ::testing::PrintToString(c.datagram);
  }
  // The bytes are written out instead of being built from the constants, so a changed constant
  // shows up here.
  EXPECT_EQ(EngineQuery(), "\x00\x0d"s);
  // 6 + 10 + 2 + 10 + 2 bytes make the 30 of the header and put the socket numbers at offsets 16
  // and 28.
  EXPECT_EQ(IpxRegistration(), "\xff\xff\x00\x1e\x00\x00"s + std::string(10, '\0') + "\x00\x02"s +
                                   std::string(10, '\0') + "\x00\x02"s);
}

TEST(PartnerAddresses, TheUpInterfacesIpv4AddressesWithoutTheLoopbackEachOnce) {
  // The three flags are ipv6, up and loopback, in that order.
  const std::vector<InterfaceAddress> addresses = {
      {"lo", "127.0.0.1", false, true, true},
      {"lo", "::1", true, true, true},
      {"eth0", "192.168.1.20", false, true, false},
      {"eth0", "fe80::1", true, true, false},
      {"wlan0", "10.0.0.5", false, false, false},  // down
      {"br0", "172.17.0.1", false, true, false},
      {"eth0:1", "192.168.1.20", false, true, false},  // an alias of the same address
  };
  EXPECT_EQ(PartnerAddresses(addresses), (std::vector<std::string>{"192.168.1.20", "172.17.0.1"}));
  // A machine with nothing but its loopback has no address to offer, which gives an empty list and
  // no fallback.
  EXPECT_TRUE(PartnerAddresses({addresses[0], addresses[1]}).empty());
}

}  // namespace
}  // namespace torvelin::gamestart
