#pragma once
/// The source-port road: the engine started with the IWAD, the game directory for its savegames,
/// a copy of DEFAULT.CFG for the chat macros, the network's arguments and the response file.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/engines.h"

namespace torvelin::gamestart {

/// The name of DEFAULT.CFG's copy in the private directory: the engine rewrites the file it is
/// given in its own layout on exit, so it never gets the user's own.
inline constexpr std::string_view kConfigurationCopyName = "default.cfg";

struct SourcePortStart {
  const Engine* row = &kEngines[0];  // how the engine takes its switches
  std::string engine;                // the engine's path
  std::string iwad;
  std::string saveDirectory;              // the game directory
  std::optional<std::string> configCopy;  // DEFAULT.CFG's copy or the engine's own settings
  std::vector<std::string> networkArguments;
  std::vector<std::string> switches;  // the game's switches, or "@FILE" of the file holding them
};

/// The name of the file in the private directory that holds the game's switches for an engine
/// that reads them from a response file.
inline constexpr std::string_view kSwitchesFileName = "switches";

/// The engine's argument vector: its own switches (IWAD, save directory, configuration), the
/// network's, then the game's.
std::vector<std::string> SourcePortArguments(const SourcePortStart& start);

/// The switches file: one word a line, each ended by a line feed, as the engines read it.
std::string SwitchesFileContent(const std::vector<std::string>& words);

}  // namespace torvelin::gamestart
