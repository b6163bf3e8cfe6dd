#pragma once
/// The program's own small command interpreter for the DOS command lines it builds (attrib,
/// deltree, cd, each with or without " >nul"). Nothing goes to a shell; paths are taken whole.

#include <optional>
#include <string>

#include "platform/command_interpreter.h"
#include "platform/host_files.h"

namespace torvelin {

class HostCommandInterpreter : public CommandInterpreter {
 public:
  explicit HostCommandInterpreter(HostFiles& files) : files_(files) {}
  void Run(const std::string& commandLine) override;

  /// The host directory (UTF-8) of the last effective "cd": where the shell must be after the
  /// program ends.
  const std::optional<std::string>& RecordedDirectory() const { return recordedDirectory_; }

 private:
  HostFiles& files_;
  std::optional<std::string> recordedDirectory_;
};

}  // namespace torvelin
