/*
 * Runs the probe against real sockets on the loopback interface and checks both its verdict and,
 * for UDP, how long it took. The UDP cases start a small replying server on its own thread, let
 * the probe call it, then look at what the server received. The TCP case probes one port twice,
 * before and after its listener is dropped. The last case uses a host name that does not resolve,
 * over both transports.
 */
#include "platform/process/host_partner_probe.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "listening_socket.h"

namespace torvelin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Transport = PartnerCall::Transport;

/// A UDP port on 127.0.0.1 that replies `reply` to every datagram, after dropping the first
/// `drop` of them (a lost request is sent again); an empty reply never replies.
class DatagramPartner {
 public:
  DatagramPartner(std::string reply, int drop) : reply_(std::move(reply)), drop_(drop) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the kernel picks a free one at bind; getsockname then reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since Serve uses the descriptor set above.
    thread_ = std::thread([this] { Serve(); });
  }
  ~DatagramPartner() {
    // The order matters: the thread must have left its loop before the descriptor it polls is
    // closed.
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::uint16_t Port() const { return port_; }
  std::string Received() const { return received_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd entry{fd_, POLLIN, 0};
      // The 20 ms timeout lets the loop see stop_ even when no datagram comes.
      if (::poll(&entry, 1, 20) <= 0) continue;
      char buffer[64];
      sockaddr_storage from{};
      socklen_t length = sizeof from;
      const ssize_t got =
          ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &length);
      if (got < 0) continue;
      // Recorded before the drop check, so a silent partner still shows that the request arrived.
      received_.assign(buffer, static_cast<std::size_t>(got));
      // With drop_ at 1 the first datagram is swallowed and the count falls to 0; the second gets
      // the reply.
      if (drop_-- > 0 || reply_.empty()) continue;
      ::sendto(fd_, reply_.data(), reply_.size(), 0, reinterpret_cast<sockaddr*>(&from), length);
    }
  }

  std::string reply_;
  int drop_;
  int fd_ = -1;
  std::uint16_t port_ = 0;
  std::string received_;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

PartnerCall Udp(const std::string& host, std::uint16_t port) {
  return {Transport::kUdp, host, port, "ask",
          [](std::string_view reply) { return reply == "here"; }};
}

TEST(HostPartnerProbe, AUdpPartnerAnswersOnlyWithItsOwnReplyAndWithinTheLimit) {
  struct Case {
    const char* name;
    std::string reply;
    int dropped;
    bool answers;
  };
  const Case cases[] = {
      {"replies", "here", 0, true},
      {"the first request lost", "here", 1, true},
      {"another program's reply", "what?", 0, false},
      {"silent", "", 0, false},
  };
  for (const Case& c : cases) {
    DatagramPartner partner(c.reply, c.dropped);
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(HostPartnerProbe().Answers(Udp("localhost", partner.Port()), 1500ms), c.answers)
        << c.name;
    const auto took = Clock::now() - start;
    EXPECT_EQ(partner.Received(), "ask") << c.name;
    // One second of slack over the 1500 ms limit, for a slow machine.
    EXPECT_LT(took, 2500ms) << c.name;
    if (!c.answers) {
      // A wrong reply must not end the wait early: the right one could still follow.
      EXPECT_GE(took, 1500ms) << c.name;
    }
  }
}

TEST(HostPartnerProbe, ATcpPartnerAnswersWhenItListens) {
  std::optional<testing::ListeningSocket> listening = testing::ListeningSocket::Tcp();
  ASSERT_TRUE(listening->Listening());
  const auto port = static_cast<std::uint16_t>(listening->Port());
  EXPECT_TRUE(HostPartnerProbe().Answers({Transport::kTcp, "127.0.0.1", port, "", {}}, 1s));
  listening.reset();
  EXPECT_FALSE(HostPartnerProbe().Answers({Transport::kTcp, "127.0.0.1", port, "", {}}, 1s));
}

TEST(HostPartnerProbe, AHostThatCannotBeLookedUpAnswersNot) {
  for (Transport transport : {Transport::kTcp, Transport::kUdp}) {
    // The top-level domain .invalid is reserved and never resolves, so the port number plays no
    // part.
    PartnerCall call = Udp("nobody.invalid", 2342);
    call.transport = transport;
    EXPECT_FALSE(HostPartnerProbe().Answers(call, 1s));
  }
}

}  // namespace
}  // namespace torvelin
