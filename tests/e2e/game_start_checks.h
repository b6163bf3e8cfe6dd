#pragma once
/// Checks for the end-to-end tests of the game start: what its messages showed, and the files a
/// started game leaves behind.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

#include "e2e/pty_session.h"

namespace torvelin::e2e {

/// How long a started engine may take to end by itself (a full demo of 1 KB is about 9 s).
inline constexpr Timeout kEngineTimeout{60000};

/// Whether the engine `pid` runs its game loop: its main thread sleeps until the next tic, or
/// it has used more processor time than setting up a level takes. The second holds on a machine
/// so busy that the engine never catches up with its tics and so never sleeps.
inline bool PlaysItsGameLoop(pid_t pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  long number = -1;
  if (std::ifstream syscall(proc + "/syscall"); syscall >> number) {
    if (number == SYS_clock_nanosleep || number == SYS_nanosleep) return true;
  }
  // utime and stime are the 12th and 13th fields after the command's closing parenthesis.
  std::ifstream statFile(proc + "/stat");
  const std::string stat((std::istreambuf_iterator<char>(statFile)), {});
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 11 && fields >> field; ++i) {
  }
  long user = 0;
  long system = 0;
  if (!(fields >> user >> system)) return false;
  constexpr long kLevelSetupSeconds = 3;  // a level is set up in well under half a second
  return user + system > kLevelSetupSeconds * ::sysconf(_SC_CLK_TCK);
}

/// Whether any screen shown so far held `text` on one of its rows (output that has scrolled away
/// since counts).
inline bool EverShown(const VirtualTerminal& screen, std::string_view text) {
  for (const ScreenRows& rows : screen.History()) {
    for (const std::string& row : rows) {
      if (row.find(text) != std::string::npos) return true;
    }
  }
  return false;
}

/// The current screen's rows joined without line ends, so a message wrapped at column 80 reads
/// whole.
inline std::string ScreenText(const VirtualTerminal& screen) {
  std::string text;
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) text += screen.RowText(row);
  return text;
}

inline std::string FileContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

/// Every entry of a directory by name: a file's content, or a link's target (so a large IWAD
/// linked in is not read).
inline std::map<std::string, std::string> DirectoryState(const std::filesystem::path& directory) {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    state[name] = entry.is_symlink()
                      ? "link to " + std::filesystem::read_symlink(entry.path()).string()
                      : FileContent(entry.path());
  }
  return state;
}

/// Reads the session's output until the file `path` exists and is not empty.
inline bool WaitForFile(PtySession& session, const std::filesystem::path& path,
                        Timeout timeout = kEngineTimeout) {
  return session.WaitUntil(
      [&] {
        std::error_code ignored;
        return std::filesystem::file_size(path, ignored) > 0 && !ignored;
      },
      timeout);
}

}  // namespace torvelin::e2e
