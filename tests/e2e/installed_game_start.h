#pragma once
/// For the end-to-end tests that run the game start as `cmake --install` puts it: the
/// installation itself, the game start's messages however the terminal wrapped or scrolled them,
/// and the program it started.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"

namespace torvelin::e2e {

/// Installs the build below `prefix`: its bin/ then holds torvelin-start and the game's names
/// DOOM2, SERSETUP and IPXSETUP linked to it.
inline ::testing::AssertionResult InstallProject(const std::filesystem::path& prefix) {
  PtySession install(
      {TORVELIN_CMAKE_COMMAND, "--install", TORVELIN_BUILD_DIR, "--prefix", prefix.string()});
  if (install.WaitForExit(Timeout{60000}) != 0) {
    return ::testing::AssertionFailure() << "cmake --install failed\n" << install.Screen().Dump();
  }
  for (const char* name : {"DOOM2", "SERSETUP", "IPXSETUP"}) {
    std::error_code error;
    if (std::filesystem::read_symlink(prefix / "bin" / name, error) != "torvelin-start") {
      return ::testing::AssertionFailure() << "bin/" << name << " is no link to torvelin-start";
    }
  }
  return ::testing::AssertionSuccess();
}

/// The environment of a player in a headless session: `path` as PATH, SDL's dummy drivers and
/// no display, and a home (with its data and configuration directories) and a TMPDIR of the
/// test's own, so an engine writes nothing outside the test.
inline std::vector<std::pair<std::string, std::string>> HeadlessPlayer(
    const std::string& path, const std::filesystem::path& home,
    const std::filesystem::path& scratch) {
  return {
      {"PATH", path},
      {"SDL_VIDEODRIVER", "dummy"},
      {"SDL_AUDIODRIVER", "dummy"},
      {"DISPLAY", ""},
      {"WAYLAND_DISPLAY", ""},
      {"HOME", home.string()},
      {"XDG_DATA_HOME", (home / "data").string()},
      {"XDG_CONFIG_HOME", (home / "config").string()},
      {"TMPDIR", scratch.string()},
  };
}

/// Whether any screen shown so far held `text`, read across the rows as the terminal wrapped
/// it at column 80 (a message longer than a row, or one that has scrolled away since).
inline bool EverShownWrapped(const VirtualTerminal& screen, std::string_view text) {
  for (const ScreenRows& rows : screen.History()) {
    std::string joined;
    for (const std::string& row : rows) {
      int columns = 0;  // the characters of the row; each one cell wide here
      for (unsigned char c : row) columns += (c & 0xC0) != 0x80;
      joined +=
          row + std::string(static_cast<std::size_t>(VirtualTerminal::kColumns - columns), ' ');
    }
    if (joined.find(text) != std::string::npos) return true;
  }
  return false;
}

/// The child process of `parent` that has become another program than `parent` is (the fork
/// before the exec does not count), or nothing.
inline std::optional<pid_t> StartedProgram(pid_t parent) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path own = fs::read_symlink("/proc/" + std::to_string(parent) + "/exe", error);
  if (error) return std::nullopt;  // gone, or not to be told apart from its children
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
    // After the name in parentheses: the state, then the parent's id.
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string state;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid != parent || state == "Z") continue;
    std::error_code exeError;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", exeError);
    if (!exeError && exe != own) return static_cast<pid_t>(std::stoi(name));
  }
  return std::nullopt;
}

/// Reads the session's output until `holds()` comes true (looked at every 20 ms, output or
/// not), or `timeout` has passed.
inline bool KeepReadingUntil(PtySession& session, const std::function<bool()>& holds,
                             Timeout timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!holds()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    session.Pump(Timeout{20});
  }
  return true;
}

}  // namespace torvelin::e2e
