#include "platform/terminal_type_ahead.h"

#include <sys/ioctl.h>

namespace torvelin {
namespace {

/// The room of an empty BIOS type-ahead buffer.
constexpr int kTypeAheadKeys = 15;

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
  return line + "'\r";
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
  if (!Push(static_cast<char>(code))) {
    refused_ = true;
    return false;
  }
  --room_;
  return true;
}

}  // namespace torvelin
