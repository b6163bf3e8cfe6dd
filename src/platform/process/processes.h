#pragma once
/// Other programs: found by name and run to their end. Nothing goes through a shell: a program
/// gets its arguments as a vector. Abstract so it can be faked in memory.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/process/sandbox.h"

namespace torvelin {

/// A program that could not be started at all.
class ProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Where and how a program runs.
struct RunOptions {
  std::string directory;                // its working directory; empty: the current one
  std::optional<SandboxRules> sandbox;  // nothing: not confined
};

/// Programs found by name or through links, without starting anything.
class ProgramFinder {
 public:
  virtual ~ProgramFinder() = default;
  /// The path of the program `name`: the first executable file of that name in a directory of
  /// PATH, then in /usr/games (where Debian puts its games, often not on PATH). Nothing when
  /// there is none.
  virtual std::optional<std::string> Find(const std::string& name) = 0;
  /// The executable file that `link` names with every link on the way followed (Debian's
  /// alternatives: /usr/games/doom to /etc/alternatives/doom to the engine chosen). Nothing when
  /// it names no executable file.
  virtual std::optional<std::string> Resolve(const std::string& link) = 0;
};

class Processes : public ProgramFinder {
 public:
  /// Starts `argv[0]` (a path) with `argv` and this process's environment, in the directory and
  /// the sandbox `options` give, waits for its end and returns its exit status (128 + n for an
  /// end by signal n). Throws ProcessError when it cannot be started as asked.
  virtual int Run(const std::vector<std::string>& argv, const RunOptions& options) = 0;
  int Run(const std::vector<std::string>& argv) { return Run(argv, RunOptions{}); }
};

}  // namespace torvelin
