#pragma once
// In-memory stand-ins for the host services of the game start, shared by its unit tests.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fakes.h"
#include "gamestart/game_start.h"
#include "platform/native/native_files.h"
#include "platform/process/display_probe.h"
#include "platform/process/environment.h"
#include "platform/process/machine_addresses.h"
#include "platform/process/partner_probe.h"
#include "platform/process/processes.h"
#include "platform/process/question_input.h"
#include "platform/process/sandbox.h"
#include "platform/process/scratch_files.h"

namespace torvelin::testing {

/// A 32-bit number as a WAD file holds it (little-endian).
inline std::string Le32(std::uint32_t value) {
  std::string bytes;
  // The lowest byte comes first: Le32(16) gives 0x10 and three zero bytes. That 16 is where the
  // directory of kSmallIwad starts, after 12 bytes of header and 4 of data, so a longer lump has
  // to move it.
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

/// A real IWAD in small: one lump of four bytes, then the directory.
inline const std::string kSmallIwad =
    "IWAD" + Le32(1) + Le32(16) + "DATA" + Le32(12) + Le32(4) + std::string("MAP01\0\0\0", 8);
/// The demo installation's placeholder DOOM2.WAD: the magic, no lumps.
inline const std::string kPlaceholderWad("IWAD\0\0\0\0\x0c\0\0\0", 12);

/// Private directories, links and files kept in memory by path.
class MemoryScratch : public ScratchFiles {
 public:
  std::string MakePrivateDirectory() override {
    std::string path = "/tmp/torvelin-start-" + std::to_string(++made);
    directories.insert(path);
    return path;
  }
  void Link(const std::string& target, const std::string& link) override {
    if (!InDirectory(link)) throw FileError(link + ": no such directory");
    links[link] = target;
  }
  void Write(const std::string& path, const std::string& content) override {
    if (!InDirectory(path) || files.count(path) != 0) throw FileError(path + ": cannot create");
    files[path] = content;
  }
  std::vector<std::string> List(const std::string& directory) override {
    std::vector<std::string> names;
    for (const auto& [path, content] : files) {
      if (path.rfind(directory + "/", 0) == 0 &&
          path.find('/', directory.size() + 1) == path.npos) {
        names.push_back(path.substr(directory.size() + 1));
      }
    }
    return names;
  }
  std::optional<std::string> Read(const std::string& path, std::size_t maxBytes) override {
    auto it = files.find(path);
    if (it == files.end() || it->second.size() > maxBytes) return std::nullopt;
    return it->second;
  }
  void RemoveTree(const std::string& directory) override {
    directories.erase(directory);
    auto below = [&](const std::string& path) { return path.rfind(directory + "/", 0) == 0; };
    std::erase_if(files, [&](const auto& entry) { return below(entry.first); });
    std::erase_if(links, [&](const auto& entry) { return below(entry.first); });
    removed.push_back(directory);
  }
  /// Nothing made is left.
  bool Empty() const { return directories.empty() && files.empty() && links.empty(); }

  int made = 0;
  std::set<std::string> directories;
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> links;  // link -> target
  std::vector<std::string> removed;

 private:
  // Only the direct parent counts, and it must have come from MakePrivateDirectory. A path one
  // level deeper, such as /tmp/torvelin-start-1/a/b, is refused, as is a path without a slash.
  bool InDirectory(const std::string& path) const {
    std::size_t slash = path.rfind('/');
    return slash != std::string::npos && directories.count(path.substr(0, slash)) != 0;
  }
};

/// Programs found by name; each run is recorded with the scratch files as they were then.
class RecordingProcesses : public FakeProgramLookup<Processes> {
 public:
  struct Started {
    std::vector<std::string> argv;
    RunOptions options;
    std::map<std::string, std::string> scratchFiles;
    std::map<std::string, std::string> scratchLinks;
  };
  explicit RecordingProcesses(const MemoryScratch& scratch) : scratch_(scratch) {}
  using Processes::Run;
  int Run(const std::vector<std::string>& argv, const RunOptions& options) override {
    started.push_back({argv, options, scratch_.files, scratch_.links});
    if (failRun) throw ProcessError(argv[0] + ": cannot start");
    if (whileRunning) whileRunning(argv);
    return status;
  }

  std::vector<Started> started;
  int status = 0;
  bool failRun = false;
  /// What the program does while it runs (writes into its private directory, say).
  std::function<void(const std::vector<std::string>& argv)> whileRunning;

 private:
  const MemoryScratch& scratch_;
};

class ScriptedAnswers : public QuestionInput {
 public:
  void DiscardTypedAhead() override {
    // Nothing is dropped from `lines`; the read position is noted instead. It counts characters,
    // so 0 means that the discard came before any answer was read, and -1 that there was no
    // discard.
    ++discards;
    linesReadBeforeDiscard = lines.tellg();
  }
  std::istream& Lines() override { return lines; }
  std::istringstream lines;
  int discards = 0;
  std::streampos linesReadBeforeDiscard = -1;
};

/// A display probe that answers as told and records what it was asked.
class FakeDisplayProbe : public DisplayProbe {
 public:
  struct Asked {
    std::vector<DisplaySocket> sockets;
    std::chrono::milliseconds limit;
  };
  bool Answers(const std::vector<DisplaySocket>& sockets,
               std::chrono::milliseconds limit) override {
    asked.push_back({sockets, limit});
    return answers;
  }
  bool answers = true;
  std::vector<Asked> asked;
};

/// A partner probe that answers as told, in turn, and records what it was asked.
class FakePartnerProbe : public PartnerProbe {
 public:
  struct Asked {
    PartnerCall call;
    std::chrono::milliseconds limit;
  };
  bool Answers(const PartnerCall& call, std::chrono::milliseconds limit) override {
    asked.push_back({call, limit});
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  }
  std::vector<bool> answers;  // the next answers; when none is left, the partner answers
  std::vector<Asked> asked;
};

class FakeMachineAddresses : public MachineAddresses {
 public:
  std::vector<InterfaceAddress> Addresses() override { return addresses; }
  std::vector<InterfaceAddress> addresses;
};

/// A host file tree in memory by absolute path: directories, files and symbolic links. What is
/// made is recorded; nothing made replaces an entry.
class MemoryNativeFiles : public NativeFiles {
 public:
  struct Entry {
    enum class Type { kDirectory, kFile, kLink } type;
    std::string data;  // a file's content, a link's target
    bool operator==(const Entry&) const = default;
  };
  // The root has to exist from the start, because making /x checks that its parent, "/", is a
  // directory.
  MemoryNativeFiles() { entries["/"] = {Entry::Type::kDirectory, ""}; }

  /// Adds a directory and every directory above it.
  void AddDirectory(const std::string& path) {
    // The search starts behind the leading slash: /a/b/c adds /a and /a/b here, and the path
    // itself after the loop. Entries already present above the path are left alone, but whatever
    // stood at the path itself becomes a directory.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      entries.try_emplace(path.substr(0, slash), Entry{Entry::Type::kDirectory, ""});
    }
    entries[path] = {Entry::Type::kDirectory, ""};
  }
  void AddFile(const std::string& path, const std::string& content) {
    AddDirectory(Parent(path));
    entries[path] = {Entry::Type::kFile, content};
  }
  void AddLink(const std::string& path, const std::string& target) {
    AddDirectory(Parent(path));
    entries[path] = {Entry::Type::kLink, target};
  }

  Kind KindOf(const std::string& path) override {
    const Entry* entry = Followed(path);
    if (entry == nullptr) return Kind::kMissing;
    return entry->type == Entry::Type::kDirectory ? Kind::kDirectory : Kind::kOther;
  }
  std::vector<std::string> Names(const std::string& directory) override {
    if (unreadable.count(directory) != 0) throw FileError(directory + ": permission denied");
    if (KindOf(directory) != Kind::kDirectory) throw FileError(directory + ": no directory");
    std::vector<std::string> names;
    const std::string prefix = directory == "/" ? "/" : directory + "/";
    for (const auto& [path, entry] : entries) {
      if (path.size() > prefix.size() && path.rfind(prefix, 0) == 0 &&
          path.find('/', prefix.size()) == std::string::npos) {
        names.push_back(path.substr(prefix.size()));
      }
    }
    std::reverse(names.begin(), names.end());  // a host lists in no particular order
    return names;
  }
  void MakeDirectory(const std::string& path) override {
    if (entries.count(path) != 0 || KindOf(Parent(path)) != Kind::kDirectory) {
      throw FileError(path + ": cannot make");
    }
    entries[path] = {Entry::Type::kDirectory, ""};
    made.push_back(path);
  }
  std::unique_ptr<NativeDirectory> OpenDirectory(const std::string& path, bool make) override {
    if (make) MakeDirectory(path);
    if (KindOf(path) != Kind::kDirectory) throw FileError(path + ": no directory");
    opened.push_back(path);
    return std::make_unique<Directory>(*this, path);
  }
  bool Create(const std::string& path, const std::string& content) {
    return Make(path, {Entry::Type::kFile, content});
  }
  bool Link(const std::string& target, const std::string& link) {
    return Make(link, {Entry::Type::kLink, target});
  }
  std::optional<std::uint64_t> Length(const std::string& path) override {
    const Entry* entry = Followed(path);
    if (entry == nullptr || entry->type != Entry::Type::kFile) return std::nullopt;
    return entry->data.size();
  }
  std::string ReadBytes(const std::string& path, std::uint64_t position,
                        std::size_t count) override {
    const Entry* entry = Followed(path);
    if (entry == nullptr || entry->type != Entry::Type::kFile) throw FileError(path + ": no file");
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
      if (position - 1 + i < entry->data.size()) bytes[i] = entry->data[position - 1 + i];
    }
    return bytes;
  }

