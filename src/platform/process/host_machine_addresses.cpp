/*
 * Turns the system's interface list into InterfaceAddress entries, with numeric address text and
 * the up and loopback flags; an empty result can also mean that the list could not be read.
 */
#include "platform/process/host_machine_addresses.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace torvelin {

std::vector<InterfaceAddress> HostMachineAddresses::Addresses() {
  std::vector<InterfaceAddress> addresses;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return addresses;
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // An interface may be listed without an address.
    if (entry->ifa_addr == nullptr) continue;
    const int family = entry->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    // getnameinfo needs the size that belongs to the family, since ifaddrs carries no length.
    const socklen_t length = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    char text[NI_MAXHOST];
    if (::getnameinfo(entry->ifa_addr, length, text, sizeof text, nullptr, 0, NI_NUMERICHOST) !=
        0) {
      continue;
    }
    addresses.push_back({entry->ifa_name != nullptr ? entry->ifa_name : "", text,
                         family == AF_INET6, (entry->ifa_flags & IFF_UP) != 0,
                         (entry->ifa_flags & IFF_LOOPBACK) != 0});
  }
  ::freeifaddrs(list);
  // The entries hold their own data, so the list could be freed first.
  return addresses;
}

}  // namespace torvelin
