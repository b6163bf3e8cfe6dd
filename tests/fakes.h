#pragma once
// In-memory stand-ins for the host services, shared by the unit tests.

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "control/program.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"

namespace torvelin::testing {

/// Thrown when a test's script of keys runs out; deliberately not a std::exception, so the
/// program's error trap does not swallow it.
struct KeysExhausted {};

class FakeConsole : public Console {
 public:
  void Show(const TextScreen& screen) override {
    ++shows;
    last = screen;
  }
  void Linger(const TextScreen& screen) override {
    Show(screen);
    ++lingers;
  }
  int shows = 0;
  int lingers = 0;
  TextScreen last;
};

class ScriptedKeyboard : public Keyboard {
 public:
  /// Each character of `text` as one plain key (CP437).
  ScriptedKeyboard& Type(const std::string& text) {
    for (char c : text) keys.push_back(std::string(1, c));
    return *this;
  }
  /// A typed line: the characters, then Enter.
  ScriptedKeyboard& Line(const std::string& text) { return Type(text).Press("\r"); }
  ScriptedKeyboard& Press(const std::string& key) {
    keys.push_back(key);
    return *this;
  }
  ScriptedKeyboard& Press(char scanCode, int times) {
    for (int i = 0; i < times; ++i) keys.push_back(keys::Extended(scanCode));
    return *this;
  }
  std::string ReadKey() override {
    if (keys.empty()) throw KeysExhausted{};
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  void WaitForKey() override {
    if (keys.empty()) throw KeysExhausted{};
  }
  std::deque<std::string> keys;
};

/// Files by DOS path, found without regard to case or separator.
class MemoryFiles : public DosFiles {
 public:
  static std::string Key(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return path;
  }
  void Add(const std::string& path, const std::string& content) { files[Key(path)] = content; }
  bool Has(const std::string& path) const { return files.count(Key(path)) != 0; }
  std::string Content(const std::string& path) const {
    auto it = files.find(Key(path));
    return it == files.end() ? std::string() : it->second;
  }
  void Remove(const std::string& path) { files.erase(Key(path)); }

  bool CanOpenForReading(const std::string& path) override {
    probed.push_back(path);
    return Has(path);
  }
  std::string ReadAll(const std::string& path) override { return Stored(path); }
  std::string ReadBytes(const std::string& path, std::uint64_t position,
                        std::size_t count) override {
    largestRead = std::max(largestRead, count);
    const std::string& content = Stored(path);
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) {
      std::uint64_t at = position - 1 + i;
      if (at < content.size()) bytes[i] = content[at];
    }
    return bytes;
  }
  std::vector<std::string> ReadLines(const std::string& path) override {
    return SplitDosLines(Stored(path));
  }
  std::uint64_t Length(const std::string& path) override { return Stored(path).size(); }
  std::string ReadUntrusted(const std::string& path, std::size_t maxBytes) override {
    if (notPlain.count(Key(path)) != 0) {
      throw UntrustedFileRefused(path, UntrustedFileRefused::Why::kNotARegularFile);
    }
    if (othersLinks.count(Key(path)) != 0) throw FileError(path, "Permission denied");
    return DosFiles::ReadUntrusted(path, maxBytes);
  }
  bool OthersMayWrite(const std::string& directory) override {
    static_cast<void>(directory);
    return othersMayWrite;
  }
  /// Marks a file read-only, as "attrib +r" would.
  void MakeReadOnly(const std::string& path) { readOnly.insert(Key(path)); }
  void Replace(const std::string& path, const std::string& content, ReadOnlyFile rule) override {
    if (failReplace) throw FileError(path + ": cannot write");
    if (rule == ReadOnlyFile::kRefused && readOnly.count(Key(path)) != 0) {
      throw FileError(path + ": read-only");
    }
    files[Key(path)] = content;
    readOnly.erase(Key(path));
    replaced.push_back(path);
  }
  void ReplacePart(const std::string& path, std::uint64_t position, const std::string& bytes,
                   ReadOnlyFile rule) override {
    std::string content = Stored(path);
    if (position == 0 || position - 1 + bytes.size() > content.size()) {
      throw FileError(path + ": outside the file");
    }
    content.replace(position - 1, bytes.size(), bytes);
    Replace(path, content, rule);
  }

  void CopyWithPart(const std::string& source, const std::string& path, std::uint64_t position,
                    const std::string& bytes) override {
    std::string content = Stored(source);
    if (position == 0 || position - 1 + bytes.size() > content.size()) {
      throw FileError(path + ": outside the file");
    }
    content.replace(position - 1, bytes.size(), bytes);
    Replace(path, content, ReadOnlyFile::kReplaced);
  }

  /// What a typed directory names as an absolute one, where a test says so; any other stays
  /// as typed.
  std::optional<std::string> AbsoluteDirectory(const std::string& directory) const override {
    auto it = absolute.find(directory);
    return it == absolute.end() ? std::optional<std::string>(directory) : it->second;
  }

  std::map<std::string, std::string> files;
  std::map<std::string, std::optional<std::string>> absolute;
  std::vector<std::string> replaced;
  std::vector<std::string> probed;
  std::set<std::string> readOnly;  // keys of the read-only files
  bool failReplace = false;
  bool othersMayWrite = false;     // what OthersMayWrite says of any directory
  std::set<std::string> notPlain;  // keys of the pipes and devices, which ReadUntrusted refuses
  // Keys of links that others planted in a directory they may write: CanOpenForReading follows
  // them, ReadUntrusted refuses them.
  std::set<std::string> othersLinks;
  /// The largest count asked of ReadBytes.
  std::size_t largestRead = 0;

