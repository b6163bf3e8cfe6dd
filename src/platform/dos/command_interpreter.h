#pragma once
/// The DOS command interpreter, given one command line at a time ("attrib +h C:\X\SET >nul",
/// "deltree /y ...", "cd ..."). Nothing is returned and no caller examines the outcome.

#include <string>

namespace torvelin {

class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;
  /// Runs the command line and waits until it has finished. Never throws.
  virtual void Run(const std::string& commandLine) = 0;
};

}  // namespace torvelin
