#pragma once
/// The DOS game's own switches in SET, as a source port is given them. SET comes from the game
/// directory, which others may share, so only the game's switches pass, each with its arguments
/// checked: numbers as numbers, file names as plain DOS names of the game directory. Everything
/// else (an engine's own switches that write or read host files or reach the network, "@FILE",
/// stray words) is left out and named, and never reaches the engine. Pure.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/engines.h"

namespace torvelin::gamestart {

/// What follows a switch of the game.
enum class SwitchArgument {
  kNone,
  kNumber,        // one whole number within the switch's range
  kFiles,         // one or more plain DOS names (-FILE)
  kFile,          // one plain DOS name (-PLAYDEMO, -TIMEDEMO, -RECORD)
  kNetwork,       // read by the game start for the network game, not handed on
  kNetworkValue,  // as kNetwork, with the word after it (-PORT 0x3F8, -DIAL host)
};

struct GameSwitch {
  std::string_view name;  // upper case, as TORVELIN writes it
  SwitchArgument argument;
  int lowest = 0;  // kNumber
  int highest = 0;
};

/// One switch of SET that passed: its name from the table and its checked arguments (numbers in
/// decimal, names as given).
struct PassedSwitch {
  const GameSwitch* game;
  std::vector<std::string> arguments;
  bool operator==(const PassedSwitch&) const = default;
};

/// Why words of SET are left out.
enum class LeftOutReason {
  kNotTheGames,  // not a switch of the game (an engine's own, "@FILE", a stray word)
  kBadArgument,  // a switch of the game whose argument is missing or not of its form
  kEngineLacks,  // a switch of the game the engine does not know
};

struct LeftOut {
  std::string words;  // as SET holds them, joined by blanks
  LeftOutReason reason;
  bool operator==(const LeftOut&) const = default;
};

struct GameSwitches {
  std::vector<PassedSwitch> passed;  // in SET's order
  std::vector<LeftOut> leftOut;
};

/// The game's switches, as DOOM II 1.9 and its network drivers take them.
const std::vector<GameSwitch>& GameSwitchTable();

/// Reads SET's words (SplitResponseWords) into the game's switches and what is left out.
/// Switch names are compared without regard to case; the network's switches are passed over
/// (the game start reads them itself).
GameSwitches ReadGameSwitches(const std::vector<std::string>& words);

/// The passed switches an engine is given (names in lower case, the engine's own), with the
/// ones it lacks moved to `leftOut`; `hostName` gives the host's spelling of a file name of the
/// game directory. A recording gets what the engine needs for one.
std::vector<std::string> EngineSwitchWords(
    const Engine& engine, GameSwitches& switches,
    const std::function<std::string(const std::string&)>& hostName);

/// The slot of -LOADGAME among the passed switches, or -1.
int LoadedSlot(const GameSwitches& switches);

/// Whether a savegame's first bytes are those of one the DOS game (and an engine that keeps its
/// layout) can load: a description field, "version 109", a skill 0 to 4, an episode 1 to 4, a
/// level 1 to 32 and the four player flags 0 or 1 with the first player in the game.
bool IsVanillaSavegame(std::string_view firstBytes);
inline constexpr std::size_t kSavegameHeaderBytes = 47;

/// Whether a savegame's first bytes are woof's: the 24-byte description, then its version text
/// "Woof ..." (woof 10.5 writes "Woof 6.0.0"; a file without it is passed over by woof in
/// silence, the game not loaded).
bool IsWoofSavegame(std::string_view firstBytes);

/// Whether an engine whose savegames are checked as `check` loads a savegame of these first
/// bytes (at least kSavegameHeaderBytes of them, as far as the file has them).
bool EngineLoadsSavegame(SavegameCheck check, std::string_view firstBytes);

}  // namespace torvelin::gamestart
