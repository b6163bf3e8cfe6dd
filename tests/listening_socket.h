#pragma once
// A socket that listens, and never accepts, for as long as it lives: a display server as a
// probe sees it.

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace torvelin::testing {

class ListeningSocket {
 public:
  /// A socket file at `path`.
  static ListeningSocket File(const std::string& path) { return Local(path, false); }
  /// The name `name` in the abstract namespace; not listening when the name is taken.
  static ListeningSocket Abstract(const std::string& name) { return Local(name, true); }
  /// A TCP port on 127.0.0.1, any free one for 0. `backlog` 0 with one connection made fills
  /// the queue, so that the next connection is never answered.
  static ListeningSocket Tcp(int port = 0, int backlog = 16) {
    ListeningSocket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(socket.fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(socket.fd_, backlog) != 0 ||
        ::getsockname(socket.fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      socket.Close();
      return socket;
    }
    socket.port_ = ntohs(address.sin_port);
    return socket;
  }

  ListeningSocket(ListeningSocket&& other) noexcept : fd_(other.fd_), port_(other.port_) {
    other.fd_ = -1;
  }
  ListeningSocket& operator=(ListeningSocket&&) = delete;
  ~ListeningSocket() { Close(); }

  bool Listening() const { return fd_ >= 0; }
  int Port() const { return port_; }

 private:
  explicit ListeningSocket(int fd) : fd_(fd) {}

  static ListeningSocket Local(const std::string& name, bool abstract) {
    ListeningSocket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    std::memcpy(address.sun_path + offset, name.data(),
                std::min(name.size(), sizeof address.sun_path - offset - 1));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               name.size() + (abstract ? 0 : 1));
    if (name.size() + offset >= sizeof address.sun_path ||
        ::bind(socket.fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket.fd_, 16) != 0) {
      socket.Close();
    }
    return socket;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  int fd_;
  int port_ = 0;
};

}  // namespace torvelin::testing
