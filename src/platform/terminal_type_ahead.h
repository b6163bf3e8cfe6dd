#pragma once
/// The type-ahead as the terminal's input queue (TIOCSTI): what is stored there is read by the
/// shell that started the program once it has ended, as if the user had typed it. It holds 15
/// keystrokes less those already waiting. A directory recorded by "cd" goes in first, as a cd
/// command line quoted for POSIX shells, and does not count against the 15. Each keystroke goes
/// in as ShellKeystroke types it; one that has no such form is refused like a full buffer.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/host_commands.h"
#include "platform/type_ahead.h"

namespace torvelin {

class TerminalTypeAhead : public TypeAhead {
 public:
  TerminalTypeAhead(int ttyFd, const HostCommandInterpreter& commands)
      : fd_(ttyFd), commands_(commands) {}
  /// False also where the kernel refuses TIOCSTI (EPERM, EIO) or the descriptor is no terminal.
  bool Store(std::uint8_t code) override;

 private:
  bool Push(char c) const;

  int fd_;
  const HostCommandInterpreter& commands_;
  bool started_ = false;
  bool refused_ = false;
  int room_ = 0;
};

/// The shell command line that makes `directory` (UTF-8) the current directory, quoted for POSIX
/// shells and ended by a line feed: "cd -- '/home/x/it'\''s'" + LF. Nothing when it holds a
/// control character, which a shell reading the line would act upon.
std::optional<std::string> ShellCdLine(const std::string& directory);

/// The bytes that type CP437 character `code` to a POSIX shell so that it reads the character
/// itself, as DOS's command interpreter reads it: UTF-8, and a backslash before every character
/// the shell would act upon (";", "$", "?" and the like), so a text typed ahead is one command
/// with plain arguments. Letters, digits, the blank and "-_./:@+," go in as they are; CR ends
/// the line. Nothing for the other control characters, which the shell's line editor would act
/// upon.
std::optional<std::string> ShellKeystroke(std::uint8_t code);

}  // namespace torvelin
