#pragma once
/// The machine's addresses as getifaddrs lists them.

#include "platform/process/machine_addresses.h"

namespace torvelin {

class HostMachineAddresses : public MachineAddresses {
 public:
  std::vector<InterfaceAddress> Addresses() override;
};

}  // namespace torvelin
