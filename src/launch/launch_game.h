#pragma once
/// The start of the game after a confirmed pass: the command that starts it, written into the
/// batch file or typed for the command interpreter.

#include <string>

namespace torvelin {

inline constexpr const char* kBatchFileName = "start.bat";

/// "DOOM2 @SET" for a normal game, "SERSETUP @SET" for a serial or modem game, "IPXSETUP @SET"
/// for a network game.
std::string GameCommand(const std::string& gameType);

}  // namespace torvelin
