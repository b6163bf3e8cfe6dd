#include "platform/terminal_type_ahead.h"

#include <sys/ioctl.h>

#include <string_view>

#include "platform/cp437.h"

namespace torvelin {
namespace {

/// The room of an empty BIOS type-ahead buffer.
constexpr int kTypeAheadKeys = 15;

/// A carriage return goes in as a line feed: the keystrokes are stored while the terminal is
/// still raw, so the kernel does not turn CR into NL on the way in, and a shell that reads in
/// canonical mode (dash, for one) only ends a line at NL. Readline shells take either.
constexpr char kLineEnd = '\n';

bool HoldsControlCharacter(const std::string& text) {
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

}  // namespace

std::optional<std::string> ShellCdLine(const std::string& directory) {
  if (HoldsControlCharacter(directory)) return std::nullopt;
  std::string line = "cd -- '";
  for (char c : directory) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return line + "'" + kLineEnd;
}

std::optional<std::string> ShellKeystroke(std::uint8_t code) {
  if (code == '\r') return std::string(1, kLineEnd);
  if (code < 0x20 || code == 0x7F) return std::nullopt;
  if (code >= 0x80) return Utf8FromCp437(std::string(1, static_cast<char>(code)));
  const char c = static_cast<char>(code);
  const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     std::string_view(" -_./:@+,").find(c) != std::string_view::npos;
  return plain ? std::string(1, c) : std::string{'\\', c};
}

bool TerminalTypeAhead::Push(char c) const {
  return ::ioctl(fd_, TIOCSTI, &c) == 0;
}

bool TerminalTypeAhead::Store(std::uint8_t code) {
  if (!started_) {
    started_ = true;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0) waiting = 0;
    room_ = kTypeAheadKeys - waiting;
    if (const auto& directory = commands_.RecordedDirectory()) {
      if (std::optional<std::string> line = ShellCdLine(*directory)) {
        // Keys typed ahead and not taken by the program stand first in the queue. A line end
        // keeps them from joining the cd into one broken command, which would leave the game to
        // start in the wrong directory.
        if (waiting > 0) line->insert(line->begin(), kLineEnd);
        for (char c : *line) {
          if (!Push(c)) {
            refused_ = true;
            break;
          }
        }
      }
    }
  }
  // Once the kernel has refused, later keystrokes must not land after a broken beginning.
  if (refused_ || room_ <= 0) return false;
  std::optional<std::string> keystroke = ShellKeystroke(code);
  if (!keystroke) {
    refused_ = true;
    return false;
  }
  for (char c : *keystroke) {
    if (!Push(c)) {
      refused_ = true;
      return false;
    }
  }
  --room_;
  return true;
}

}  // namespace torvelin
