/*
 * Finds out whether a partner answers within a limit, by TCP or UDP. For TCP a connection made
 * through HostDisplayProbe is enough; for UDP the request is sent to every resolved address,
 * repeated while nothing comes, until a datagram passes the call's own isAnswer check. After a
 * positive result the caller is held for the call's settle time.
 */
#include "platform/process/host_partner_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/host_display_probe.h"

namespace torvelin {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kResendInterval = std::chrono::milliseconds(500);

/// Datagram sockets, one for each address family asked, closed at the end.
class DatagramSockets {
 public:
  DatagramSockets() = default;
  ~DatagramSockets() {
    for (const pollfd& entry : sockets_) ::close(entry.fd);
  }
  // A copy would close the same descriptors a second time.
  DatagramSockets(const DatagramSockets&) = delete;
  DatagramSockets& operator=(const DatagramSockets&) = delete;

  // Returns the family's socket, opening it on first use, or -1 when that fails; a failed family
  // is not recorded, so the next send tries it again.
  int For(int family) {
    for (std::size_t i = 0; i < families_.size(); ++i) {
      if (families_[i] == family) return sockets_[i].fd;
    }
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    families_.push_back(family);
    sockets_.push_back({fd, POLLIN, 0});
    return fd;
  }
  std::vector<pollfd>& Polled() { return sockets_; }

 private:
  // Runs parallel to sockets_: the same index means the same socket, so both must grow together.
  std::vector<int> families_;
  std::vector<pollfd> sockets_;
};

bool AnswersUdp(const PartnerCall& call, std::chrono::milliseconds limit) {
  // Taken before the lookup, so time spent resolving the host shortens the wait for an answer.
  const Clock::time_point deadline = Clock::now() + limit;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(call.host.c_str(), std::to_string(call.port).c_str(), &hints, &found) != 0) {
    return false;
  }
  DatagramSockets sockets;
  auto sendAll = [&] {
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
      const int fd = sockets.For(entry->ai_family);
      if (fd >= 0) {
        ::sendto(fd, call.request.data(), call.request.size(), MSG_NOSIGNAL, entry->ai_addr,
                 entry->ai_addrlen);
      }
    }
  };
  // Not connected: a waiting side bound to every address may answer from another one than the
  // one asked, and the programs that meet it take that answer too.
  bool answered = false;
  // Due at once, so the first pass sends before it polls; this also opens the sockets to be
  // polled.
  Clock::time_point nextSend = Clock::now();
  std::vector<char> buffer(2048);
  while (!answered) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) break;
    // Datagrams can be lost, so the request is repeated. With a limit of 1200 ms it goes out at
    // about 0, 500 and 1000 ms, and the last wait is cut to the remaining 200 ms.
    if (now >= nextSend) {
      sendAll();
      nextSend = now + kResendInterval;
    }
    const auto until = std::min(deadline, nextSend);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    std::vector<pollfd>& polled = sockets.Polled();
    const int ready = ::poll(polled.data(), polled.size(), static_cast<int>(left.count()));
    if (ready < 0 && errno != EINTR) break;
    for (pollfd& entry : polled) {
      if ((entry.revents & POLLIN) == 0) continue;
      const ssize_t length = ::recv(entry.fd, buffer.data(), buffer.size(), 0);
      // An empty datagram counts as received and is judged too; without an isAnswer function
      // nothing is accepted.
      if (length >= 0 && call.isAnswer &&
          call.isAnswer(std::string_view(buffer.data(), static_cast<std::size_t>(length)))) {
        answered = true;
      }
    }
  }
  ::freeaddrinfo(found);
  return answered;
}

}  // namespace

bool HostPartnerProbe::Answers(const PartnerCall& call, std::chrono::milliseconds limit) {
  const bool answers =
      call.transport == PartnerCall::Transport::kTcp
          ? HostDisplayProbe().Answers({{DisplaySocket::Kind::kTcp, call.host, call.port}}, limit)
          : AnswersUdp(call, limit);
  // This pause comes on top of `limit`, and a failed probe skips it.
  if (answers) std::this_thread::sleep_for(call.settle);
  return answers;
}

}  // namespace torvelin
