/*
 * Turns directories, words and DOS keystrokes into text that a shell reads back as plain words.
 * There are two routes: typed text, where quotes or backslashes take the meaning from special
 * characters and a CR becomes a line feed, and hand-over records, where octal escapes keep each
 * record on one line. Both convert CP437 keys to UTF-8, and both put the program's own path in
 * place of its name when the keys begin with that name as a whole word. No state is kept between
 * calls.
 */
#include "platform/process/shell_typing.h"

#include <array>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/terminal/key_decoder.h"

namespace torvelin {
namespace {

constexpr char kLineEnd = '\n';
constexpr std::string_view kProgramName = "torvelin";

/// Shells that read a command line through the terminal's canonical mode. Line-editing shells
/// (bash, zsh, fish, mksh, busybox ash) draw what they read themselves.
constexpr std::array<std::string_view, 2> kCanonicalModeShells = {"dash", "posh"};

// Works on bytes: C2 85 counts as a control character and C3 9C does not. A C2 at the very end is
// passed over, as there is no second byte to judge.
bool HoldsControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080 to U+009F, the C1 controls, in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size()) {
      auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Whether `keys` begin with the program's own name as their first word (DOS names ignore case).
bool StartsWithProgramName(std::string_view keys) {
  // The name alone, with nothing after it, is an unfinished word; this check also keeps the index
  // of next in range.
  if (keys.size() <= kProgramName.size()) return false;
  for (std::size_t i = 0; i < kProgramName.size(); ++i) {
    if (AsciiLower(keys[i]) != kProgramName[i]) return false;
  }
  const char next = keys[kProgramName.size()];
  return next == ' ' || next == '\r';
}

std::string Record(std::string_view bytes) {
  std::string record;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '.' || c == '_' || c == '-';
    if (plain) {
      record += c;
    } else {
      // The digits hold 2, 3 and 3 bits of the byte: a single quote, 0x27 = 39, has the digits 0,
      // 4 and 7 and gives \0047.
      record += {'\\', '0', static_cast<char>('0' + (byte >> 6)),
                 static_cast<char>('0' + ((byte >> 3) & 7)), static_cast<char>('0' + (byte & 7))};
    }
  }
  return record + '\n';
}

}  // namespace

std::optional<std::string> ShellQuoted(std::string_view word) {
  if (HoldsControlCharacter(word)) return std::nullopt;
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'' || c == '\\') {
      // Closes the quotes, adds the escaped character and opens them again.
      quoted += {'\'', '\\', c, '\''};
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::optional<std::string> ShellWord(std::string_view word) {
  // An empty word has to be quoted, or it would vanish from the command line.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "abcdefghijklmnopqrstuvwxyz"
                                          "0123456789-_./:@+,") == std::string_view::npos;
  return plain ? std::optional<std::string>(word) : ShellQuoted(word);
}

std::optional<std::string> ShellCdLine(std::string_view directory) {
  std::optional<std::string> quoted = ShellQuoted(directory);
  if (!quoted) return std::nullopt;
  // The -- keeps a directory that starts with a dash from being read as an option.
  return "cd -- " + *quoted + kLineEnd;
}

std::optional<std::string> ShellKeystroke(std::uint8_t code) {
  // Tested before the control characters, among which CR would be dropped.
  if (code == '\r') return std::string(1, kLineEnd);
  if (code < 0x20 || code == 0x7F) return std::nullopt;
  if (code >= 0x80) return Utf8FromCp437(std::string(1, static_cast<char>(code)));
  const char c = static_cast<char>(code);
  const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     std::string_view(" -_./:@+,").find(c) != std::string_view::npos;
  return plain ? std::string(1, c) : std::string{'\\', c};
}

std::string ShellTyped(std::string_view keys, const std::string& ownCommand) {
  std::string typed;
  if (StartsWithProgramName(keys) && !ownCommand.empty()) {
    if (std::optional<std::string> program = ShellWord(ownCommand)) {
      typed = *program;
      // The blank or CR after the name stays in keys and is typed by the loop below.
      keys.remove_prefix(kProgramName.size());
    }
  }
  for (char key : keys) typed += ShellKeystroke(static_cast<std::uint8_t>(key)).value_or("");
  return typed;
}

std::string HandoverRecords(const std::optional<std::string>& directory, std::string_view keys,
                            const std::string& ownProgram) {
  std::string records = Record(directory.value_or(""));
  // Only the first line counts: in "DOOM2 @SET\r\r" the second CR has no effect.
  const std::size_t lineEnd = keys.find('\r');
  std::vector<std::string> words;
  if (lineEnd != std::string_view::npos) {
    std::string_view line = keys.substr(0, lineEnd);
    while (!line.empty()) {
      const std::size_t blank = line.find(' ');
      // A blank at position 0 comes from a leading or doubled blank and adds no word. Where no
      // blank is left, npos makes substr take the rest of the line.
      if (blank != 0) words.push_back(Utf8FromCp437(line.substr(0, blank)));
      line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
    }
  }
  if (words.empty()) return records + Record("");
  const bool restart = StartsWithProgramName(keys) && !ownProgram.empty();
  if (restart) words.front() = ownProgram;
  records += Record(restart ? "restart" : "run");
  for (const std::string& word : words) records += Record(word);
  return records;
}

int KeysIn(std::string_view bytes) {
  KeyDecoder decoder;
  return static_cast<int>(decoder.Feed(bytes).size() + decoder.Timeout().size());
}

bool ReadsLinesInCanonicalMode(std::string_view name) {
  for (std::string_view shell : kCanonicalModeShells) {
    if (name == shell) return true;
  }
  return false;
}

}  // namespace torvelin
