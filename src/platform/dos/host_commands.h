#pragma once
/// The program's own small command interpreter for the DOS command lines it builds (attrib,
/// deltree, cd, each with or without " >nul"; see dos_command_line.h for how a line is taken
/// apart). Nothing goes to a shell. Paths are resolved by the file services, so an interpreter
/// on files below a root acts below that root only.
///
/// - "attrib" with flag words "+r", "-h" and so on, then one path whose last component may hold
///   the wildcards `?` and `*`: read-only is the owner's write permission; hidden, system and
///   archive are set where the file system keeps them (FAT) and have no effect elsewhere.
/// - "deltree /y PATH" removes the named files, read-only or hidden ones too, but never a
///   directory.
/// - "cd PATH" changes the file services' current directory and records it; a drive ("cd C:")
///   changes nothing.
/// Any other command does nothing; a failing one does nothing either, silently.

#include <optional>
#include <string>

#include "platform/dos/command_interpreter.h"
#include "platform/dos/host_files.h"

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
