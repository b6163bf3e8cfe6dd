#include "platform/process/user_copy.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/error_reason.h"

namespace torvelin {
namespace {

constexpr std::string_view kCopyPrefix = "torvelin-";
constexpr const char* kInstalledVariable = "TORVELIN_INSTALLED";

/// A version text's numbers ("2.34" gives 2, 34); nothing for any other text.
std::optional<std::vector<unsigned long>> VersionNumbers(std::string_view text) {
  std::vector<unsigned long> numbers;
  while (true) {
    std::size_t end = text.find('.');
    std::string_view part = text.substr(0, end);
    if (part.empty() || part.size() > 9) return std::nullopt;
    unsigned long number = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return std::nullopt;
      number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    numbers.push_back(number);
    if (end == std::string_view::npos) return numbers;
    text.remove_prefix(end + 1);
  }
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

std::vector<std::string> EntryNames(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

/// Whether the user or root owns `status`'s file and no one else may write it.
bool UsersAlone(const struct stat& status) {
  return (status.st_uid == ::geteuid() || status.st_uid == 0) &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

/// Why `copy` is not run with the user's rights, or nothing: it must be a file, not a link to
/// one, that only the user (or root) can have written or put there.
std::optional<std::string> RefusedCopy(const std::string& copy) {
  struct stat file;
  struct stat directory;
  if (::lstat(copy.c_str(), &file) != 0) return ErrorReason(errno);
  if (::stat(ParentOf(copy).c_str(), &directory) != 0) return ErrorReason(errno);
  if (!S_ISREG(file.st_mode)) return "Keine gewöhnliche Datei, nicht gestartet";
  if (!UsersAlone(file) || !UsersAlone(directory)) {
    return "Nicht nur Sie können die Datei oder ihr Verzeichnis ändern, nicht gestartet";
  }
  return std::nullopt;
}

/// Runs `copy` in place of this program; returns only when it could not be started.
void ExecCopy(const std::string& copy, const std::string& self, char** argv) {
  if (const std::optional<std::string> refused = RefusedCopy(copy)) {
    // Not in its place either: the settings would go into that copy and never be read.
    std::fprintf(stderr, "torvelin: %s: %s\n", copy.c_str(), refused->c_str());
    std::exit(1);
  }
  ::setenv(kInstalledVariable, self.c_str(), 1);
  ::execv(copy.c_str(), argv);
  const int error = errno;
  ::unsetenv(kInstalledVariable);
  std::fprintf(stderr, "torvelin: %s: %s\n", copy.c_str(), ErrorReason(error).c_str());
}

}  // namespace

std::string UserCopyDirectory() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/torvelin";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/torvelin";
  return "";
}

std::string UserCopyName(std::string_view version) {
  return std::string(kCopyPrefix) + std::string(version);
}

UserCopyChoice ChooseUserCopy(const std::vector<std::string>& names, std::string_view version) {
  UserCopyChoice choice;
  const auto own = VersionNumbers(version);
  if (!own) return choice;
  std::optional<std::vector<unsigned long>> newest, newestOlder;
  for (const std::string& name : names) {
    if (!name.starts_with(kCopyPrefix)) continue;
    const auto numbers = VersionNumbers(std::string_view(name).substr(kCopyPrefix.size()));
    if (!numbers) continue;
    if (*numbers >= *own) {
      if (!newest || *numbers > *newest) newest = numbers, choice.run = name;
    } else if (!newestOlder || *numbers > *newestOlder) {
      newestOlder = numbers, choice.older = name;
    }
  }
  if (choice.run) choice.older.reset();
  return choice;
}

std::string SettingsCopyPath(const std::string& program, std::string_view version, bool shared) {
  const std::string directory = UserCopyDirectory();
  if (directory.empty() || program.empty()) return "";
  const std::string parent = ParentOf(program);
  if (SameDirectory(parent, directory)) return program;
  // Replacing the file takes a new file beside it renamed into place.
  const bool mayReplace =
      ::access(program.c_str(), W_OK) == 0 && ::access(parent.c_str(), W_OK | X_OK) == 0;
  if (shared || !mayReplace) return directory + "/" + UserCopyName(version);
  return "";
}

void RunUserCopy(char** argv, std::string_view version, bool shared, const CarrySettings& carry) {
  // Started as a copy yet not in the copies' directory (a link or mount led here): starting the
  // copy again would never end.
  if (std::getenv(kInstalledVariable) != nullptr) return;
  std::error_code error;
  const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
  const std::string copy = SettingsCopyPath(self, version, shared);
  if (copy.empty() || copy == self) return;
  const std::string directory = ParentOf(copy);
  const UserCopyChoice choice = ChooseUserCopy(EntryNames(directory), version);
  if (choice.run) {
    ExecCopy(directory + "/" + *choice.run, self, argv);
  } else if (choice.older) {
    const std::string older = directory + "/" + *choice.older;
    if (!carry(older, copy)) return;
    ::unlink(older.c_str());
    ExecCopy(copy, self, argv);
  }
}

std::optional<std::string> TakeInstalledProgram() {
  const char* installed = std::getenv(kInstalledVariable);
  if (installed == nullptr) return std::nullopt;
  std::string program = installed;
  ::unsetenv(kInstalledVariable);
  if (program.empty() || program[0] != '/') return std::nullopt;
  return program;
}

}  // namespace torvelin
