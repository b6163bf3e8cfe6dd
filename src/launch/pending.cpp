// Routines not built yet. Delete each stub as its real definition lands; delete the file when
// it is empty.

#include <stdexcept>

#include "control/program.h"

namespace torvelin {

void Program::WriteResponseFile() { throw std::logic_error("not built yet"); }
void Program::LaunchGame() { throw std::logic_error("not built yet"); }
void Program::KeystrokeInjector() { throw std::logic_error("not built yet"); }

}  // namespace torvelin
