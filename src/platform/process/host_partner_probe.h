#pragma once
/// The real partner probe: TCP as the display probe connects, UDP from a fresh port of its own to
/// every address the host name has, the request sent again every half second.

#include "platform/process/partner_probe.h"

namespace torvelin {

class HostPartnerProbe : public PartnerProbe {
 public:
  bool Answers(const PartnerCall& call, std::chrono::milliseconds limit) override;
};

}  // namespace torvelin
