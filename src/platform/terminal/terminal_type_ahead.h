#pragma once
/// The type-ahead of the shell that started the program. It holds 15 keystrokes less the keys
/// already waiting in the terminal's input queue when the first one is stored; those keys were
/// typed for the program, which is ending, so they are then taken out of the queue and the
/// shell never runs them. What was stored reaches the shell once the terminal is restored
/// (Deliver), on one of two roads:
///
/// - The shell function (shell/torvelin.*) names a private hand-over file in TORVELIN_HANDOVER:
///   the directory recorded by "cd" and the command go there as data (HandoverRecords), and the
///   function changes directory and runs the command in the calling shell.
/// - Otherwise the keystrokes go into the terminal's input queue (TIOCSTI), after the recorded
///   directory as a cd line that does not count against the 15, and the shell reads them as if
///   the user had typed them. Where the kernel refuses TIOCSTI, nothing is stored and the lines
///   for the user to type begin with that cd line.
///
/// In both the restart of the program runs this very executable (ShellTyped).

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/host_commands.h"
#include "platform/terminal/type_ahead.h"

namespace torvelin {

/// What the type-ahead needs to know of the shell side.
struct ShellSide {
  /// This program's executable (host path), run by the restart; empty when unknown.
  std::string ownProgram;
  /// The hand-over file named by the shell function, if any.
  std::optional<std::string> handoverFile;
  /// The shell reads lines in canonical mode: the terminal echoes the keystrokes as they are
  /// stored, or nobody shows them.
  bool canonicalModeShell = false;

  /// This process's: its executable, TORVELIN_HANDOVER, and the executable of its parent.
  static ShellSide OfThisProcess();
};

class TerminalTypeAhead : public TypeAhead {
 public:
  TerminalTypeAhead(int ttyFd, const HostCommandInterpreter& commands, ShellSide shell)
      : fd_(ttyFd), commands_(commands), shell_(std::move(shell)) {}
  ~TerminalTypeAhead() override;
  TerminalTypeAhead(const TerminalTypeAhead&) = delete;
  TerminalTypeAhead& operator=(const TerminalTypeAhead&) = delete;

  /// False where the kernel refuses TIOCSTI (EPERM, EIO) or the descriptor is no terminal, for
  /// a keystroke beyond the room, for a control character, and for every keystroke after one
  /// of those.
  bool Store(std::uint8_t code) override;
  /// Where the kernel refuses: the cd line of the recorded directory (or, for a directory that
  /// cannot be typed, a line saying why there is none) and the command as typed to a shell.
  /// Otherwise the keystroke text itself.
  std::vector<std::string> LinesToType(const std::string& keystrokeText) const override;
  /// Hands what was stored to the shell; called once, after the terminal has been restored.
  void Deliver();

 private:
  /// Counts and removes the keys waiting, and chooses the road.
  void Start();
  void TypeIntoQueue(const std::string& bytes) const;
  /// How the restart names this program to the shell: "./torvelin" in the recorded directory
  /// when the executable lies there, else its whole path.
  std::string OwnCommand() const;

  int fd_;
  const HostCommandInterpreter& commands_;
  ShellSide shell_;
  int handoverFd_ = -1;
  bool started_ = false;
  bool refused_ = false;  // by the kernel: nothing reaches the queue
  bool full_ = false;
  int room_ = 0;
  std::string stored_;
};

}  // namespace torvelin
