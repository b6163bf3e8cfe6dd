#include "platform/host_commands.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace torvelin {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimmedStart(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view TrimmedEnd(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

/// Takes the next blank-delimited word off the front of `text`.
std::string_view NextWord(std::string_view& text) {
  text = TrimmedStart(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

/// The line without a final output redirection to nul (">nul", the one blank before it and any
/// after it), which only silences messages that this interpreter does not show anyway. Other
/// blanks at the end stay: they belong to the path.
std::string_view WithoutRedirection(std::string_view line) {
  std::string_view trimmed = TrimmedEnd(line);
  if (trimmed.size() >= 4 && SameWord(trimmed.substr(trimmed.size() - 4), ">nul")) {
    line = trimmed.substr(0, trimmed.size() - 4);
    if (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  }
  return TrimmedStart(line);
}

/// Drops the one blank that separates a word from what follows; further blanks are part of it.
std::string_view AfterSeparator(std::string_view text) {
  if (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

/// The attribute changes of an attrib command: unset, set (true) or cleared (false).
struct AttributeChanges {
  std::optional<bool> readOnly, hidden, system, archive;
};

/// Reads a flag word such as "+h" or "-h-a"; false when the word is no flag word.
bool ParseFlags(std::string_view word, AttributeChanges& changes) {
  if (word.empty() || word.size() % 2 != 0) return false;
  AttributeChanges parsed = changes;
  for (std::size_t i = 0; i < word.size(); i += 2) {
    if (word[i] != '+' && word[i] != '-') return false;
    bool set = word[i] == '+';
    switch (Lower(word[i + 1])) {
      case 'r':
        parsed.readOnly = set;
        break;
      case 'h':
        parsed.hidden = set;
        break;
      case 's':
        parsed.system = set;
        break;
      case 'a':
        parsed.archive = set;
        break;
      default:
        return false;
    }
  }
  changes = parsed;
  return true;
}

void ApplyFatBit(std::uint32_t& attributes, std::uint32_t bit, std::optional<bool> change) {
  if (change) attributes = *change ? (attributes | bit) : (attributes & ~bit);
}

void ChangeAttributes(const std::string& hostPath, const AttributeChanges& changes) {
  struct stat status;
  if (::stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (changes.readOnly) {
    mode_t mode = status.st_mode & 07777;
    mode_t wanted = *changes.readOnly ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    if (wanted != mode) ::chmod(hostPath.c_str(), wanted);
  }
  if (!changes.hidden && !changes.system && !changes.archive) return;
  // Only FAT keeps these; elsewhere the request fails and the command has no effect.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  std::uint32_t attributes = 0;
  if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0) {
    std::uint32_t wanted = attributes;
    ApplyFatBit(wanted, ATTR_HIDDEN, changes.hidden);
    ApplyFatBit(wanted, ATTR_SYS, changes.system);
    ApplyFatBit(wanted, ATTR_ARCH, changes.archive);
    if (wanted != attributes) ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &wanted);
  }
  ::close(fd);
}

}  // namespace

void HostCommandInterpreter::Run(const std::string& commandLine) {
  try {
    std::string_view rest = WithoutRedirection(commandLine);
    std::string_view command = NextWord(rest);
    rest = AfterSeparator(rest);
    if (SameWord(command, "attrib")) {
      Attrib(rest);
    } else if (SameWord(command, "deltree")) {
      Deltree(rest);
    } else if (SameWord(command, "cd") || SameWord(command, "chdir")) {
      ChangeDirectory(rest);
    }
  } catch (...) {
    // As on DOS, the outcome of a command is never looked at.
  }
}

void HostCommandInterpreter::Attrib(std::string_view arguments) {
  AttributeChanges changes;
  for (;;) {
    // A flag word starts right here; after a second blank begins a path that starts with one.
    std::string_view word = arguments.substr(0, arguments.find_first_of(" \t"));
    if (!ParseFlags(word, changes)) break;
    arguments = AfterSeparator(arguments.substr(word.size()));
  }
  // The path is the rest, taken whole: it may hold blanks, at its ends too, and any other
  // character.
  if (arguments.empty()) return;
  for (const auto& path : files_.HostPaths(std::string(arguments))) ChangeAttributes(path, changes);
}

void HostCommandInterpreter::Deltree(std::string_view arguments) {
  // Without /y deltree asks before it removes anything, and there is no one to answer.
  if (!SameWord(NextWord(arguments), "/y")) return;
  arguments = AfterSeparator(arguments);
  if (arguments.empty()) return;
  for (const auto& path : files_.HostPaths(std::string(arguments))) {
    struct stat status;
    // Removing a file needs no write permission on the file itself, so read-only files go too.
    if (::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) ::unlink(path.c_str());
  }
}

void HostCommandInterpreter::ChangeDirectory(std::string_view arguments) {
  if (arguments.empty()) return;
  std::string host = files_.HostPath(std::string(arguments));
  if (host.empty() || ::chdir(host.c_str()) != 0) return;
  if (char* current = ::getcwd(nullptr, 0)) {
    recordedDirectory_ = current;
    std::free(current);
  }
}

}  // namespace torvelin
