#include "platform/process/host_display_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "host_fixtures.h"
#include "listening_socket.h"

namespace torvelin {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = DisplaySocket::Kind;
using testing::ListeningSocket;
using namespace std::chrono_literals;

class HostDisplayProbeTest : public ::testing::Test {
 protected:
  /// Answers(sockets) with `limit`; the time it took goes to `took`.
  bool Probe(const std::vector<DisplaySocket>& sockets, std::chrono::milliseconds limit = 2s) {
    const Clock::time_point start = Clock::now();
    const bool answered = HostDisplayProbe().Answers(sockets, limit);
    took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return answered;
  }

  testing::TemporaryDirectory directory{"probe"};
  const std::string abstractName = "/torvelin-probe-test/" + std::to_string(::getpid());
  std::chrono::milliseconds took{};
};

TEST_F(HostDisplayProbeTest, AListeningSocketOfEachKindAnswers) {
  ListeningSocket file = ListeningSocket::File(directory.Path("X0"));
  ListeningSocket abstract = ListeningSocket::Abstract(abstractName);
  ListeningSocket tcp = ListeningSocket::Tcp();
  ASSERT_TRUE(file.Listening() && abstract.Listening() && tcp.Listening());
  const std::vector<DisplaySocket> each[] = {
      {{Kind::kFile, directory.Path("X0")}},
      {{Kind::kAbstract, abstractName}},
      {{Kind::kTcp, "127.0.0.1", tcp.Port()}},
      {{Kind::kTcp, "localhost", tcp.Port()}},
      // One that answers among those that do not.
      {{Kind::kFile, directory.Path("X1")},
       {Kind::kAbstract, abstractName + "-gone"},
       {Kind::kFile, directory.Path("X0")}},
  };
  for (const auto& sockets : each) {
    EXPECT_TRUE(Probe(sockets)) << sockets.front().address;
  }
}

TEST_F(HostDisplayProbeTest, NothingListeningAnswersNotAndAtOnce) {
  // A closed session leaves its socket file behind with nobody listening on it.
  std::optional<ListeningSocket> closed = ListeningSocket::File(directory.Path("X5"));
  ASSERT_TRUE(closed->Listening());
  closed.reset();
  int freePort = 0;
  {
    ListeningSocket tcp = ListeningSocket::Tcp();
    freePort = tcp.Port();
  }
  const std::vector<DisplaySocket> sockets = {
      {Kind::kFile, directory.Path("X5")},
      {Kind::kFile, directory.Path("X6")},
      {Kind::kFile, directory.Path(std::string(200, 'x'))},  // longer than a socket path can be
      {Kind::kAbstract, abstractName},
      {Kind::kTcp, "127.0.0.1", freePort},
  };
  EXPECT_FALSE(Probe(sockets));
  EXPECT_LT(took, 1s);
  EXPECT_FALSE(Probe({}));
}

TEST_F(HostDisplayProbeTest, ASocketThatNeverAnswersIsGivenUpAfterTheLimit) {
  // A full queue drops the next connection's first packet, as a vanished host would.
  ListeningSocket full = ListeningSocket::Tcp(0, 0);
  ASSERT_TRUE(full.Listening());
  ASSERT_TRUE(Probe({{Kind::kTcp, "127.0.0.1", full.Port()}}));
  EXPECT_FALSE(Probe({{Kind::kTcp, "127.0.0.1", full.Port()}}, 300ms));
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 3s);

  // All are waited for together: the silent one does not use up the time of the next.
  ListeningSocket live = ListeningSocket::Tcp();
  ASSERT_TRUE(live.Listening());
  EXPECT_TRUE(
      Probe({{Kind::kTcp, "127.0.0.1", full.Port()}, {Kind::kTcp, "127.0.0.1", live.Port()}}, 5s));
  EXPECT_LT(took, 4s);
}

}  // namespace
}  // namespace torvelin
