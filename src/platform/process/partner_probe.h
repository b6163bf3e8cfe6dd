#pragma once
/// Whether a waiting side answers at a network address, asked the way the program that is to
/// meet it would ask, before that program is started toward nobody. Abstract so it can be faked
/// in memory.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace torvelin {

/// How a waiting side is asked.
struct PartnerCall {
  enum class Transport {
    kTcp,  // a connection made, and closed again at once
    kUdp,  // a datagram sent (again now and then, as one may be lost), a reply waited for
  };
  Transport transport = Transport::kTcp;
  std::string host;  // a host name, an IPv4 or an IPv6 address
  std::uint16_t port = 0;
  std::string request;                             // kUdp: the datagram
  std::function<bool(std::string_view)> isAnswer;  // kUdp: whether a datagram received is one
  /// How long the waiting side needs after the probe before it can be met: one that takes a
  /// single connection listens again only after the probe's is gone.
  std::chrono::milliseconds settle{0};
};

class PartnerProbe {
 public:
  virtual ~PartnerProbe() = default;
  /// Whether the waiting side answers `call` within `limit` (and then `call.settle` has passed);
  /// a host name that cannot be looked up answers not.
  virtual bool Answers(const PartnerCall& call, std::chrono::milliseconds limit) = 0;
};

}  // namespace torvelin
