#include "platform/process/host_display_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace torvelin {
namespace {

using Clock = std::chrono::steady_clock;

/// Connections under way, each closed at the end.
class Attempts {
 public:
  Attempts() = default;
  ~Attempts() {
    for (const pollfd& entry : pending_) ::close(entry.fd);
  }
  Attempts(const Attempts&) = delete;
  Attempts& operator=(const Attempts&) = delete;

  /// Starts a connection to `address`; true when it is made at once.
  bool Start(int family, const sockaddr* address, socklen_t length) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, address, length) == 0) {
      ::close(fd);
      return true;
    }
    if (errno == EINPROGRESS) {
      pending_.push_back({fd, POLLOUT, 0});
      return false;
    }
    // A local server whose queue of waiting connections is full is there all the same.
    const bool queueFull = errno == EAGAIN && family == AF_UNIX;
    ::close(fd);
    return queueFull;
  }

  /// Waits until one of the connections under way is made, or until `deadline`.
  bool AnyMadeBy(Clock::time_point deadline) {
    while (!pending_.empty()) {
      // Rounded up, so that the wait never ends before the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      const int ready = ::poll(pending_.data(), pending_.size(), static_cast<int>(left.count()));
      if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
      if (ready < 0) return false;
      for (std::size_t i = 0; i < pending_.size();) {
        if (pending_[i].revents == 0) {
          ++i;
          continue;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(pending_[i].fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
            error == 0) {
          return true;
        }
        ::close(pending_[i].fd);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    return false;
  }

 private:
  std::vector<pollfd> pending_;
};

bool StartLocal(Attempts& attempts, const DisplaySocket& socket) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name begins with a zero byte and is not terminated; a path is.
  const bool abstract = socket.kind == DisplaySocket::Kind::kAbstract;
  const std::size_t offset = abstract ? 1 : 0;
  if (offset + socket.address.size() + (abstract ? 0 : 1) > sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, socket.address.data(), socket.address.size());
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                             socket.address.size() + (abstract ? 0 : 1));
  return attempts.Start(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), length);
}

bool StartTcp(Attempts& attempts, const DisplaySocket& socket) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(socket.address.c_str(), std::to_string(socket.port).c_str(), &hints, &found) !=
      0) {
    return false;
  }
  bool made = false;
  for (const addrinfo* entry = found; entry != nullptr && !made; entry = entry->ai_next) {
    made = attempts.Start(entry->ai_family, entry->ai_addr, entry->ai_addrlen);
  }
  ::freeaddrinfo(found);
  return made;
}

}  // namespace

bool HostDisplayProbe::Answers(const std::vector<DisplaySocket>& sockets,
                               std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  Attempts attempts;
  for (const DisplaySocket& socket : sockets) {
    const bool made = socket.kind == DisplaySocket::Kind::kTcp ? StartTcp(attempts, socket)
                                                               : StartLocal(attempts, socket);
    if (made) return true;
  }
  return attempts.AnyMadeBy(deadline);
}

}  // namespace torvelin
