#pragma once
/// The sandbox on the host: Landlock, the kernel's access control that any process may put on
/// itself and its children without privileges (Linux 5.13 and later).

#include <cstdint>

#include "platform/process/sandbox.h"

namespace torvelin {

class HostSandbox : public Sandbox {
 public:
  bool Available() override;
};

/// The highest Landlock ABI version the running kernel offers; 0 where it offers none (an older
/// kernel, or Landlock not enabled at boot).
int LandlockVersion();

/// A Landlock ruleset made in the parent before fork, so that the child between fork and exec
/// only has to put it on itself. Throws ProcessError when the kernel refuses it.
class LandlockRuleset {
 public:
  explicit LandlockRuleset(const SandboxRules& rules);
  ~LandlockRuleset();
  LandlockRuleset(const LandlockRuleset&) = delete;
  LandlockRuleset& operator=(const LandlockRuleset&) = delete;

  /// In the child (async-signal-safe calls only): no new privileges, then the ruleset on this
  /// process and all it starts. Gives 0 or the errno of the failure.
  int RestrictSelf() const;

 private:
  void AddRules(const SandboxRules& rules, std::uint64_t handled);
  int fd_ = -1;
};

}  // namespace torvelin
