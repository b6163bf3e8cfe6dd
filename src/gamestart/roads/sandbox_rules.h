#pragma once
/// What the program that plays the game (DOSBox, an engine) may reach in its sandbox: the
/// system's directories to read, the display's and the sound's sockets and the few files of the
/// home they need, the IWAD; to write only beneath the game directory, the private directory
/// and the program's own settings directory. A link in the game directory, whoever planted it
/// and whenever, then leads nowhere outside these. Pure.

#include <optional>
#include <string>
#include <string_view>

#include "game/engines.h"
#include "platform/process/sandbox.h"

namespace torvelin::gamestart {

/// Where a program keeps its own settings (the engines' rows say theirs).
using game::SettingsDirectory;

/// DOSBox keeps its settings in ~/.dosbox (the file -userconf loads, made on first use).
inline constexpr SettingsDirectory kDosboxSettings = {SettingsDirectory::Base::kHome, ".dosbox"};

/// The environment's values the rules depend on; nothing where a variable is not set.
struct SandboxEnvironment {
  std::optional<std::string> home;
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> xdgConfigHome;
  std::optional<std::string> xdgRuntimeDir;
  std::optional<std::string> xauthority;
};

/// The absolute settings directory of `settings`; nothing without an absolute home.
std::optional<std::string> SettingsPath(const SettingsDirectory& settings,
                                        const SandboxEnvironment& environment);

struct SandboxPlaces {
  std::string program;  // DOSBox's or the engine's executable, wherever it was found
  std::string gameDirectory;
  std::string privateDirectory;
  std::optional<std::string> iwad;      // the source port's; DOSBox reads none of its own
  std::optional<std::string> settings;  // SettingsPath of the program
};

SandboxRules GameSandboxRules(const SandboxPlaces& places, const SandboxEnvironment& environment);

}  // namespace torvelin::gamestart
