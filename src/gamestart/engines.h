#pragma once
/// The source ports the game start knows, one row each: how the engine is found, how it takes
/// the game's switches, the switches of its own that the game start gives it, the DOS switches
/// it lacks, and whether it plays the network games. Every row was tried with the engine
/// installed from its Debian package (its help output and a headless run with Freedoom).

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/sandbox_rules.h"
#include "platform/process/processes.h"

namespace torvelin::gamestart {

/// How an engine takes the game's switches.
enum class SwitchForm {
  kResponseFile,  // "@FILE": a file the game start writes, one switch or argument a line
  kCommandLine,   // on its command line (its own reading of response files fails on ours)
};

/// How an engine plays a cable, modem or IPX game of SET.
enum class NetworkPlay {
  kPrivateServer,  // the waiting side "-privateserver -nodes n -port p", the other "-connect"
  kNone,           // not in the game start's ways
};

/// How the game start can tell a savegame the engine loads from one it would quit on.
enum class SavegameCheck {
  kVanillaHeader,  // the DOS game's own layout: "version 109" and a level the game has
  kNone,           // not known: the savegame is handed over unchecked
};

/// How the engine's recording of a demo ends. The DOS game stops at the size -MAXDEMO gives; an
/// engine that records past it lacks the switch.
enum class RecordingEnd {
  kAtMaxdemo,  // at that size, as the DOS game
  kQuitKey,    // only with the key Q
  kGameQuit,   // only when the game is quit
};

struct Engine {
  std::string_view program;  // looked for on PATH and in /usr/games
  std::string_view package;  // the Debian package that brings it
  SwitchForm form;
  std::string_view iwadSwitch;
  std::string_view saveDirectorySwitch;
  std::string_view configSwitch;
  std::span<const std::string_view> lacks;  // DOS switches (upper case) it refuses or ignores
  std::span<const std::string_view> recordingNeeds;  // arguments a recording cannot do without
  NetworkPlay network;
  SavegameCheck savegames;
  RecordingEnd recordingEnds;
  SettingsDirectory settings;  // written at every start: its own settings, autoload, caches
};

namespace engine_rows {
inline constexpr std::array<std::string_view, 0> kNothing{};
// crispy-doom 5.12 records past -maxdemo, until the key Q ends the recording.
inline constexpr std::array<std::string_view, 1> kCrispyLacks{"-MAXDEMO"};
// "Unknown command line option -loadgame" (and -avg, -maxdemo) from dsda-doom 0.25; it records
// until the game is quit.
inline constexpr std::array<std::string_view, 3> kDsdaLacks{"-LOADGAME", "-AVG", "-MAXDEMO"};
// "You must specify a compatibility level when recording a demo!": 2 is the DOS game's own.
inline constexpr std::array<std::string_view, 2> kDsdaRecording{"-complevel", "2"};
// "No such option '-nojoy'" (and -nomouse) from woof 10.5; -maxdemo only sizes its first demo
// buffer, and it records until the game is quit (Q does not end a recording there).
inline constexpr std::array<std::string_view, 3> kWoofLacks{"-NOJOY", "-NOMOUSE", "-MAXDEMO"};
// Where each keeps its settings, autoload directory and caches (seen after a first start).
inline constexpr SettingsDirectory kChocolateSettings{SettingsDirectory::Base::kDataHome,
                                                      "chocolate-doom"};
inline constexpr SettingsDirectory kCrispySettings{SettingsDirectory::Base::kDataHome,
                                                   "crispy-doom"};
inline constexpr SettingsDirectory kDsdaSettings{SettingsDirectory::Base::kHome, ".dsda-doom"};
inline constexpr SettingsDirectory kWoofSettings{SettingsDirectory::Base::kDataHome, "woof"};
}  // namespace engine_rows

/// In the order they are looked for when the `doom` alternative names none of them.
inline constexpr std::array<Engine, 4> kEngines = {{
    // program         package           form                        iwad     save dir    config
    {"chocolate-doom", "chocolate-doom", SwitchForm::kResponseFile, "-iwad", "-savedir", "-config",
     engine_rows::kNothing, engine_rows::kNothing, NetworkPlay::kPrivateServer,
     SavegameCheck::kVanillaHeader, RecordingEnd::kAtMaxdemo, engine_rows::kChocolateSettings},
    {"crispy-doom", "crispy-doom", SwitchForm::kResponseFile, "-iwad", "-savedir", "-config",
     engine_rows::kCrispyLacks, engine_rows::kNothing, NetworkPlay::kPrivateServer,
     SavegameCheck::kVanillaHeader, RecordingEnd::kQuitKey, engine_rows::kCrispySettings},
    // Its response files: "-iwad takes only one argument" for "-iwad W @FILE".
    {"dsda-doom", "dsda-doom", SwitchForm::kCommandLine, "-iwad", "-save", "-config",
     engine_rows::kDsdaLacks, engine_rows::kDsdaRecording, NetworkPlay::kNone, SavegameCheck::kNone,
     RecordingEnd::kGameQuit, engine_rows::kDsdaSettings},
    // "@FILE": "No such response file!".
    {"woof", "woof-doom", SwitchForm::kCommandLine, "-iwad", "-save", "-config",
     engine_rows::kWoofLacks, engine_rows::kNothing, NetworkPlay::kPrivateServer,
     SavegameCheck::kNone, RecordingEnd::kGameQuit, engine_rows::kWoofSettings},
}};

/// Debian's choice of engine for the user: the link /usr/games/doom of the `doom` alternative.
inline constexpr std::string_view kDoomAlternative = "/usr/games/doom";

/// The known engine whose program a path's last component names ("/usr/games/woof"), or null.
const Engine* EngineNamed(std::string_view path);

/// The environment variable by which a player chooses the engine for themselves.
inline constexpr std::string_view kEngineVariable = "TORVELIN_ENGINE";

/// The engine that plays, and why there is none where the player's choice cannot be followed.
struct EngineChoice {
  enum class Fault {
    kNone,           // `engine` plays from `path`, or no known engine is installed (null)
    kUnknown,        // the player's choice names no known engine
    kNotInstalled,   // the program it names is found neither on PATH nor in /usr/games
    kNotExecutable,  // the full path it names is no executable file
  };
  const Engine* engine = nullptr;
  std::string path;
  Fault fault = Fault::kNone;
};

/// The player's choice `chosen` (the value of kEngineVariable; unset or empty: none) when given:
/// a known engine's program, looked for as the shell would, or a full path whose last component
/// names one, run as it is. Otherwise the engine that Debian's `doom` alternative names when it
/// is a known one, otherwise the first known one installed.
EngineChoice ChooseEngine(const std::optional<std::string>& chosen, Processes& processes);

/// Every known engine's program, in the table's order.
std::vector<std::string_view> EnginePrograms();

/// The programs of the engines that play network games, in the table's order.
std::vector<std::string_view> NetworkEngines();

}  // namespace torvelin::gamestart
