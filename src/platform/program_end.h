#pragma once

namespace torvelin {

/// Thrown to end the program (also by the terminal on Ctrl-C, SIGTERM and SIGHUP); Program::Run
/// catches it, so every end leaves through one path that restores the terminal.
struct ProgramEnd {
  int status = 0;
};

/// An end by signal n has the status kSignalStatus + n, as the shell reports it.
inline constexpr int kSignalStatus = 128;

}  // namespace torvelin
