#pragma once
/// Programs found on the host's PATH and started with fork and exec.

#include <string>
#include <string_view>
#include <vector>

#include "platform/process/processes.h"

namespace torvelin {

/// Programs found on the host's PATH and in /usr/games, for a program that starts none.
class HostProgramFinder : public ProgramFinder {
 public:
  std::optional<std::string> Find(const std::string& name) override;
  std::optional<std::string> Resolve(const std::string& link) override;
};

class HostProcesses : public Processes {
 public:
  std::optional<std::string> Find(const std::string& name) override;
  std::optional<std::string> Resolve(const std::string& link) override;
  using Processes::Run;
  /// While the program runs, Ctrl-C and Ctrl-\ reach it (it shares the terminal's foreground)
  /// but not this process, which must outlive it to clean up, and a SIGTERM or SIGHUP sent to
  /// this process is passed on to it, followed by SIGKILL when the program has not ended a few
  /// seconds later; the program itself starts with the default handling of all of them and no
  /// signal blocked. The sandbox is Landlock's (host_sandbox.h).
  int Run(const std::vector<std::string>& argv, const RunOptions& options) override;
};

/// Where Find looks for `name`, in order, given the value of PATH: each absolute directory of
/// PATH, then /usr/games. Empty and relative entries are passed over, so a program in the
/// current directory (the game directory) is never taken for an engine; so is a name that is
/// not a plain file name.
std::vector<std::string> ProgramCandidates(std::string_view name, std::string_view pathValue);

}  // namespace torvelin
