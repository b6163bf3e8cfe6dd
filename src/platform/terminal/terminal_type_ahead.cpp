#include "platform/terminal/terminal_type_ahead.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/process/shell_typing.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

/// The room of an empty BIOS type-ahead buffer.
constexpr int kTypeAheadKeys = 15;

std::string LinkTarget(const std::string& link) {
  std::error_code error;
  return std::filesystem::read_symlink(link, error).string();
}

/// Everything waiting in the input queue of `fd`, read without blocking.
std::string ReadWaiting(int fd) {
  std::string waiting;
  char buffer[256];
  for (;;) {
    pollfd in{fd, POLLIN, 0};
    if (::poll(&in, 1, 0) <= 0 || (in.revents & POLLIN) == 0) return waiting;
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) return waiting;
    waiting.append(buffer, static_cast<std::size_t>(got));
  }
}

/// The hand-over file opened for writing, when it is one the shell function made for this user
/// alone: a regular file, not a link, owned by us and closed to everyone else. Anything else
/// could be a file someone else wants this program to fill; -1 then. The open does not wait: a
/// FIFO without a reader would hold the program with the terminal raw; the checks are made on
/// what was opened.
int OpenHandover(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & 077) != 0 || status.st_nlink != 1) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

ShellSide ShellSide::OfThisProcess() {
  ShellSide side;
  side.ownProgram = LinkTarget("/proc/self/exe");
  if (const char* handover = std::getenv("TORVELIN_HANDOVER"); handover && *handover) {
    side.handoverFile = handover;
  }
  const std::string parent = LinkTarget("/proc/" + std::to_string(::getppid()) + "/exe");
  side.canonicalModeShell =
      ReadsLinesInCanonicalMode(std::filesystem::path(parent).filename().string());
  return side;
}

TerminalTypeAhead::~TerminalTypeAhead() {
  if (handoverFd_ >= 0) ::close(handoverFd_);
}

void TerminalTypeAhead::Start() {
  started_ = true;
  const std::string waiting = ReadWaiting(fd_);
  room_ = kTypeAheadKeys - KeysIn(waiting);
  if (shell_.handoverFile) handoverFd_ = OpenHandover(*shell_.handoverFile);
  if (handoverFd_ < 0) {
    // One byte tells whether the kernel stores keystrokes at all; the flush below takes it out
    // again. The terminal is raw, so nothing echoes it.
    const char probe = ' ';
    refused_ = ::ioctl(fd_, TIOCSTI, &probe) != 0;
  }
  // Keys that arrived while the waiting ones were read go as well.
  ::tcflush(fd_, TCIFLUSH);
}

bool TerminalTypeAhead::Store(std::uint8_t code) {
  if (!started_) Start();
  if (refused_ || full_) return false;
  // Once one keystroke is left out, later ones must not land after a broken beginning.
  if (room_ <= 0 || !ShellKeystroke(code)) {
    full_ = true;
    return false;
  }
  stored_ += static_cast<char>(code);
  --room_;
  return true;
}

std::vector<std::string> TerminalTypeAhead::LinesToType(const std::string& keystrokeText) const {
  if (!refused_) return {keystrokeText};
  std::vector<std::string> lines;
  if (const auto& directory = commands_.RecordedDirectory()) {
    if (std::optional<std::string> cd = ShellCdLine(*directory)) {
      cd->pop_back();  // the line end
      lines.push_back(Cp437(*cd));
    } else {
      // Typed to a shell, the directory's control character would act; the user is told why
      // the cd is missing instead.
      lines.push_back(Cp437("(Kein cd: Der Verzeichnisname enthält ein Steuerzeichen.)"));
    }
  }
  const std::string command = ShellTyped(keystrokeText, OwnCommand());
  for (std::string_view rest = command; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    const std::string_view typed = rest.substr(0, end);
    if (!typed.empty()) lines.push_back(Cp437(typed));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return lines;
}

std::string TerminalTypeAhead::OwnCommand() const {
  if (shell_.ownProgram.empty()) return "";
  const std::filesystem::path program(shell_.ownProgram);
  const std::optional<std::string>& directory = commands_.RecordedDirectory();
  std::error_code error;
  if (directory && std::filesystem::equivalent(program.parent_path(), *directory, error)) {
    return "./" + program.filename().string();
  }
  return shell_.ownProgram;
}

void TerminalTypeAhead::Deliver() {
  if (!started_) return;
  const std::optional<std::string>& directory = commands_.RecordedDirectory();
  if (handoverFd_ >= 0) {
    const std::string records = HandoverRecords(directory, stored_, shell_.ownProgram);
    if (::ftruncate(handoverFd_, 0) == 0) WriteAll(handoverFd_, records);
    ::close(handoverFd_);
    handoverFd_ = -1;
    return;
  }
  if (refused_) return;
  std::string bytes;
  if (directory) bytes = ShellCdLine(*directory).value_or("");
  TypeIntoQueue(bytes + ShellTyped(stored_, OwnCommand()));
}

void TerminalTypeAhead::TypeIntoQueue(const std::string& bytes) const {
  // The keys counted at the start are gone; those typed since were meant for the program too.
  ::tcflush(fd_, TCIFLUSH);
  // The kernel echoes what is stored when ECHO is on at that moment. A shell with a line editor
  // shows the line itself, so it is stored unechoed there; a shell reading in canonical mode
  // (dash) shows nothing of its own, so there the echo is all the user sees of the command.
  termios modes{};
  const bool hideEcho =
      !shell_.canonicalModeShell && ::tcgetattr(fd_, &modes) == 0 && (modes.c_lflag & ECHO) != 0;
  if (hideEcho) {
    termios quiet = modes;
    quiet.c_lflag &= ~tcflag_t{ECHO};
    ::tcsetattr(fd_, TCSANOW, &quiet);
  }
  for (char c : bytes) {
    if (::ioctl(fd_, TIOCSTI, &c) != 0) break;
  }
  if (hideEcho) ::tcsetattr(fd_, TCSANOW, &modes);
}

}  // namespace torvelin
