#pragma once
/// Which road the game takes: the DOS game in DOSBox, or a source port (one of the engine
/// table's, engines.h) that plays the same response file; DOSBox and Freedoom, where they are
/// found and which packages bring them; and whether there is a display to play on.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/engines.h"
#include "platform/process/display_probe.h"

namespace torvelin::gamestart {

/// DOSBox: the program looked for, and the Debian package that brings it.
struct DosboxProgram {
  std::string_view program;
  std::string_view package;
};
inline constexpr DosboxProgram kDosbox = {game::kDosboxProgram, "dosbox"};
/// The free IWAD that stands in for a missing DOOM2.WAD (Debian's package "freedoom").
inline constexpr std::string_view kFreedoomIwad = "/usr/share/games/doom/freedoom2.wad";
inline constexpr std::string_view kFreedoomPackage = "freedoom";

/// What was found in the game directory and on the host.
struct Findings {
  bool dosGame = false;     // DOOM2.EXE is a DOS program
  bool dosbox = false;      // DOSBox is installed
  bool sourcePort = false;  // an engine of the engine table is installed
  bool gameIwad = false;    // the game directory's DOOM2.WAD is a real IWAD
  bool freedoom = false;    // kFreedoomIwad is a real IWAD
};

enum class Road { kDosbox, kSourcePort, kNone };
enum class Iwad { kNone, kGame, kFreedoom };

struct RoadChoice {
  Road road;
  Iwad iwad;  // the source port's
  bool operator==(const RoadChoice&) const = default;
};

/// The DOS game runs in DOSBox when both are there; otherwise a source port plays with the
/// game's own IWAD, or with Freedoom when the game directory has none; otherwise no road.
RoadChoice ChooseRoad(const Findings& findings);

/// The packages that would open a road when there is none: the source port's (an engine,
/// Freedoom), and DOSBox where the game directory holds the DOS game.
struct MissingPackages {
  std::vector<std::string_view> sourcePortRoad;
  bool dosboxForTheDosGame = false;
  bool operator==(const MissingPackages&) const = default;
};
MissingPackages PackagesToInstall(const Findings& findings);

/// What the environment says about the display the engine would show itself on.
struct DisplayVariables {
  std::optional<std::string> display;           // DISPLAY, an X display
  std::optional<std::string> waylandDisplay;    // WAYLAND_DISPLAY
  std::optional<std::string> runtimeDirectory;  // XDG_RUNTIME_DIR, where Wayland's sockets are
  std::optional<std::string> sdlVideoDriver;    // SDL_VIDEODRIVER, a driver chosen by hand
};

/// How long the display has to answer before the game start gives up on it.
inline constexpr std::chrono::milliseconds kDisplayAnswerLimit{1000};

/// Whether the game has somewhere to show itself: an SDL video driver chosen by hand (the dummy
/// driver of the tests included) is taken as it is, without a probe; otherwise the X display of
/// DISPLAY or the Wayland socket of WAYLAND_DISPLAY must answer within kDisplayAnswerLimit.
/// Empty values count as unset.
bool HasDisplay(const DisplayVariables& variables, DisplayProbe& probe);

}  // namespace torvelin::gamestart
