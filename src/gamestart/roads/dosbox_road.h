#pragma once
/// The DOS road: a DOSBox configuration that mounts the game directory as C: and runs the
/// game's command line there, then ends DOSBox.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/command/game_command.h"
#include "gamestart/network/network_game.h"

namespace torvelin::gamestart {

/// The link to the game directory inside the private directory: DOSBox mounts the link, and an
/// engine is given the game directory's files through it. Its path is plain, so any game
/// directory name (blanks, quotes, ';', umlauts) works and none of it stands in the
/// configuration or a response file.
inline constexpr std::string_view kGameLinkName = "spiel";
inline constexpr std::string_view kDosboxConfigurationName = "dosbox.conf";

/// The configuration: the network's sections, then an autoexec that unmounts a C: the user's own
/// autoexec may have mounted, mounts `gameLink` (a plain path) as C:, runs the network's
/// commands, closes DOSBox's host commands to the game (secure mode: no more mounts, no written
/// configuration), runs `command` and exits. Nothing when a line would hold a control character
/// (a line break would start another command or section).
std::optional<std::string> DosboxConfiguration(std::string_view gameLink,
                                               const GameCommand& command,
                                               const DosboxNetwork& network);

/// The game's command line for DOSBox's shell: the program with its extension ("DOOM2.EXE @SET"),
/// so that the shell takes the checked file and not a DOOM2.COM or DOOM2.BAT beside it, which it
/// would run first for a bare "DOOM2". The program gets the same command tail (" @SET").
std::string DosboxCommandLine(const GameCommand& command);

/// DOSBox's arguments: the user's own configuration first (window, cycles, sound), then ours.
std::vector<std::string> DosboxArguments(const std::string& dosbox,
                                         const std::string& configuration);

}  // namespace torvelin::gamestart
