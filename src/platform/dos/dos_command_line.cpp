#include "platform/dos/dos_command_line.h"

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

/// Drops the one blank that separates a word from what follows; further blanks are part of it.
std::string_view AfterSeparator(std::string_view text) {
  if (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

/// Reads a flag word such as "+h" or "-h-a"; false, and `changes` untouched, when the word is
/// no flag word.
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

}  // namespace

DosCommandLine ParseDosCommandLine(std::string_view line) {
  DosCommandLine parsed;
  // A final redirection to nul (">nul", the one blank before it and any after it) goes; other
  // blanks at the end stay, they belong to the path.
  std::string_view trimmed = TrimmedEnd(line);
  if (trimmed.size() >= 4 && SameWord(trimmed.substr(trimmed.size() - 4), ">nul")) {
    parsed.toNul = true;
    line = trimmed.substr(0, trimmed.size() - 4);
    if (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  }
  std::string_view rest = TrimmedStart(line);
  std::string_view command = NextWord(rest);
  rest = AfterSeparator(rest);

  DosCommandLine::Command kind = DosCommandLine::Command::kNothing;
  if (SameWord(command, "attrib")) {
    for (;;) {
      // A flag word starts right here; after a second blank begins a path that starts with one.
      std::string_view word = rest.substr(0, rest.find_first_of(" \t"));
      if (!ParseFlags(word, parsed.changes)) break;
      rest = AfterSeparator(rest.substr(word.size()));
    }
    kind = DosCommandLine::Command::kAttrib;
  } else if (SameWord(command, "deltree")) {
    // Without /y deltree asks before it removes anything, and there is no one to answer.
    if (SameWord(NextWord(rest), "/y")) kind = DosCommandLine::Command::kDeltree;
    rest = AfterSeparator(rest);
  } else if (SameWord(command, "cd") || SameWord(command, "chdir")) {
    kind = DosCommandLine::Command::kChangeDirectory;
  }
  if (kind == DosCommandLine::Command::kNothing || rest.empty()) {
    parsed.changes = {};
    return parsed;
  }
  parsed.command = kind;
  parsed.path = std::string(rest);
  return parsed;
}

}  // namespace torvelin
