#pragma once
/// The meeting of the two sides of a network game before anything is started: the joining side
/// asks whether a waiting side answers, the way the program that is to meet it would (DOSBox's
/// nullmodem connects by TCP, its ipxnet registers with the server by UDP, the source ports send
/// their query packet); the waiting side names the addresses the partner can type. Pure.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/network/network_game.h"
#include "platform/process/machine_addresses.h"
#include "platform/process/partner_probe.h"

namespace torvelin::gamestart {

/// How long a waiting side has to answer: a source port gives up on its server after 5 s, and
/// the player is to be told before that.
inline constexpr std::chrono::milliseconds kPartnerAnswerLimit{3000};

/// How the joining side of `game` asks whether its waiting side is there, `dosbox` for the DOS
/// game in DOSBox. Nothing for the side that waits, for a game without a network and for the
/// DOS game's modem: a connection to the partner's DOSBox modem rings there, and the driver
/// would answer the call. `partner` is the answer to the partner question where there is one.
std::optional<PartnerCall> WaitingSideCall(bool dosbox, const NetworkGame& game,
                                           const std::optional<Partner>& partner);

/// The source ports' query packet (type 13, big-endian) and whether a datagram is their answer
/// to it (type 14, followed by the server's version and state).
std::string EngineQuery();
bool IsEngineQueryAnswer(std::string_view datagram);

/// DOSBox's registration with an ipxnet server: an IPX header of 30 bytes to socket 2 with no
/// destination node. The server's answer is a header to socket 2 from socket 2 that gives the
/// client its node.
std::string IpxRegistration();
bool IsIpxRegistrationAnswer(std::string_view datagram);

/// The addresses a partner on another machine can reach this one at: the IPv4 addresses of the
/// interfaces that are up, the loopback left out (IPv4 alone, as DOSBox and the engines reach
/// no other), each once, in the system's order.
std::vector<std::string> PartnerAddresses(const std::vector<InterfaceAddress>& addresses);

}  // namespace torvelin::gamestart
