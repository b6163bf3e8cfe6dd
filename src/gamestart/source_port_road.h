#pragma once
/// The source-port road: the engine started with the IWAD, the game directory for its savegames,
/// a copy of DEFAULT.CFG for the chat macros, the network's arguments and the response file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::gamestart {

/// The name of DEFAULT.CFG's copy in the private directory: the engine rewrites the file it is
/// given in its own layout on exit, so it never gets the user's own.
inline constexpr std::string_view kConfigurationCopyName = "default.cfg";

struct SourcePortStart {
  std::string engine;  // the engine's path
  std::string iwad;
  std::string saveDirectory;              // the game directory
  std::optional<std::string> configCopy;  // nothing without a DEFAULT.CFG
  std::vector<std::string> networkArguments;
  std::string responseArgument;  // "@SET" with the file's name as the host spells it, or empty
};

/// The engine's argument vector; the network's arguments stand before the response file, so
/// they win over SET's own.
std::vector<std::string> SourcePortArguments(const SourcePortStart& start);

}  // namespace torvelin::gamestart
