// DOS path texts and command lines through the program's command interpreter, against a
// scratch directory tree made afresh for every input.
//
// The input builds up to three command lines (attrib with flag words, deltree /y, cd) from path
// components, separators, blanks and raw bytes, run by an interpreter on file services below the
// scratch root. Properties: the command line parser gives back the command and the path text it
// was built from; a command changes nothing but the entries its path names (as the file services
// resolve that path text), deltree removes no directory, and cd changes nothing on disk and
// moves only to the directory named.
//
// Safety of the machine, should the services ever resolve a path above their root: paths never
// begin with a separator except before the tree's own first directory, never hold a separator
// right after a blank, and hold no more ".." than lead back to the scratch root.

#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos_command_line.h"
#include "platform/dos/host_commands.h"
#include "platform/dos/host_files.h"
#include "property.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;
using fuzzing::Escaped;

struct Entry {
  bool directory;
  mode_t mode;
  std::string content;
  bool operator==(const Entry&) const = default;
};

using Snapshot = std::map<std::string, Entry>;  // by path relative to the scratch root

// The scratch tree's root, named after the process: a run that ended by a failed property
// cannot remove its tree, so the next run removes the trees of processes that are gone.
struct Scratch {
  Scratch() {
    // Memory-backed where there is such a file system: the tree is remade for every input.
    const fs::path base =
        ::access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path();
    const std::string prefix = "torvelin-fuzz-commands-";
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(base, ignored)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        fs::remove_all(entry.path(), ignored);
      }
    }
    root = base / (prefix + std::to_string(::getpid()));
    fs::remove_all(root, ignored);
    fs::create_directories(root);
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }
  fs::path root;
};

constexpr const char* kGameDir = "a/b/spiele";

void Reset(const fs::path& root) {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path(), ignored);
  auto file = [&root](const std::string& path, const std::string& content, mode_t mode) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << content;
    ::chmod((root / path).c_str(), mode);
  };
  file("AUSSEN.TXT", "outside", 0644);
  file("a/Aussen2", "outside too", 0644);
  file("a/b/other/file.txt", "neighbour", 0644);
  file("a/b/spiele/SET", "-config", 0644);
  file("a/b/spiele/start.bat", "doom2", 0444);
  file("a/b/spiele/Default.CFG", "sfx_volume\t\t8\r\n", 0644);
  file("a/b/spiele/doomsav0.dsg", "Anfang", 0644);
  file("a/b/spiele/DOOMSAV1.DSG", "Ende", 0600);
  file("a/b/spiele/x y.txt", "blanks", 0644);
  file("a/b/spiele/\xc3\x84rger.txt", "umlaut", 0644);
  file("a/b/spiele/torvelin", "program", 0755);
  file("a/b/spiele/sub/inner.txt", "inner", 0644);
  file("a/b/spiele/sub/deep/leaf", "leaf", 0644);
  fs::create_directories(root / "a/b/spiele/leer");
}

Snapshot Take(const fs::path& root) {
  Snapshot snapshot;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    struct stat status;
    if (::lstat(item.path().c_str(), &status) != 0) continue;
    Entry entry{S_ISDIR(status.st_mode), status.st_mode & 07777, ""};
    if (S_ISREG(status.st_mode)) {
      std::ifstream in(item.path(), std::ios::binary);
      entry.content.assign(std::istreambuf_iterator<char>(in), {});
    }
    snapshot[fs::relative(item.path(), root).string()] = entry;
  }
  return snapshot;
}

// The depth of `directory` below the scratch root, or -1 outside it.
int Depth(const fs::path& root, const std::string& directory) {
  const fs::path relative = fs::path(directory).lexically_relative(root);
  if (relative.empty() || *relative.begin() == "..") return -1;
  int depth = 0;
  for (const auto& part : relative) depth += part != ".";
  return depth;
}

