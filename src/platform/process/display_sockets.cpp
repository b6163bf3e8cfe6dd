#include "platform/process/display_sockets.h"

#include <algorithm>
#include <array>

namespace torvelin {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// The display number of "number[.screen]"; nothing when it is not of that form or its TCP port
/// would not be one.
std::optional<int> DisplayNumber(std::string_view text) {
  const std::size_t dot = text.find('.');
  const std::string_view number = text.substr(0, dot);
  if (!AllDigits(number) || (dot != std::string_view::npos && !AllDigits(text.substr(dot + 1)))) {
    return std::nullopt;
  }
  constexpr int kLargest = 65535 - kXTcpPort;
  if (number.size() > 5) return std::nullopt;
  const int value = std::stoi(std::string(number));
  if (value > kLargest) return std::nullopt;
  return value;
}

}  // namespace

std::vector<DisplaySocket> XDisplaySockets(std::string_view display) {
  // The protocol ends at the last slash, the host at the last colon; the X library reads it so.
  std::optional<std::string_view> protocol;
  if (const std::size_t slash = display.rfind('/'); slash != std::string_view::npos) {
    protocol = display.substr(0, slash);
    display.remove_prefix(slash + 1);
  }
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view host = display.substr(0, colon);
  const std::optional<int> number = DisplayNumber(display.substr(colon + 1));
  if (!number) return {};
  const int port = kXTcpPort + *number;

  const bool local = host.empty() || host == "unix" || protocol == "unix";
  if (!local) {
    constexpr std::array<std::string_view, 3> kTcpProtocols = {"tcp", "inet", "inet6"};
    if (protocol &&
        std::find(kTcpProtocols.begin(), kTcpProtocols.end(), *protocol) == kTcpProtocols.end()) {
      return {};
    }
    std::string_view address = host;
    if (address.size() > 2 && address.front() == '[' && address.back() == ']') {
      address = address.substr(1, address.size() - 2);
    }
    return {{DisplaySocket::Kind::kTcp, std::string(address), port}};
  }
  if (protocol && *protocol != "unix") return {};
  const std::string file = "/tmp/.X11-unix/X" + std::to_string(*number);
  std::vector<DisplaySocket> sockets = {{DisplaySocket::Kind::kAbstract, file},
                                        {DisplaySocket::Kind::kFile, file}};
  // ":n" alone falls back to TCP on the same machine when the local sockets fail.
  if (!protocol && host.empty()) sockets.push_back({DisplaySocket::Kind::kTcp, "localhost", port});
  return sockets;
}

std::optional<DisplaySocket> WaylandDisplaySocket(std::string_view name,
                                                  std::string_view runtimeDirectory) {
  if (name.empty()) return std::nullopt;
  if (name.front() == '/') return DisplaySocket{DisplaySocket::Kind::kFile, std::string(name)};
  if (runtimeDirectory.empty() || runtimeDirectory.front() != '/') return std::nullopt;
  return DisplaySocket{DisplaySocket::Kind::kFile,
                       std::string(runtimeDirectory) + "/" + std::string(name)};
}

}  // namespace torvelin
