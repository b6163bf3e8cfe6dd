#pragma once
/// Whether a display server answers, before a game is started that would hang or draw into the
/// terminal without one. Abstract so it can be faked in memory.

#include <chrono>
#include <vector>

#include "platform/process/display_sockets.h"

namespace torvelin {

class DisplayProbe {
 public:
  virtual ~DisplayProbe() = default;
  /// Whether something accepts a connection at one of `sockets` within `limit`; they are all
  /// tried at once, and a connection made is closed again at once.
  virtual bool Answers(const std::vector<DisplaySocket>& sockets,
                       std::chrono::milliseconds limit) = 0;
};

}  // namespace torvelin
