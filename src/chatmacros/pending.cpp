// Routines not built yet. Delete each stub as its real definition lands; delete the file when
// it is empty.

#include <stdexcept>

#include "control/program.h"

namespace torvelin {

void Program::ChatMacroEditor() { throw std::logic_error("not built yet"); }

}  // namespace torvelin
