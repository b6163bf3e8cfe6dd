#include "gamestart/roads/sandbox_rules.h"

#include <array>

namespace torvelin::gamestart {
namespace {

/// The system's directories: programs, libraries, their data and settings (fonts, sound and
/// graphics drivers, the name service and the resolver that /etc/resolv.conf may lead to), and
/// the kernel's views of the machine.
constexpr std::array<std::string_view, 13> kSystem = {"/usr",
                                                      "/etc",
                                                      "/lib",
                                                      "/lib32",
                                                      "/lib64",
                                                      "/libx32",
                                                      "/bin",
                                                      "/sbin",
                                                      "/opt",
                                                      "/proc",
                                                      "/sys",
                                                      "/var/lib/dbus",
                                                      "/run/systemd/resolve"};

bool Absolute(const std::optional<std::string>& path) {
  return path && !path->empty() && path->front() == '/';
}

}  // namespace

std::optional<std::string> SettingsPath(const SettingsDirectory& settings,
                                        const SandboxEnvironment& environment) {
  if (!Absolute(environment.home)) return std::nullopt;
  if (settings.base == SettingsDirectory::Base::kHome) {
    return *environment.home + "/" + std::string(settings.name);
  }
  const std::string data = Absolute(environment.xdgDataHome) ? *environment.xdgDataHome
                                                             : *environment.home + "/.local/share";
  return data + "/" + std::string(settings.name);
}

SandboxRules GameSandboxRules(const SandboxPlaces& places, const SandboxEnvironment& environment) {
  SandboxRules rules;
  for (std::string_view system : kSystem) rules.readable.emplace_back(system);
  // The display's sockets (X11, Wayland) and the sound server's (PulseAudio, PipeWire).
  rules.readable.emplace_back("/tmp/.X11-unix");
  if (Absolute(environment.xdgRuntimeDir)) rules.readable.push_back(*environment.xdgRuntimeDir);
  // The display's cookie and the sound's cookie and settings.
  if (Absolute(environment.xauthority)) {
    rules.readable.push_back(*environment.xauthority);
  } else if (Absolute(environment.home)) {
    rules.readable.push_back(*environment.home + "/.Xauthority");
  }
  if (Absolute(environment.xdgConfigHome)) {
    rules.readable.push_back(*environment.xdgConfigHome + "/pulse/cookie");
  } else if (Absolute(environment.home)) {
    rules.readable.push_back(*environment.home + "/.config/pulse/cookie");
  }
  if (Absolute(environment.home)) rules.readable.push_back(*environment.home + "/.asoundrc");
  rules.readable.push_back(places.program);
  if (places.iwad) rules.readable.push_back(*places.iwad);

  rules.writable.push_back(places.gameDirectory);
  rules.writable.push_back(places.privateDirectory);
  if (places.settings) rules.writable.push_back(*places.settings);
  // Sound, graphics, input and the terminal.
  rules.devices.emplace_back("/dev");
  return rules;
}

}  // namespace torvelin::gamestart