const char* const kNames[] = {"..",
                              ".",
                              "SET",
                              "set",
                              "sub",
                              "SUB",
                              "deep",
                              "*",
                              "*.*",
                              "doomsav?.dsg",
                              "?ET",
                              "x y.txt",
                              "\x8erger.txt",
                              "TORVELIN.EXE",
                              "other",
                              "spiele",
                              "a",
                              "b",
                              "leer",
                              "*.cfg",
                              "Default.cfg",
                              "inner.txt",
                              "start.bat"};
// Flag words, then two words that are none.
const char* const kFlags[] = {"+r", "-r", "+h", "-h", "+s", "-a", "+R-H", "-h-a-s-r", "+x", "r"};
constexpr std::size_t kFlagWords = 8;

struct Command {
  std::string line;
  std::string path;  // the path text the line gives
  enum Kind { kAttrib, kDeltree, kCd, kOther } kind;
};

std::string MakePath(FuzzedDataProvider& provider) {
  std::string path;
  switch (provider.ConsumeIntegralInRange(0, 15)) {
    case 0:
      path = "C:";
      break;
    case 1:
      path = "\\a\\";  // absolute: from the root the services work below
      break;
    case 2:
      path = "/A/";
      break;
  }
  const int components = provider.ConsumeIntegralInRange(1, 5);
  for (int i = 0; i < components; ++i) {
    if (i > 0) path += provider.ConsumeBool() ? '\\' : '/';
    const auto choice = provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kNames) + 1);
    if (choice < std::size(kNames)) {
      path += kNames[choice];
    } else if (choice == std::size(kNames)) {
      std::string raw = provider.ConsumeRandomLengthString(12);
      for (char& c : raw) {
        if (c == '/' || c == '\\') c = '_';
      }
      path += raw;
    }  // else an empty component: two separators in a row
  }
  if (provider.ConsumeIntegralInRange(0, 7) == 0) path += '\\';
  if (provider.ConsumeIntegralInRange(0, 7) == 0) path = " " + path;
  if (provider.ConsumeIntegralInRange(0, 7) == 0) path += " ";
  return path;
}

Command MakeCommand(FuzzedDataProvider& provider) {
  Command command;
  std::string words;
  std::string pathStart;
  switch (provider.ConsumeIntegralInRange(0, 5)) {
    case 0:
    case 1: {
      command.kind = Command::kAttrib;
      words = provider.ConsumeBool() ? "attrib" : "ATTRIB";
      const int flags = provider.ConsumeIntegralInRange(0, 3);
      for (int i = 0; i < flags; ++i) {
        const auto flag = provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kFlags) - 1);
        // From a word that is no flag word on, the words belong to the path.
        if (pathStart.empty() && flag < kFlagWords) {
          words += " " + std::string(kFlags[flag]);
        } else {
          pathStart += std::string(kFlags[flag]) + " ";
        }
      }
      break;
    }
    case 2:
    case 3:
      command.kind = Command::kDeltree;
      words = provider.ConsumeBool() ? "deltree /y" : "DELTREE /Y";
      break;
    case 4:
      command.kind = Command::kCd;
      words = provider.ConsumeBool() ? "cd" : "chdir";
      break;
    default:
      command.kind = Command::kOther;
      words = provider.ConsumeRandomLengthString(8);
      break;
  }
  command.path = pathStart + MakePath(provider);
  command.line = words + " " + command.path;
  if (provider.ConsumeBool()) command.line += " >nul";
  return command;
}

// Whether even a misreading of the line keeps every path it could take inside the tree.
bool Safe(const Command& command, int depth) {
  const std::string& path = command.path;
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  if (path.empty() || (absolute && path.rfind("\\a\\", 0) != 0 && path.rfind("/A/", 0) != 0)) {
    return false;
  }
  if (absolute) depth = 0;
  const std::string rest = command.line.substr(command.line.find(path));
  for (std::size_t i = 0; i + 1 < rest.size(); ++i) {
    if ((rest[i] == ' ' || rest[i] == '\t') && (rest[i + 1] == '/' || rest[i + 1] == '\\')) {
      return false;
    }
  }
  int ups = 0;
  for (std::size_t at = command.line.find(".."); at != std::string::npos;
       at = command.line.find("..", at + 1)) {
    ++ups;
  }
  return depth >= 0 && ups <= depth;
}

