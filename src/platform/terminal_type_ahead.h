#pragma once
/// The type-ahead as the terminal's input queue (TIOCSTI): what is stored there is read by the
/// shell that started the program once it has ended, as if the user had typed it. It holds 15
/// keystrokes less those already waiting. A directory recorded by "cd" goes in first, as a cd
/// command line quoted for POSIX shells, and does not count against the 15.

#include "platform/host_commands.h"
#include "platform/type_ahead.h"

namespace torvelin {

class TerminalTypeAhead : public TypeAhead {
 public:
  TerminalTypeAhead(int ttyFd, const HostCommandInterpreter& commands)
      : fd_(ttyFd), commands_(commands) {}
  bool Store(std::uint8_t code) override;

 private:
  int fd_;
  const HostCommandInterpreter& commands_;
  bool started_ = false;
  int room_ = 0;
};

}  // namespace torvelin
