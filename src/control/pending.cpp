// Routines not built yet. Delete each stub as its real definition lands; delete the file when
// it is empty.

#include <stdexcept>

#include "control/program.h"

namespace torvelin {

void Program::QuestionFlow() { throw std::logic_error("not built yet"); }
void Program::NormalGame() { throw std::logic_error("not built yet"); }
void Program::SerialGame(int) { throw std::logic_error("not built yet"); }
void Program::ModemGame() { throw std::logic_error("not built yet"); }
void Program::NetworkGame() { throw std::logic_error("not built yet"); }
void Program::AskSavegame() { throw std::logic_error("not built yet"); }

}  // namespace torvelin
