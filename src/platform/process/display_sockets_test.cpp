/*
 * Checks both readings of display names against tables, without opening a socket. X results are
 * compared as text made by Shown, so kind, order and port are checked together; Wayland results
 * are compared as values.
 */
#include "platform/process/display_sockets.h"

#include <gtest/gtest.h>

namespace torvelin {
namespace {

using Kind = DisplaySocket::Kind;

// The port keeps its default 0, which matters because DisplaySocket's operator== compares the port
// too.
DisplaySocket File(const std::string& path) {
  return {Kind::kFile, path};
}
DisplaySocket Abstract(const std::string& name) {
  return {Kind::kAbstract, name};
}
DisplaySocket Tcp(const std::string& host, int port) {
  return {Kind::kTcp, host, port};
}

// Keeps the order of the sockets, so a wrong order fails as well: ":0" becomes
// "@/tmp/.X11-unix/X0; /tmp/.X11-unix/X0; tcp localhost 6000; ". An empty list gives an empty
// text.
std::string Shown(const std::vector<DisplaySocket>& sockets) {
  std::string shown;
  for (const DisplaySocket& socket : sockets) {
    shown += socket.kind == Kind::kTcp ? "tcp " + socket.address + " " + std::to_string(socket.port)
             : socket.kind == Kind::kAbstract ? "@" + socket.address
                                              : socket.address;
    shown += "; ";
  }
  return shown;
}

// The forms and their outcomes were checked against the system's X library (xdpyinfo under
// strace, with Xvfb and without a server).
TEST(DisplaySocketsTest, XDisplayNamesTheSocketsTheXLibraryTries) {
  // Has no TCP entry: the fallback to localhost needs both host and protocol to be absent, and
  // these names give "unix" as one of them.
  const std::vector<DisplaySocket> local0 = {Abstract("/tmp/.X11-unix/X0"),
                                             File("/tmp/.X11-unix/X0")};
  // "::1:3" splits at the last colon into host "::1" and display 3, hence port 6003. Display 59535
  // is the largest, as 6000 + 59535 = 65535. The number of twenty digits is refused by its length,
  // before std::stoi could throw on it.
  struct Case {
    const char* display;
    std::vector<DisplaySocket> expected;
  } cases[] = {
      {":0", {Abstract("/tmp/.X11-unix/X0"), File("/tmp/.X11-unix/X0"), Tcp("localhost", 6000)}},
      {":0.0", {Abstract("/tmp/.X11-unix/X0"), File("/tmp/.X11-unix/X0"), Tcp("localhost", 6000)}},
      {":97", {Abstract("/tmp/.X11-unix/X97"), File("/tmp/.X11-unix/X97"), Tcp("localhost", 6097)}},
      {"unix:0", local0},
      {"unix/:0", local0},
      {"unix/somehost:0.1", local0},
      {"host:1", {Tcp("host", 6001)}},
      {"localhost:10.0", {Tcp("localhost", 6010)}},
      {"tcp/localhost:2", {Tcp("localhost", 6002)}},
      {"inet6/::1:3", {Tcp("::1", 6003)}},
      {"::1:3", {Tcp("::1", 6003)}},
      {"[::1]:2", {Tcp("::1", 6002)}},
      {"192.168.0.5:0", {Tcp("192.168.0.5", 6000)}},
      {":59535",
       {Abstract("/tmp/.X11-unix/X59535"), File("/tmp/.X11-unix/X59535"), Tcp("localhost", 65535)}},
      // Forms the X library refuses: nothing to try.
      {"localhost/unix:0", {}},
      {"tcp/:0", {}},
      {"local/host:0", {}},
      {"foo/localhost:0", {}},
      {"/tmp/.X11-unix/X0", {}},
      {"", {}},
      {"0", {}},
      {":", {}},
      {"host:", {}},
      {":x", {}},
      {":0.", {}},
      {":0.x", {}},
      {":0 ", {}},
      {": 0", {}},
      {":-1", {}},
      {":59536", {}},
      {":99999999999999999999", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Shown(XDisplaySockets(c.display)), Shown(c.expected)) << "DISPLAY=" << c.display;
  }
}

TEST(DisplaySocketsTest, WaylandDisplayIsAFileInTheRuntimeDirectoryOrAnAbsolutePath) {
  // An absolute name is accepted before the runtime directory is looked at, so that directory
  // decides only for the other names.
  struct Case {
    const char* name;
    const char* runtimeDirectory;
    std::optional<DisplaySocket> expected;
  } cases[] = {
      {"wayland-0", "/run/user/1000", File("/run/user/1000/wayland-0")},
      {"/tmp/wl/compositor", "", File("/tmp/wl/compositor")},
      {"/tmp/wl/compositor", "/run/user/1000", File("/tmp/wl/compositor")},
      {"wayland-0", "", std::nullopt},
      {"wayland-0", "run/user/1000", std::nullopt},  // the library refuses a relative one
      {"", "/run/user/1000", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WaylandDisplaySocket(c.name, c.runtimeDirectory), c.expected)
        << c.name << " in " << c.runtimeDirectory;
  }
}

}  // namespace
}  // namespace torvelin
