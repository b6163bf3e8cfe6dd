#pragma once
/// The source ports the game start knows, one row each: how the engine is found, how it takes
/// the game's switches, the switches of its own that the game start gives it, the DOS switches
/// it lacks, whether it plays the network games, and how it names its savegames and keeps its
/// settings. Every row was tried with the engine installed from its Debian package (its help
/// output and a run with Freedoom, headless or under Xvfb). torvelin reads the table too: its
/// savegame list shows the savegames of the engine that will play.

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::game {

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

/// How the game start can tell a savegame the engine loads from one it would quit on or pass
/// over.
enum class SavegameCheck {
  kVanillaHeader,  // the DOS game's own layout: "version 109" and a level the game has
  kWoofHeader,     // woof's: the description, then its version text "Woof ..."
  kNone,           // not known: the savegame is handed over unchecked
};

/// How an engine names and keeps its savegames. Every engine here starts a savegame with its
/// 24-byte description, ended by a zero byte where it is shorter, as the DOS game does.
struct Savegames {
  std::string_view prefix;  // slot N is the file prefix + N + ".dsg", lower case
  SavegameCheck check;
};

/// The DOS game's savegames: DOOMSAV0.DSG to DOOMSAV5.DSG in the game directory.
inline constexpr Savegames kDosGameSavegames{"doomsav", SavegameCheck::kVanillaHeader};

/// How the engine's recording of a demo ends. The DOS game stops at the size -MAXDEMO gives; an
/// engine that records past it lacks the switch.
enum class RecordingEnd {
  kAtMaxdemo,  // at that size, as the DOS game
  kQuitKey,    // only with the key Q
  kGameQuit,   // only when the game is quit
};

/// Where a program keeps its own settings, which it reads and writes at every start.
struct SettingsDirectory {
  enum class Base {
    kDataHome,  // $XDG_DATA_HOME, else ~/.local/share
    kHome,      // the home itself
  } base;
  std::string_view name;
};

/// How an engine's settings outlive a game.
enum class SettingsKeeping {
  kDefaultCfg,  // it reads and writes DEFAULT.CFG's layout: its values go back into DEFAULT.CFG
  kOwnFile,     // a layout of its own, kept in the game directory under `settingsFile`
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
  Savegames savegames;  // in the save directory it is given
  RecordingEnd recordingEnds;
  SettingsDirectory settings;     // written at every start: its own settings, autoload, caches
  SettingsKeeping keeping;        // the game's settings it is given and leaves for the next game
  std::string_view settingsFile;  // kOwnFile: its name in the game directory
  // kOwnFile: lines every start sets in it, and the lines a new one starts with.
  std::span<const std::string_view> fixedSettings;
  std::span<const std::string_view> newSettings;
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
// dsda-doom 0.25 puts its savegames under its data directory, one folder per WAD, and ignores
// -save, unless this is off.
inline constexpr std::array<std::string_view, 1> kDsdaFixed{"dsda_organized_saves 0"};
// Its own keys are W, S, E and Q; the DOS game moves and turns with the arrow keys (its codes
// 173, 175, 172, 174), in each of its three input profiles.
inline constexpr std::array<std::string_view, 4> kDsdaNew{
    "input_forward 173 2 -1 | 173 2 -1 | 173 2 -1",
    "input_backward 175 -1 -1 | 175 -1 -1 | 175 -1 -1",
    "input_turnleft 172 -1 -1 | 172 -1 -1 | 172 -1 -1",
    "input_turnright 174 -1 -1 | 174 -1 -1 | 174 -1 -1",
};
}  // namespace engine_rows

/// In the order they are looked for when the `doom` alternative names none of them.
inline constexpr std::array<Engine, 4> kEngines = {{
    // program         package           form                        iwad     save dir    config
    {"chocolate-doom", "chocolate-doom", SwitchForm::kResponseFile, "-iwad", "-savedir", "-config",
     engine_rows::kNothing, engine_rows::kNothing, NetworkPlay::kPrivateServer, kDosGameSavegames,
     RecordingEnd::kAtMaxdemo, engine_rows::kChocolateSettings, SettingsKeeping::kDefaultCfg, "",
     engine_rows::kNothing, engine_rows::kNothing},
    {"crispy-doom", "crispy-doom", SwitchForm::kResponseFile, "-iwad", "-savedir", "-config",
     engine_rows::kCrispyLacks, engine_rows::kNothing, NetworkPlay::kPrivateServer,
     kDosGameSavegames, RecordingEnd::kQuitKey, engine_rows::kCrispySettings,
     SettingsKeeping::kDefaultCfg, "", engine_rows::kNothing, engine_rows::kNothing},
    // Its response files: "-iwad takes only one argument" for "-iwad W @FILE". Its settings have
    // no chat macros (it plays no network game).
    {"dsda-doom", "dsda-doom", SwitchForm::kCommandLine, "-iwad", "-save", "-config",
     engine_rows::kDsdaLacks, engine_rows::kDsdaRecording, NetworkPlay::kNone,
     Savegames{"dsda-doom-savegame", SavegameCheck::kNone}, RecordingEnd::kGameQuit,
     engine_rows::kDsdaSettings, SettingsKeeping::kOwnFile, "dsda-doom.cfg",
     engine_rows::kDsdaFixed, engine_rows::kDsdaNew},
    // "@FILE": "No such response file!". Its own keys include the arrows.
    {"woof", "woof-doom", SwitchForm::kCommandLine, "-iwad", "-save", "-config",
     engine_rows::kWoofLacks, engine_rows::kNothing, NetworkPlay::kPrivateServer,
     Savegames{"woofsav", SavegameCheck::kWoofHeader}, RecordingEnd::kGameQuit,
     engine_rows::kWoofSettings, SettingsKeeping::kOwnFile, "woof.cfg", engine_rows::kNothing,
     engine_rows::kNothing},
}};

/// DOSBox's program, which plays the DOS game when DOOM2.EXE is one.
inline constexpr std::string_view kDosboxProgram = "dosbox";

/// Whether a program file's first bytes are those of a DOS executable ("MZ"). A DOS game that
/// DOSBox can run; anything else (a placeholder, a script) is not the DOS game.
bool IsDosProgram(std::string_view firstBytes);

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

/// How the choice finds programs: `find` a program by name (PATH, then /usr/games), `resolve` the
/// executable file a path names with every link followed; each gives nothing where there is none.
struct ProgramLookup {
  std::function<std::optional<std::string>(const std::string&)> find;
  std::function<std::optional<std::string>(const std::string&)> resolve;
};

/// The player's choice `chosen` (the value of kEngineVariable; unset or empty: none) when given:
/// a known engine's program, looked for as the shell would, or a full path whose last component
/// names one, run as it is. Otherwise the engine that Debian's `doom` alternative names when it
/// is a known one, otherwise the first known one installed.
EngineChoice ChooseEngine(const std::optional<std::string>& chosen, const ProgramLookup& lookup);

/// The savegames of the next game: the DOS game's when it plays in DOSBox (its DOOM2.EXE a DOS
/// program, DOSBox installed) or no known engine can play, else those of the engine chosen.
const Savegames& SavegamesOfTheGame(bool dosGameInDosbox, const EngineChoice& choice);

/// The file name of a savegame slot: "doomsav3.dsg".
std::string SavegameName(const Savegames& savegames, int slot);
/// The slot a file name is of ("woofsav12.dsg": 12), without regard to case; nothing for others.
std::optional<int> SavegameSlot(const Savegames& savegames, std::string_view name);
/// The savegame slots the game start hands over and carries back: more than any engine's menu.
inline constexpr int kSavegameSlots = 100;

/// Every known engine's program, in the table's order.
std::vector<std::string_view> EnginePrograms();

/// The programs of the engines that play network games, in the table's order.
std::vector<std::string_view> NetworkEngines();

}  // namespace torvelin::game
