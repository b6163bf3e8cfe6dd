#pragma once
/// Which road the game takes: the DOS game in DOSBox, or a source port that reads the same
/// response file; the engines, packages and IWADs involved, as data.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace torvelin::gamestart {

/// The programs looked for, in order, and the Debian packages that bring them.
struct EngineProgram {
  std::string_view program;
  std::string_view package;
};
inline constexpr EngineProgram kDosbox = {"dosbox", "dosbox"};
/// The free IWAD that stands in for a missing DOOM2.WAD (Debian's package "freedoom").
inline constexpr std::string_view kFreedoomIwad = "/usr/share/games/doom/freedoom2.wad";
inline constexpr std::string_view kFreedoomPackage = "freedoom";

/// What was found in the game directory and on the host.
struct Findings {
  bool dosGame = false;     // DOOM2.EXE is a DOS program
  bool dosbox = false;      // DOSBox is installed
  bool sourcePort = false;  // one of kEngines is installed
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

/// The commands that would open a road when there is none, as a German phrase for the message:
/// "sudo apt install dosbox (für das DOS-Spiel) oder sudo apt install chocolate-doom freedoom"
/// and the like.
std::string MissingPackages(const Findings& findings);

/// Whether the game has somewhere to show itself: DISPLAY or WAYLAND_DISPLAY set, or an SDL
/// video driver chosen by hand (SDL_VIDEODRIVER, the dummy driver of the tests included). Empty
/// values count as unset.
bool HasDisplay(const std::optional<std::string>& display,
                const std::optional<std::string>& waylandDisplay,
                const std::optional<std::string>& sdlVideoDriver);

}  // namespace torvelin::gamestart
