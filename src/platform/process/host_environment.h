#pragma once
/// The real process environment.

#include "platform/process/environment.h"

namespace torvelin {

class HostEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(const std::string& name) override;
  std::string CurrentDirectory() override;
};

}  // namespace torvelin
