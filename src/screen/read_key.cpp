// Single keys: the screen is brought up to date before every wait, so what the user sees is
// what the program has drawn so far.

#include "control/program.h"

namespace torvelin {

std::string Program::ReadKey() {
  host.console.Show(Screen);
  return host.keyboard.ReadKey();
}

void Program::WaitForKey() {
  host.console.Show(Screen);
  host.keyboard.WaitForKey();
}

}  // namespace torvelin
