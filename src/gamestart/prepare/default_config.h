#pragma once
/// The game's configuration file DEFAULT.CFG as the game itself writes it, for a game directory
/// that has none yet.

#include <array>
#include <string>

namespace torvelin::gamestart {

/// DEFAULT.CFG with the game's default settings and the given chat macros (CP437 texts): one
/// setting a line, name and value apart by two tabs, lines ended by CR LF, the ten chat macros
/// last.
std::string DefaultCfg(const std::array<std::string, 10>& macros);

/// The ten chat macros the game comes with, chatmacro0 to chatmacro9.
std::array<std::string, 10> StandardChatMacros();

}  // namespace torvelin::gamestart
