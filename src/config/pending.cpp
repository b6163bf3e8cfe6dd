// Routines not built yet. Delete each stub as its real definition lands; delete the file when
// it is empty.

#include <stdexcept>

#include "config/config_block.h"
#include "control/program.h"

namespace torvelin {

void Program::ReadConfigBlock() { throw std::logic_error("not built yet"); }
void Program::PatchConfigBlock(const std::optional<std::string>&, const std::optional<std::string>&, const std::optional<ColourScheme>&) { throw std::logic_error("not built yet"); }
void Program::GameDirSetup() { throw std::logic_error("not built yet"); }
void Program::LauncherDirSetup() { throw std::logic_error("not built yet"); }
void Program::ColourSchemeEditor() { throw std::logic_error("not built yet"); }
void Program::RestartAfterSetup(const std::string&) { throw std::logic_error("not built yet"); }

}  // namespace torvelin

namespace torvelin {
namespace {
// Stand-in block until the real one lands.
constexpr std::uint8_t kPendingBlock[229] = {};
}  // namespace
std::span<const std::uint8_t> ShippedConfigBlock() { return kPendingBlock; }
}  // namespace torvelin