std::set<std::string> Named(const fs::path& root, const std::vector<std::string>& paths) {
  std::set<std::string> named;
  for (const std::string& path : paths) {
    named.insert(fs::path(path).lexically_normal().lexically_relative(root).string());
  }
  return named;
}

// Whether the parser must give back `command` as built: the path cannot be read as flag words
// or as a redirection, and holds more than blanks.
bool Unambiguous(const Command& command) {
  const std::string& path = command.path;
  if (path.find_first_not_of(" \t") == std::string::npos || path.find('\t') != std::string::npos) {
    return false;
  }
  if (command.kind == Command::kAttrib && (path[0] == '+' || path[0] == '-')) return false;
  std::string end = path.substr(0, path.find_last_not_of(' ') + 1);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end.size() < 4 || end.compare(end.size() - 4, 4, ">nul") != 0;
}

void CheckParse(const Command& command) {
  using Parsed = DosCommandLine::Command;
  const DosCommandLine parsed = ParseDosCommandLine(command.line);
  if (command.kind == Command::kOther || !Unambiguous(command)) return;
  const Parsed expected = command.kind == Command::kAttrib    ? Parsed::kAttrib
                          : command.kind == Command::kDeltree ? Parsed::kDeltree
                                                              : Parsed::kChangeDirectory;
  PROPERTY(parsed.command == expected && parsed.path == command.path,
           "line " + Escaped(command.line) + " gives command " +
               std::to_string(static_cast<int>(parsed.command)) + " on " + Escaped(parsed.path) +
               " instead of " + Escaped(command.path));
}

void Check(FuzzedDataProvider& provider) {
  Scratch& scratch = Scratch::Get();
  Reset(scratch.root);
  HostFiles files(scratch.root.string());
  HostCommandInterpreter interpreter(files);
  std::string current = files.ChangeDirectory(kGameDir).value_or("");
  PROPERTY(current == (scratch.root / kGameDir).string(), "the game directory is " + current);

  const int count = provider.ConsumeIntegralInRange(1, 3);
  for (int i = 0; i < count; ++i) {
    const Command command = MakeCommand(provider);
    CheckParse(command);
    if (!Safe(command, Depth(scratch.root, current))) break;
    const std::set<std::string> named = Named(scratch.root, files.HostPaths(command.path));
    const std::string target = files.HostPath(command.path);
    const Snapshot old = Take(scratch.root);
    interpreter.Run(command.line);
    const Snapshot now = Take(scratch.root);

    const std::string context = "command " + Escaped(command.line) + " in " + current;
    for (const auto& [path, entry] : old) {
      auto it = now.find(path);
      if (it != now.end() && it->second == entry) continue;
      const bool allowed = named.count(path) != 0 &&
                           (command.kind == Command::kAttrib || command.kind == Command::kDeltree);
      PROPERTY(allowed, context + ": " + path + " changed or went");
      PROPERTY(it != now.end() || !entry.directory, context + ": directory " + path + " went");
    }
    for (const auto& [path, entry] : now) {
      PROPERTY(old.count(path) != 0, context + ": " + path + " appeared");
    }
    const std::string recorded = interpreter.RecordedDirectory().value_or(current);
    if (recorded != current) {
      std::error_code error;
      PROPERTY(command.kind == Command::kCd && !target.empty() &&
                   fs::is_directory(recorded, error) && fs::equivalent(recorded, target, error),
               context + ": moved to " + recorded + " for " + target);
      current = recorded;
    }
  }
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  torvelin::Check(provider);
  return 0;
}
