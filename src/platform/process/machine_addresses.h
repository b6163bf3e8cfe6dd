#pragma once
/// The network addresses of this machine's interfaces, for a waiting player to tell the partner.
/// Abstract so it can be faked in memory.

#include <string>
#include <vector>

namespace torvelin {

struct InterfaceAddress {
  std::string interfaceName;  // "eth0", "lo"
  std::string address;        // numeric: "192.168.1.20", "fe80::1"
  bool ipv6 = false;
  bool up = false;
  bool loopback = false;
  bool operator==(const InterfaceAddress&) const = default;
};

class MachineAddresses {
 public:
  virtual ~MachineAddresses() = default;
  /// Every IPv4 and IPv6 address of every interface, in the system's order; nothing when the
  /// system cannot list them.
  virtual std::vector<InterfaceAddress> Addresses() = 0;
};

}  // namespace torvelin
