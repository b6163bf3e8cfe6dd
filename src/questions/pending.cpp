// Routines not built yet. Delete each stub as its real definition lands; delete the file when
// it is empty.

#include <stdexcept>

#include "control/program.h"

namespace torvelin {

// The throw comes before Settings or QuestionRow is touched, so a caller that reaches an unbuilt
// step is left by the exception instead of going on with a field that was not filled in.
void Program::AskGameType() { throw std::logic_error("not built yet"); }
void Program::AskModemRole() { throw std::logic_error("not built yet"); }
void Program::AskComPortNumber() { throw std::logic_error("not built yet"); }
void Program::AskDetectComParams() { throw std::logic_error("not built yet"); }
void Program::AskUartType() { throw std::logic_error("not built yet"); }
void Program::AskComIrq() { throw std::logic_error("not built yet"); }
void Program::AskComAddress() { throw std::logic_error("not built yet"); }
void Program::AskBaudRate() { throw std::logic_error("not built yet"); }
void Program::AskPlayerCount() { throw std::logic_error("not built yet"); }
void Program::AskIpxPort() { throw std::logic_error("not built yet"); }
void Program::AskStartMode() { throw std::logic_error("not built yet"); }
// A member function may have one definition in the linked program, so a stub and the real
// definition of the same routine cannot stand side by side.
void Program::AskStartModeNoDemo() { throw std::logic_error("not built yet"); }
void Program::AskPlayDemoName() { throw std::logic_error("not built yet"); }
void Program::AskStartLevel() { throw std::logic_error("not built yet"); }
void Program::AskSkillLevel() { throw std::logic_error("not built yet"); }
void Program::AskMonstersOff() { throw std::logic_error("not built yet"); }
void Program::AskRespawnMonsters() { throw std::logic_error("not built yet"); }
void Program::AskFastMonsters() { throw std::logic_error("not built yet"); }
void Program::AskDeathmatch() { throw std::logic_error("not built yet"); }
void Program::AskRespawnItems() { throw std::logic_error("not built yet"); }
void Program::AskTimeLimit() { throw std::logic_error("not built yet"); }
// Calls none of the routines for the single switches: the throw is all that happens.
void Program::AskOtherSwitches() { throw std::logic_error("not built yet"); }
void Program::AskTurbo() { throw std::logic_error("not built yet"); }
void Program::AskJoystickOff() { throw std::logic_error("not built yet"); }
void Program::AskMouseOff() { throw std::logic_error("not built yet"); }
void Program::AskSoundOff() { throw std::logic_error("not built yet"); }
void Program::AskMusicOff() { throw std::logic_error("not built yet"); }
void Program::AskEffectsOff() { throw std::logic_error("not built yet"); }
void Program::AskRecordDemo() { throw std::logic_error("not built yet"); }
void Program::AskLoadWad() { throw std::logic_error("not built yet"); }
void Program::AskEditChatMacros() { throw std::logic_error("not built yet"); }
// The text is the same in each stub, so what() does not tell which routine was reached; a stack
// trace or a breakpoint on the throw does. A handler for std::exception catches it, since
// std::logic_error derives from that.
void Program::AskConfirmation() { throw std::logic_error("not built yet"); }
void Program::ShowSummary() { throw std::logic_error("not built yet"); }

}  // namespace torvelin
