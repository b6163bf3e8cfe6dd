#pragma once
/// Where a display server listens, worked out from the variables that name it without touching
/// anything: an X display name (DISPLAY) read as the system's X client library reads it, and a
/// Wayland display (WAYLAND_DISPLAY) below the user's runtime directory.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin {

/// One place where a display server may listen.
struct DisplaySocket {
  enum class Kind {
    kFile,      // a socket file
    kAbstract,  // a name in Linux's abstract socket namespace, where X servers listen too
    kTcp,
  };
  Kind kind = Kind::kFile;
  std::string address;  // the socket file's path, the abstract name, or the TCP host
  int port = 0;         // TCP only
  bool operator==(const DisplaySocket&) const = default;
};

/// The TCP port of X display 0; display n listens on kXTcpPort + n.
inline constexpr int kXTcpPort = 6000;

/// The sockets an X client tries for `display`, "[protocol/][host]:number[.screen]", in its
/// order. A local display (no host, or the host "unix") is the abstract name and the file
/// "/tmp/.X11-unix/X<number>", and without host and protocol also the TCP port on localhost. A
/// host is its TCP port ("[::1]" an IPv6 address). Nothing for another protocol than unix, tcp,
/// inet or inet6, nor for a text of another form.
std::vector<DisplaySocket> XDisplaySockets(std::string_view display);

/// The socket file of the Wayland display `name`: an absolute path as it is, any other name in
/// `runtimeDirectory` (XDG_RUNTIME_DIR). Nothing when that is needed and not an absolute path.
std::optional<DisplaySocket> WaylandDisplaySocket(std::string_view name,
                                                  std::string_view runtimeDirectory);

}  // namespace torvelin
