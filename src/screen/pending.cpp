// Routines not built yet. Delete each stub as its real definition lands; delete the file when
// it is empty.

#include <stdexcept>

#include "control/program.h"

namespace torvelin {

// The stub bodies throw std::logic_error, so a call that reaches one compiles but ends in an
// exception and does not go on with an invented value. The parameters have no names because
// nothing reads them.
void Program::ScreenFrame(Footer) { throw std::logic_error("not built yet"); }
// A function with a return type needs no return statement here, since the throw leaves it first.
std::string Program::TitleLine() const { throw std::logic_error("not built yet"); }
std::string Program::AskTextOnRow(int, const std::string&) { throw std::logic_error("not built yet"); }
std::int16_t Program::AskIntegerOnRow(int, const std::string&) { throw std::logic_error("not built yet"); }
float Program::AskFloatOnRow(int, const std::string&) { throw std::logic_error("not built yet"); }
std::string Program::ReadTextAnswer(const std::string&) { throw std::logic_error("not built yet"); }
std::int16_t Program::ReadIntegerAnswer(const std::string&) { throw std::logic_error("not built yet"); }
float Program::ReadFloatAnswer(const std::string&) { throw std::logic_error("not built yet"); }
std::string Program::ReadKey() { throw std::logic_error("not built yet"); }
void Program::WaitForKey() { throw std::logic_error("not built yet"); }
// This overload takes arrays of exactly 11 elements by reference, a different signature from one
// that takes spans.
void Program::ListSelector(const std::array<std::string, 11>&, std::int16_t, const std::array<std::int16_t, 11>&, std::int16_t, std::int16_t, std::int16_t&, std::int16_t, std::int16_t, std::int16_t&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::string&, std::int16_t&) { throw std::logic_error("not built yet"); }
void Program::LineEditor(std::string&, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t, std::int16_t&) { throw std::logic_error("not built yet"); }

}  // namespace torvelin
