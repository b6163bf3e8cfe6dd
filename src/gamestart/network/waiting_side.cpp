/*
 * Works out how the joining side of a network game can tell whether its partner is already
 * listening, and which addresses the waiting side can pass on. WaitingSideCall turns the parsed
 * game and the partner answer into a description of one call, pairing a UDP request with the check
 * that recognizes its reply. No socket is opened here, and the functions keep no state between
 * calls.
 */
#include "gamestart/network/waiting_side.h"

#include <algorithm>

namespace torvelin::gamestart {
namespace {

constexpr std::chrono::milliseconds kNullmodemSettle{500};
constexpr unsigned char kEngineQueryType = 13;
constexpr unsigned char kEngineQueryAnswerType = 14;
constexpr std::size_t kIpxHeaderBytes = 30;
constexpr std::size_t kIpxDestinationSocket = 16;
constexpr std::size_t kIpxSourceSocket = 28;

// The size test comes first because substr throws when the start lies past the end, so a short
// datagram gives false.
bool HasBytes(std::string_view datagram, std::size_t at, std::string_view bytes) {
  return datagram.size() >= at + bytes.size() && datagram.substr(at, bytes.size()) == bytes;
}

}  // namespace

std::optional<PartnerCall> WaitingSideCall(bool dosbox, const NetworkGame& game,
                                           const std::optional<Partner>& partner) {
  if (!game.refusal.empty()) return std::nullopt;
  HostAndPort target;
  switch (game.kind) {
    case NetworkKind::Normal:
      return std::nullopt;
    case NetworkKind::Modem:
      if (dosbox || game.answers) return std::nullopt;
      target = game.dialed;
      break;
    case NetworkKind::Cable:
    case NetworkKind::Ipx:
      if (!partner || partner->waits) return std::nullopt;
      target = partner->address;
      break;
  }
  PartnerCall call;
  call.host = target.host;
  call.port = target.port.value_or(kDefaultNetworkPort);
  if (dosbox && game.kind == NetworkKind::Cable) {
    // DOSBox's nullmodem takes one connection and listens again once it is gone.
    call.transport = PartnerCall::Transport::kTcp;
    // On this path request and isAnswer keep their defaults, as no datagram is exchanged.
    call.settle = kNullmodemSettle;
    return call;
  }
  call.transport = PartnerCall::Transport::kUdp;
  if (dosbox) {
    call.request = IpxRegistration();
    call.isAnswer = IsIpxRegistrationAnswer;
  } else {
    call.request = EngineQuery();
    call.isAnswer = IsEngineQueryAnswer;
  }
  return call;
}

std::string EngineQuery() {
  return std::string{'\0', static_cast<char>(kEngineQueryType)};
}

bool IsEngineQueryAnswer(std::string_view datagram) {
  // At least one byte must follow the type, so a bare 00 0E is refused.
  return datagram.size() > 2 && datagram[0] == '\0' &&
         static_cast<unsigned char>(datagram[1]) == kEngineQueryAnswerType;
}

std::string IpxRegistration() {
  std::string header(kIpxHeaderBytes, '\0');
  header[0] = header[1] = '\xFF';  // no checksum
  // The length is a big-endian pair at bytes 2 and 3; 30 fits the low byte, so byte 2 stays zero.
  header[3] = static_cast<char>(kIpxHeaderBytes);
  header[kIpxDestinationSocket + 1] = 2;
  header[kIpxSourceSocket + 1] = 2;
  return header;
}

bool IsIpxRegistrationAnswer(std::string_view datagram) {
  using namespace std::string_view_literals;
  // The sv suffix carries the length, so the leading zero of the socket number counts; a view made
  // from a plain C string would be empty and match anywhere.
  return datagram.size() >= kIpxHeaderBytes && HasBytes(datagram, 0, "\xFF\xFF"sv) &&
         HasBytes(datagram, kIpxDestinationSocket, "\0\2"sv) &&
         HasBytes(datagram, kIpxSourceSocket, "\0\2"sv);
}

std::vector<std::string> PartnerAddresses(const std::vector<InterfaceAddress>& addresses) {
  std::vector<std::string> reachable;
  for (const InterfaceAddress& entry : addresses) {
    if (!entry.up || entry.loopback || entry.ipv6) continue;
    if (std::find(reachable.begin(), reachable.end(), entry.address) != reachable.end()) continue;
    reachable.push_back(entry.address);
  }
  return reachable;
}

}  // namespace torvelin::gamestart
