#pragma once
/// A sandbox for the programs that play the game (DOSBox, an engine): what they may reach of the
/// file system, whatever links they meet there. Abstract so it can be faked in memory.

#include <string>
#include <vector>

namespace torvelin {

/// What a program started in the sandbox may reach, by host path. Beneath a readable path it
/// may read, list and run; beneath a writable one also write, make, rename and remove; a device
/// path's files may be opened for reading and writing and controlled (sound, graphics), but
/// nothing made or removed there. A path that does not exist when the program starts is left
/// out. Everything else is refused, also through a link that leads there.
struct SandboxRules {
  std::vector<std::string> readable;
  std::vector<std::string> writable;
  std::vector<std::string> devices;
  bool operator==(const SandboxRules&) const = default;
};

class Sandbox {
 public:
  virtual ~Sandbox() = default;
  /// Whether the kernel can keep a started program to SandboxRules.
  virtual bool Available() = 0;
};

}  // namespace torvelin