 private:
  const std::string& Stored(const std::string& path) const {
    auto it = files.find(Key(path));
    if (it == files.end()) throw FileError(path + ": not found");
    return it->second;
  }
};

/// Records the command lines; "deltree /y NAME" also removes NAME from the files.
class RecordingCommands : public CommandInterpreter {
 public:
  explicit RecordingCommands(MemoryFiles& files) : files_(files) {}
  void Run(const std::string& commandLine) override {
    lines.push_back(commandLine);
    const std::string deltree = "deltree /y ";
    if (commandLine.rfind(deltree, 0) == 0) {
      std::string name = commandLine.substr(deltree.size());
      if (auto nul = name.find(" >nul"); nul != std::string::npos) name.resize(nul);
      files_.Remove(name);
    }
  }
  std::vector<std::string> lines;

 private:
  MemoryFiles& files_;
};

class RecordingTypeAhead : public TypeAhead {
 public:
  bool Store(std::uint8_t code) override {
    if (static_cast<int>(stored.size()) >= capacity) return false;
    stored += static_cast<char>(code);
    return true;
  }
  std::vector<std::string> LinesToType(const std::string& keystrokeText) const override {
    return linesToType.value_or(std::vector<std::string>{keystrokeText});
  }
  std::string stored;
  int capacity = 15;
  /// What a host that needs more than the keystroke text asks the user to type.
  std::optional<std::vector<std::string>> linesToType;
};

/// Environment variables and a current directory, as a test sets them.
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

/// Programs installed and links resolved, as a test sets them, for ProgramFinder itself or an
/// interface built on it (Processes, which also starts them).
template <class Finder>
class FakeProgramLookup : public Finder {
 public:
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
  std::map<std::string, std::string> installed;  // name -> path
  std::map<std::string, std::string> links;      // link -> the executable it names
};
using FakePrograms = FakeProgramLookup<ProgramFinder>;

/// A program on fake host services. Its configuration is the shipped one until a test sets
/// GameDir and friends directly.
struct ProgramFixture {
  explicit ProgramFixture(const std::string& commandTail = "")
      : program({console, keyboard, files, commands, typeAhead, environment, programs},
                commandTail) {}
  FakeConsole console;
  ScriptedKeyboard keyboard;
  MemoryFiles files;
  RecordingCommands commands{files};
  RecordingTypeAhead typeAhead;
  FakeEnvironment environment;
  FakePrograms programs;
  Program program;
};

/// A scripted keyboard that notes every question as its answer line begins: the cursor's row and
/// the text in front of the cursor on that row, when it ends with a prompt's ": ". The question
/// waiting when the script runs out is noted too.
class PromptRecordingKeyboard : public ScriptedKeyboard {
 public:
  struct Asked {
    int row;
    std::string prompt;  // CP437
    bool operator==(const Asked&) const = default;
  };
  std::string ReadKey() override {
    if (lineStarts_ && screen != nullptr) {
      int row = screen->CursorRow();
      std::string before = screen->RowText(row).substr(0, screen->CursorColumn() - 1);
      if (before.size() >= 2 && before.compare(before.size() - 2, 2, ": ") == 0) {
        asked.push_back({row, before});
        if (keys.empty() && walkByDefault) WalkOn(before);
      }
    }
    std::string key = ScriptedKeyboard::ReadKey();
    lineStarts_ = key == "\r";
    return key;
  }
  const TextScreen* screen = nullptr;
  std::vector<Asked> asked;
  /// Once the scripted keys have run out at a prompt of the default walk (prompts.h), the line
  /// `linesFor` gives for it (by its UTF-8 prompt) is typed, else its default-walk answer, so a
  /// test names only the answers it cares about. Off unless set.
  bool walkByDefault = false;
  std::map<std::string, std::string> linesFor;

 private:
  void WalkOn(const std::string& prompt) {
    for (const prompts::WalkStep& step : prompts::kDefaultWalk) {
      if (Cp437(step.prompt) != prompt) continue;
      auto given = linesFor.find(step.prompt);
      Line(given != linesFor.end() ? given->second : std::string(step.answer));
      return;
    }
  }

  bool lineStarts_ = true;
};

/// What a PromptRecordingKeyboard notes for `prompt`, given in UTF-8, asked on `row`.
inline PromptRecordingKeyboard::Asked AskedOn(int row, const std::string& prompt) {
  return {row, Cp437(prompt)};
}

/// ProgramFixture with a keyboard that records the questions asked (see PromptRecordingKeyboard).
struct QuestionFixture {
  QuestionFixture()
      : program({console, keyboard, files, commands, typeAhead, environment, programs}, "") {
    keyboard.screen = &program.Screen;
  }
  FakeConsole console;
  PromptRecordingKeyboard keyboard;
  MemoryFiles files;
  RecordingCommands commands{files};
  RecordingTypeAhead typeAhead;
  FakeEnvironment environment;
  FakePrograms programs;
  Program program;
};

/// The bytes of an executable file with `block` placed as the build places it: in the last
/// tenth, followed by a few more bytes.
inline std::string ExecutableImage(std::span<const std::uint8_t> block) {
  std::string image(9000, 'x');
  image.append(reinterpret_cast<const char*>(block.data()), block.size());
  image.append(100, 'y');
  return image;
}

/// `width` bytes at `offset` of the last block in `image` whose marker is `marker` (the block
/// begins 4 bytes before its marker); empty when there is none.
inline std::string BlockField(const std::string& image, const std::string& marker,
                              std::size_t offset, std::size_t width) {
  std::size_t at = image.rfind(marker);
  if (at == std::string::npos || at < 4) return {};
  return image.substr(at - 4 + offset, width);
}

}  // namespace torvelin::testing
