/*
 * Reads variables and the current directory straight from the process on each call, keeping no
 * copy.
 */
#include "platform/process/host_environment.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/dos/dos_files.h"
#include "platform/error_reason.h"

namespace torvelin {

std::optional<std::string> HostEnvironment::Variable(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // A variable set to nothing still yields an empty string, not nullopt.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string HostEnvironment::CurrentDirectory() {
  // With a null buffer getcwd allocates the result, which free must release.
  std::unique_ptr<char, decltype(&std::free)> path(::getcwd(nullptr, 0), &std::free);
  if (!path) throw FileError(std::string("current directory: ") + ErrorReason(errno));
  return path.get();
}

}  // namespace torvelin
