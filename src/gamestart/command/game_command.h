#pragma once
/// The game's command forms that the game start runs: "DOOM2 @SET", "SERSETUP @SET",
/// "IPXSETUP @SET" (any response file with a plain DOS name, or none), taken from the name the
/// program was started by and its arguments, or from a line of "start.bat".

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/network/network_game.h"

namespace torvelin::gamestart {

/// One of the game's programs: the name the shell runs and the DOS file it stands for.
struct GameProgram {
  GameRole role;
  std::string_view name;        // as TORVELIN's game command spells it
  std::string_view executable;  // in the game directory
};

inline constexpr std::array<GameProgram, 3> kGamePrograms = {{
    {GameRole::Doom2, "DOOM2", "DOOM2.EXE"},
    {GameRole::SerialSetup, "SERSETUP", "SERSETUP.EXE"},
    {GameRole::IpxSetup, "IPXSETUP", "IPXSETUP.EXE"},
}};

/// The game program a program name stands for: the last component of `name` (a path such as
/// argv[0]), compared without regard to case, with or without ".EXE". Nothing for other names.
const GameProgram* GameProgramNamed(std::string_view name);

/// Whether `name` is a plain DOS file name: 1 to 8 letters, digits, "_" or "-", optionally "."
/// and 1 to 3 more. No directory, no blank, nothing a command line would read otherwise.
bool IsPlainDosName(std::string_view name);

/// Whether `argument` names a response file the way the game's command does: "@" and a plain
/// DOS file name. Nothing else can reach a DOSBox command line or the engine's arguments.
bool IsResponseFileArgument(std::string_view argument);

struct GameCommand {
  const GameProgram* program;
  std::string responseArgument;  // "@SET" as given, or empty for none

  /// The response file's name ("SET"), empty for none.
  std::string ResponseFile() const;
};

/// The command of `program` started with `arguments` (argv after argv[0]): none, or one
/// response file argument. Nothing for anything else.
std::optional<GameCommand> CommandFromArguments(const GameProgram& program,
                                                const std::vector<std::string>& arguments);

/// The command of one command line such as "DOOM2 @SET": words apart by blanks, a game program
/// first. Nothing for anything else.
std::optional<GameCommand> CommandFromLine(std::string_view line);

}  // namespace torvelin::gamestart
