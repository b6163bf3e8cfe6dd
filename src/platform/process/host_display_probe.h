#pragma once
/// The real display probe: connections without blocking to the sockets, waited for together. A
/// TCP host's name is looked up first, as the X library does, in the resolver's own time.

#include "platform/process/display_probe.h"

namespace torvelin {

class HostDisplayProbe : public DisplayProbe {
 public:
  bool Answers(const std::vector<DisplaySocket>& sockets, std::chrono::milliseconds limit) override;
};

}  // namespace torvelin
