// Leaves a command in the keyboard type-ahead for the command interpreter to run once the
// program has ended.

#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {

void Program::KeystrokeInjector() {
  for (char c : KeystrokeText) {
    if (!host.typeAhead.Store(static_cast<std::uint8_t>(c))) {
      // What was stored stays stored; the user types the command by hand.
      Screen.WriteLine(Cp437("Tastaturpufferüberlauf. Bitte geben sie folgendes ein :"));
      for (const std::string& line : host.typeAhead.LinesToType(KeystrokeText)) {
        Screen.WriteLine(line);
      }
      EndProgram(0);
    }
  }
}

}  // namespace torvelin