  std::map<std::string, Entry> entries;
  std::vector<std::string> made;     // paths, in the order they were made
  std::set<std::string> unreadable;  // directories whose names cannot be listed
  std::set<std::string> failCreate;  // paths whose creation fails
  std::vector<std::string> opened;   // the directories opened, in order

 private:
  /// Makes its entries by path below the directory it was opened for.
  class Directory : public NativeDirectory {
   public:
    Directory(MemoryNativeFiles& files, std::string path) : files_(files), path_(std::move(path)) {}
    bool Create(const std::string& name, const std::string& content) override {
      return files_.Create(Child(name), content);
    }
    bool Link(const std::string& target, const std::string& name) override {
      return files_.Link(target, Child(name));
    }

   private:
    std::string Child(const std::string& name) const {
      return (path_ == "/" ? "" : path_) + "/" + name;
    }
    MemoryNativeFiles& files_;
    std::string path_;
  };

  static std::string Parent(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  const Entry* Followed(const std::string& path) const {
    std::string at = path;
    // Eight lookups allow a chain of seven links before the real entry; a loop runs out and counts
    // as missing. Targets are used as map keys, so they must be absolute paths.
    for (int hops = 0; hops < 8; ++hops) {
      auto it = entries.find(at);
      if (it == entries.end()) return nullptr;
      if (it->second.type != Entry::Type::kLink) return &it->second;
      at = it->second.data;
    }
    return nullptr;
  }
  bool Make(const std::string& path, const Entry& entry) {
    // The forced failure comes first, so a path in failCreate throws even when it is already
    // taken.
    if (failCreate.count(path) != 0) throw FileError(path + ": permission denied");
    if (KindOf(Parent(path)) != Kind::kDirectory) throw FileError(path + ": no such directory");
    if (entries.count(path) != 0) return false;
    entries[path] = entry;
    made.push_back(path);
    return true;
  }
};

/// A sandbox that the kernel offers, or not, as told.
class FakeSandbox : public Sandbox {
 public:
  bool Available() override { return available; }
  bool available = true;
};

/// The game start on fake host services.
struct GameStartFixture {
  GameStartFixture() : processes(scratch) {}
  int Run(const std::vector<std::string>& argv) {
    gamestart::GameStart start({files, environment, processes, scratch, answers, questions,
                                messages, display, nativeFiles, partners, addresses, sandbox});
    return start.Run(argv);
  }
  MemoryFiles files;
  FakeEnvironment environment;
  MemoryScratch scratch;
  RecordingProcesses processes;
  ScriptedAnswers answers;
  std::ostringstream questions;
  std::ostringstream messages;
  FakeDisplayProbe display;
  MemoryNativeFiles nativeFiles;
  FakePartnerProbe partners;
  FakeMachineAddresses addresses;
  FakeSandbox sandbox;
};

}  // namespace torvelin::testing
