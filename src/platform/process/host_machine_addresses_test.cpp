#include "platform/process/host_machine_addresses.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace torvelin {
namespace {

TEST(HostMachineAddresses, TheLoopbackIsListedUpAndMarkedAsSuch) {
  const std::vector<InterfaceAddress> addresses = HostMachineAddresses().Addresses();
  auto loopback = std::find_if(addresses.begin(), addresses.end(),
                               [](const auto& entry) { return entry.address == "127.0.0.1"; });
  // Stops the test here, because the iterator is dereferenced next.
  ASSERT_NE(loopback, addresses.end());
  EXPECT_TRUE(loopback->up);
  EXPECT_TRUE(loopback->loopback);
  EXPECT_FALSE(loopback->ipv6);
  for (const InterfaceAddress& entry : addresses) {
    EXPECT_FALSE(entry.address.empty()) << entry.interfaceName;
    // Numeric IPv6 text contains a colon and IPv4 text does not.
    EXPECT_EQ(entry.ipv6, entry.address.find(':') != std::string::npos) << entry.address;
  }
}

}  // namespace
}  // namespace torvelin
