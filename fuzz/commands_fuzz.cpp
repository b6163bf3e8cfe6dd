// DOS path texts and command lines through the program's command interpreter, against a
// scratch directory tree made afresh for every input.
//
// The input builds up to three command lines (attrib with flag words, deltree /y, cd) from path
// components, separators, blanks and raw bytes. Properties: a command changes nothing but the
// entries its path names (as the file services resolve that path text), deltree removes no
// directory, and cd changes nothing on disk and moves only to the directory named.
//
// Safety of the machine: paths are always relative, never begin with a separator after a blank,
// and hold no more ".." than lead back to the scratch root, so even a misparsed command line
// cannot reach beyond the tree.

#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host_commands.h"
#include "platform/host_files.h"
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

struct Scratch {
  Scratch() {
    // Memory-backed where there is such a file system: the tree is remade for every input.
    std::string name = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : fs::temp_directory_path();
    name += "/torvelin-fuzz-commands-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) std::abort();
    root = name;
    home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(Get().root, ignored);
    });
  }
  static Scratch& Get() {
    static Scratch scratch;
    return scratch;
  }
  fs::path root;
  int home;  // the fuzzer's own working directory, where its artifacts go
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

// The depth of the working directory below the scratch root, or -1 outside it.
int Depth(const fs::path& root) {
  const fs::path relative = fs::current_path().lexically_relative(root);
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
const char* const kFlags[] = {"+r", "-r", "+h", "-h", "+s", "-a", "+R-H", "-h-a-s-r", "+x", "r"};

struct Command {
  std::string line;
  std::string path;  // the path text the line gives
  enum Kind { kAttrib, kDeltree, kCd, kOther } kind;
};

std::string MakePath(FuzzedDataProvider& provider) {
  std::string path;
  if (provider.ConsumeIntegralInRange(0, 15) == 0) path = "C:";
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
  switch (provider.ConsumeIntegralInRange(0, 5)) {
    case 0:
    case 1: {
      command.kind = Command::kAttrib;
      words = provider.ConsumeBool() ? "attrib" : "ATTRIB";
      const int flags = provider.ConsumeIntegralInRange(0, 3);
      for (int i = 0; i < flags; ++i) {
        words += " ";
        words += kFlags[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(kFlags) - 1)];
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
  command.path = MakePath(provider);
  command.line = words + " " + command.path;
  if (provider.ConsumeBool()) command.line += " >nul";
  return command;
}

// Whether even a misreading of the line keeps every path it could take inside the tree.
bool Safe(const Command& command, int depth) {
  if (command.path.empty() || command.path[0] == '/' || command.path[0] == '\\') return false;
  const std::string rest = command.line.substr(command.line.find(command.path));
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
    const fs::path absolute = (fs::current_path() / path).lexically_normal();
    named.insert(absolute.lexically_relative(root).string());
  }
  return named;
}

void Check(FuzzedDataProvider& provider) {
  Scratch& scratch = Scratch::Get();
  Reset(scratch.root);
  fs::current_path(scratch.root / kGameDir);
  HostFiles files;
  HostCommandInterpreter interpreter(files);

  std::string failure;
  const int count = provider.ConsumeIntegralInRange(1, 3);
  for (int i = 0; i < count && failure.empty(); ++i) {
    const Command command = MakeCommand(provider);
    if (!Safe(command, Depth(scratch.root))) break;
    const fs::path before = fs::current_path();
    const std::set<std::string> named = Named(scratch.root, files.HostPaths(command.path));
    const std::string target = files.HostPath(command.path);
    const Snapshot old = Take(scratch.root);
    interpreter.Run(command.line);
    const Snapshot now = Take(scratch.root);

    const std::string context = "command " + Escaped(command.line) + " in " + before.string();
    for (const auto& [path, entry] : old) {
      auto it = now.find(path);
      if (it != now.end() && it->second == entry) continue;
      const bool allowed = named.count(path) != 0 &&
                           (command.kind == Command::kAttrib || command.kind == Command::kDeltree);
      if (!allowed) failure = context + ": " + path + " changed or went";
      if (it == now.end() && entry.directory) failure = context + ": directory " + path + " went";
    }
    for (const auto& [path, entry] : now) {
      if (!old.count(path)) failure = context + ": " + path + " appeared";
    }
    if (fs::current_path() != before) {
      std::error_code error;
      const bool toTarget =
          command.kind == Command::kCd && !target.empty() &&
          fs::equivalent(fs::current_path(), (before / target).lexically_normal(), error);
      if (!toTarget) failure = context + ": moved to " + fs::current_path().string();
    }
  }
  // Back where the fuzzer writes its findings before any report.
  if (::fchdir(scratch.home) != 0) std::abort();
  PROPERTY(failure.empty(), failure);
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  torvelin::Check(provider);
  return 0;
}
