#pragma once
/// The controlling terminal as the DOS console and keyboard. Opening it checks that standard
/// input and output are a terminal of at least 80 x 25, switches it to raw input and
/// keypad-transmit mode and clears it (on the normal screen, not the alternate one, so the last
/// screen stays visible after the end). NO_COLOR (set, not empty) shows the screens as on a
/// terminal without colours. Destroying it restores the terminal as a shell expects it, with the
/// cursor at the model's cursor and the rest of the screen from there cleared, the user's cursor
/// shape back, without flushing input that is waiting (the type-ahead lives there). Keys are read
/// from the terminal one byte at a time, so keys typed ahead stay in its input queue until read.

#include <memory>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"

namespace torvelin {

class Terminal : public Console, public Keyboard {
 public:
  /// Throws std::runtime_error with one clear line when there is no usable terminal.
  Terminal();
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  /// Waits while the terminal does not take the output; Ctrl-C, SIGTERM or SIGHUP meanwhile
  /// end the program through ProgramEnd.
  void Show(const TextScreen& screen) override;
  void Linger(const TextScreen& screen) override;
  /// Blocks. Ctrl-C, SIGTERM and SIGHUP end the program through ProgramEnd.
  std::string ReadKey() override;
  void WaitForKey() override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace torvelin
