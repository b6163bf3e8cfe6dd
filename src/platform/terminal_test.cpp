#include "platform/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "host_fixtures.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace torvelin {
namespace {

/// A pseudo-terminal of 80 x 25 on which a child process uses a Terminal as the program does.
/// The test keeps the slave side open, so the input queue outlives the child and can be read.
class TerminalTest : public testing::PseudoTerminalTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PseudoTerminalTest::SetUp());
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::ioctl(master, TIOCSWINSZ, &size), 0);
  }

  /// Runs `use` in a child on the pseudo-terminal after `typed` was typed; its exit status.
  /// `later` is typed `pause` after the child has taken all of `typed`, as a slow link delivers
  /// the second half of a key.
  int RunChild(const std::string& typed, const std::function<void(Terminal&)>& use,
               const std::string& later = {},
               std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    if (::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      return -1;
    }
    // The typed bytes reach the input queue a moment after the write; the child must find them.
    for (int i = 0, waiting = 0; i < 500; ++i) {
      if (::ioctl(slave, FIONREAD, &waiting) != 0 || waiting >= static_cast<int>(typed.size())) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    bool laterTyped = later.empty();
    pid_t pid = ::fork();
    if (pid == 0) {
      int tty = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
      if (tty < 0 || ::dup2(tty, STDIN_FILENO) < 0 || ::dup2(tty, STDOUT_FILENO) < 0) _exit(3);
      ::setenv("TERM", "xterm", 1);
      int status = 0;
      try {
        Terminal terminal;
        use(terminal);
      } catch (const ProgramEnd& end) {
        status = end.status;
      } catch (...) {
        status = 2;
      }
      _exit(status);
    }
    // Drains what the child draws, so that it never blocks on a full output buffer.
    int status = 0;
    for (;;) {
      pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      int waiting = 0;
      if (!laterTyped && ::ioctl(slave, FIONREAD, &waiting) == 0 && waiting == 0) {
        std::this_thread::sleep_for(pause);
        laterTyped =
            ::write(master, later.data(), later.size()) == static_cast<ssize_t>(later.size());
        if (!laterTyped) ADD_FAILURE() << "could not type the rest";
        laterTyped = true;
      }
      pollfd output{master, POLLIN, 0};
      if (::poll(&output, 1, 20) > 0) {
        char buffer[4096];
        if (::read(master, buffer, sizeof buffer) < 0) break;
      }
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  /// What waits in the terminal's input queue for the shell.
  std::string Waiting() {
    std::string input;
    char buffer[256];
    for (ssize_t got; (got = ::read(slave, buffer, sizeof buffer)) > 0;) {
      input.append(buffer, static_cast<std::size_t>(got));
    }
    return input;
  }
};

TEST_F(TerminalTest, WaitingForAKeyLeavesItForTheShell) {
  EXPECT_EQ(RunChild("x", [](Terminal& t) { t.WaitForKey(); }), 0);
  EXPECT_EQ(Waiting(), "x");
}

TEST_F(TerminalTest, ReadingAKeyTakesOnlyThatKeyAndTheRestStaysQueued) {
  EXPECT_EQ(RunChild("ab\x1b[A",
                     [](Terminal& t) {
                       if (t.ReadKey() != "a") throw ProgramEnd{4};
                     }),
            0);
  EXPECT_EQ(Waiting(), "b\x1b[A");
}

// A key sequence that a slow link splits after its Esc is still one key, within ESCDELAY
// milliseconds or the default wait; a lone Esc is still the Esc key once that wait is over.
TEST_F(TerminalTest, EscWaitsForTheRestOfASplitSequence) {
  using std::chrono::milliseconds;
  const struct {
    const char* what;
    const char* escDelay;  // nullptr: not set
    std::string later;
    milliseconds pause;
    std::string key;
  } cases[] = {
      {"default, split as over ssh", nullptr, "[A", milliseconds(80), keys::Extended(keys::kUp)},
      {"ESCDELAY longer than the default", "2000", "[B", milliseconds(900),
       keys::Extended(keys::kDown)},
      {"lone Esc, default", nullptr, "", milliseconds(0), "\x1b"},
      {"lone Esc, short ESCDELAY", "20", "", milliseconds(0), "\x1b"},
      {"ESCDELAY not a number: the default", "bald", "[A", milliseconds(80),
       keys::Extended(keys::kUp)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.escDelay) {
      ::setenv("ESCDELAY", c.escDelay, 1);
    } else {
      ::unsetenv("ESCDELAY");
    }
    const std::string key = c.key;
    EXPECT_EQ(RunChild(
                  "\x1b",
                  [&key](Terminal& t) {
                    if (t.ReadKey() != key) throw ProgramEnd{4};
                  },
                  c.later, c.pause),
              0);
    EXPECT_EQ(Waiting(), "");
  }
  ::unsetenv("ESCDELAY");
}

TEST_F(TerminalTest, TheEndRestoresTheModesWithoutFlushingInput) {
  termios before{};
  ASSERT_EQ(::tcgetattr(slave, &before), 0);
  EXPECT_EQ(RunChild("DOOM2 @SET", [](Terminal&) {}), 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(Waiting(), "DOOM2 @SET");
}

}  // namespace
}  // namespace torvelin
