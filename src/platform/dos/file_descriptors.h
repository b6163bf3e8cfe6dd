#pragma once
/// What the host's file services share below their interfaces: an owned descriptor, the error
/// thrown for a failed call, and the loops around write and pread that a signal or a short
/// transfer may interrupt.

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"
#include "platform/error_reason.h"

namespace torvelin::file_descriptors {

/// Owns a file descriptor.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  /// Closes now and reports the result (a delayed write error shows here).
  int Close() {
    int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

/// `shown`: the file as the message names it (UTF-8).
[[noreturn]] inline void ThrowFileError(std::string shown, int error) {
  // The message reaches the terminal: a control character in the path (an escape sequence,
  // say) is shown as "?" instead of acting on it.
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  throw FileError(shown, ErrorReason(error));
}

inline bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

/// Fills `bytes` from 1-based `position`; what lies beyond the end stays as it is (zero). Gives
/// the errno of a failed read, or 0.
inline int ReadAt(int fd, std::uint64_t position, std::string& bytes) {
  std::size_t done = 0;
  const std::size_t count = bytes.size();
  while (done < count && position - 1 <= static_cast<std::uint64_t>(LLONG_MAX) - done) {
    ssize_t got =
        ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(position - 1 + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;  // the end
    done += static_cast<std::size_t>(got);
  }
  return 0;
}

}  // namespace torvelin::file_descriptors
