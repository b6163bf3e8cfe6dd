#pragma once
// In-memory stand-ins for the host services of the game start, shared by its unit tests.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fakes.h"
#include "gamestart/game_start.h"
#include "platform/display_probe.h"
#include "platform/environment.h"
#include "platform/processes.h"
#include "platform/question_input.h"
#include "platform/scratch_files.h"

namespace torvelin::testing {

class FakeEnvironment : public Environment {
 public:
  std::optional<std::string> Variable(const std::string& name) override {
    auto it = variables.find(name);
    if (it == variables.end()) return std::nullopt;
    return it->second;
  }
  std::string CurrentDirectory() override { return currentDirectory; }

  std::map<std::string, std::string> variables;
  std::string currentDirectory = "/home/spieler/doom2";
};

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
  bool InDirectory(const std::string& path) const {
    std::size_t slash = path.rfind('/');
    return slash != std::string::npos && directories.count(path.substr(0, slash)) != 0;
  }
};

/// Programs found by name; each run is recorded with the scratch files as they were then.
class RecordingProcesses : public Processes {
 public:
  struct Started {
    std::vector<std::string> argv;
    std::map<std::string, std::string> scratchFiles;
    std::map<std::string, std::string> scratchLinks;
  };
  explicit RecordingProcesses(const MemoryScratch& scratch) : scratch_(scratch) {}
  std::optional<std::string> Find(const std::string& name) override {
    auto it = installed.find(name);
    if (it == installed.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> Resolve(const std::string& link) override {
    auto it = links.find(link);
    if (it == links.end()) return std::nullopt;
    return it->second;
  }
  int Run(const std::vector<std::string>& argv) override {
    started.push_back({argv, scratch_.files, scratch_.links});
    if (failRun) throw ProcessError(argv[0] + ": cannot start");
    return status;
  }

  std::map<std::string, std::string> installed;  // name -> path
  std::map<std::string, std::string> links;      // link -> the executable it names
  std::vector<Started> started;
  int status = 0;
  bool failRun = false;

 private:
  const MemoryScratch& scratch_;
};

class ScriptedAnswers : public QuestionInput {
 public:
  void DiscardTypedAhead() override {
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

/// The game start on fake host services.
struct GameStartFixture {
  GameStartFixture() : processes(scratch) {}
  int Run(const std::vector<std::string>& argv) {
    gamestart::GameStart start(
        {files, environment, processes, scratch, answers, questions, messages, display});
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
};

}  // namespace torvelin::testing
