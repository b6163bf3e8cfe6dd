#pragma once
/// The process's environment as the game start reads it: variables and the current directory.
/// Abstract so it can be faked in memory.

#include <optional>
#include <string>

namespace torvelin {

class Environment {
 public:
  virtual ~Environment() = default;
  /// The value of the environment variable `name`; nothing when it is not set.
  virtual std::optional<std::string> Variable(const std::string& name) = 0;
  /// The current directory's absolute host path (UTF-8). Throws FileError when it is gone.
  virtual std::string CurrentDirectory() = 0;
};

}  // namespace torvelin
