#include "platform/terminal/terminal.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host_fixtures.h"
#include "platform/program_end.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_screen.h"

/// Set in a child when its terminal was switched to raw mode while SIGTERM still had its
/// default action: a SIGTERM at that moment would kill the process with the terminal raw.
static volatile bool rawBeforeTheHandlers = false;

// Stands between the program and the C library's tcsetattr in this test binary, to see what
// was in place when the terminal went raw.
extern "C" int tcsetattr(int fd, int actions, const termios* modes) {
  using Real = int (*)(int, int, const termios*);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "tcsetattr"));
  if (modes != nullptr && (modes->c_lflag & ICANON) == 0) {
    struct sigaction now = {};
    if (sigaction(SIGTERM, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) {
      rawBeforeTheHandlers = true;
    }
  }
  return real(fd, actions, modes);
}

namespace torvelin {
namespace {

/// Polls `state` until it holds; false after 20 s.
bool WaitFor(const std::function<bool()>& state) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!state()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

/// The line of /proc/<pid>/syscall while `pid` sleeps in a system call (it names the call and
/// its arguments, so two waits from different places differ); empty while it runs or has ended.
std::string SleepingIn(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string fields;
  std::getline(stat, fields);
  const std::size_t name = fields.rfind(')');
  if (name == std::string::npos || fields.compare(name, 3, ") S") != 0) return {};
  std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
  std::string line;
  std::getline(file, line);
  return !line.empty() && line[0] >= '0' && line[0] <= '9' ? line : std::string();
}

/// Whether `signo` was sent to `pid` and not yet delivered.
bool SignalPending(pid_t pid, int signo) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long long bit = 1ULL << (signo - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if (std::strtoull(line.c_str() + 7, nullptr, 16) & bit) return true;
    }
  }
  return false;
}

/// Whether a /proc/<pid>/syscall line is a write, or a poll as for room to write.
bool WaitsToWrite(const std::string& sleeping) {
  return sleeping.starts_with(std::to_string(SYS_write) + " ") ||
         sleeping.starts_with(std::to_string(SYS_ppoll) + " ");
}

struct ChildOptions {
  std::string term = "xterm";
  /// The child's terminal descriptors are non-blocking, as an earlier program may leave them.
  bool nonBlocking = false;
};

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

  /// Starts `use` in a child on the pseudo-terminal after `typed` was typed. The child ends with
  /// the status of the ProgramEnd it was ended by, 0 after `use` returned, 5 when the terminal
  /// was refused and 2 on any other exception.
  pid_t StartChild(const std::string& typed, const std::function<void(Terminal&)>& use,
                   const ChildOptions& options = {}) {
    if (::write(master, typed.data(), typed.size()) != static_cast<ssize_t>(typed.size())) {
      return -1;
    }
    // The typed bytes reach the input queue a moment after the write; the child must find them.
    if (!typed.empty() && !WaitFor([&] { return Queued() >= static_cast<int>(typed.size()); })) {
      ADD_FAILURE() << "the typed bytes did not reach the input queue";
      return -1;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      rawBeforeTheHandlers = false;  // the test's own mode changes do not count
      int tty = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
      if (tty < 0 || ::dup2(tty, STDIN_FILENO) < 0 || ::dup2(tty, STDOUT_FILENO) < 0) _exit(3);
      if (options.nonBlocking) ::fcntl(tty, F_SETFL, ::fcntl(tty, F_GETFL) | O_NONBLOCK);
      ::setenv("TERM", options.term.c_str(), 1);
      int status = 0;
      try {
        Terminal terminal;
        use(terminal);
      } catch (const ProgramEnd& end) {
        status = end.status;
      } catch (const std::runtime_error&) {
        status = 5;
      } catch (...) {
        status = 2;
      }
      _exit(status);
    }
    return pid;
  }

  struct Ended {
    int status = -1;  // -1: did not end in time (killed), -2: killed by a signal
    std::string output;
  };

  /// Reads what the child draws (so that it never blocks on a full buffer) until it ends.
  /// `later` is typed `pause` after the child has taken all that was typed before, as a slow
  /// link delivers the second half of a key.
  Ended Collect(pid_t pid, std::chrono::milliseconds limit, const std::string& later = {},
                std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    Ended ended;
    if (pid <= 0) return ended;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool laterTyped = later.empty();
    int status = 0;
    for (;;) {
      if (!laterTyped && ChildTookEverything()) {
        std::this_thread::sleep_for(pause);
        laterTyped =
            ::write(master, later.data(), later.size()) == static_cast<ssize_t>(later.size());
        if (!laterTyped) ADD_FAILURE() << "could not type the rest";
        laterTyped = true;
      }
      pollfd output{master, POLLIN, 0};
      while (::poll(&output, 1, 0) > 0 && (output.revents & POLLIN)) {
        char buffer[4096];
        ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        ended.output.append(buffer, static_cast<std::size_t>(got));
      }
      if (::waitpid(pid, &status, WNOHANG) == pid) break;
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return ended;
      }
      ::poll(&output, 1, 20);
    }
    // What the child wrote last may still be on its way through the pseudo-terminal.
    for (pollfd output{master, POLLIN, 0}; ::poll(&output, 1, 50) > 0;) {
      char buffer[4096];
      ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      ended.output.append(buffer, static_cast<std::size_t>(got));
    }
    ended.status = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    return ended;
  }

  Ended Run(const std::string& typed, const std::function<void(Terminal&)>& use,
            const ChildOptions& options = {}) {
    return Collect(StartChild(typed, use, options), std::chrono::seconds(20));
  }

  /// Runs `use` in a child on the pseudo-terminal after `typed` was typed; its exit status.
  int RunChild(const std::string& typed, const std::function<void(Terminal&)>& use,
               const std::string& later = {},
               std::chrono::milliseconds pause = std::chrono::milliseconds(0)) {
    return Collect(StartChild(typed, use), std::chrono::seconds(20), later, pause).status;
  }

  /// What waits in the terminal's input queue for the shell, read without canonical mode as a
  /// shell's line editor reads it: in canonical mode a read sees no text without a line end.
  std::string Waiting() {
    std::string input;
    WithoutCanonicalMode([&] {
      char buffer[256];
      for (ssize_t got; (got = ::read(slave, buffer, sizeof buffer)) > 0;) {
        input.append(buffer, static_cast<std::size_t>(got));
      }
    });
    return input;
  }

  /// The number of bytes in the input queue. In canonical mode FIONREAD counts complete lines
  /// only, so the count is taken with canonical mode off for the moment.
  int Queued() {
    int waiting = -1;
    WithoutCanonicalMode([&] {
      if (::ioctl(slave, FIONREAD, &waiting) != 0) waiting = -1;
    });
    return waiting;
  }

  /// Whether the child has the terminal in raw mode and has read all that was typed.
  bool ChildTookEverything() {
    termios modes{};
    int waiting = -1;
    return ::tcgetattr(slave, &modes) == 0 && (modes.c_lflag & ICANON) == 0 &&
           ::ioctl(slave, FIONREAD, &waiting) == 0 && waiting == 0;
  }

  /// Runs `use` with canonical mode off on the slave side, then puts the modes back.
  void WithoutCanonicalMode(const std::function<void()>& use) {
    termios modes{};
    if (::tcgetattr(slave, &modes) != 0 || (modes.c_lflag & ICANON) == 0) {
      use();
      return;
    }
    termios plain = modes;
    plain.c_lflag &= ~tcflag_t{ICANON};
    plain.c_cc[VMIN] = 0;
    plain.c_cc[VTIME] = 0;
    ::tcsetattr(slave, TCSANOW, &plain);
    use();
    ::tcsetattr(slave, TCSANOW, &modes);
  }

  /// Reads and drops what the child drew so far; true when it held `text`.
  bool DrainShowed(std::string_view text) {
    bool showed = false;
    for (pollfd output{master, POLLIN, 0}; ::poll(&output, 1, 0) > 0;) {
      char buffer[4096];
      const ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      showed = showed || std::string_view(buffer, static_cast<std::size_t>(got)).find(text) !=
                             std::string_view::npos;
    }
    return showed;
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

TEST_F(TerminalTest, TheSignalHandlersAreInPlaceBeforeTheTerminalGoesRaw) {
  EXPECT_EQ(RunChild("",
                     [](Terminal&) {
                       if (rawBeforeTheHandlers) throw ProgramEnd{6};
                     }),
            0);
}

// An end signal that arrives together with a key (Ctrl-C, then the next command typed fast)
// ends the program before it takes the key; the key stays for the shell.
TEST_F(TerminalTest, AnEndSignalPendingWithAKeyEndsBeforeTheKeyIsTaken) {
  Ended ended = Run("x", [](Terminal& t) {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    ::kill(::getpid(), SIGTERM);  // pending when the wait finds the key
    t.ReadKey();
  });
  EXPECT_EQ(ended.status, kSignalStatus + SIGTERM);
  EXPECT_EQ(Waiting(), "x");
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

/// The cursor shape sequences (DECSCUSR, "Esc [ n SP q") in `output`, in order.
std::vector<std::string> CursorShapes(const std::string& output) {
  std::vector<std::string> shapes;
  for (std::size_t at = output.find("\x1b["); at != std::string::npos;
       at = output.find("\x1b[", at + 1)) {
    std::size_t end = output.find_first_not_of("0123456789", at + 2);
    if (end != std::string::npos && output.compare(end, 2, " q") == 0) {
      shapes.push_back(output.substr(at, end + 2 - at));
    }
  }
  return shapes;
}

struct CursorShapeCase {
  const char* name;
  const char* term;
  std::vector<std::string> shapes;  // sent for underline, block, underline and at the end
};

void PrintTo(const CursorShapeCase& c, std::ostream* out) {
  *out << c.name;
}

class TerminalCursorShapeTest : public TerminalTest,
                                public ::testing::WithParamInterface<CursorShapeCase> {};

// The model's underline is shown from the first wait for a key on, so that it looks the same
// before and after a block; the end of a terminal that does not answer brings back the user's
// shape with the entry's reset string, or DECSCUSR 0 where the entry has none.
TEST_P(TerminalCursorShapeTest, ShowsTheModelsShapeAndEndsWithTheEntrysReset) {
  Ended ended = Run("x",
                    [](Terminal& t) {
                      TextScreen screen;
                      screen.Write("Zeile");
                      t.Show(screen);
                      t.WaitForKey();
                      screen.SetCursor(true, 0, 7);
                      t.Show(screen);
                      screen.SetCursor(true, 6, 7);
                      t.Show(screen);
                    },
                    {GetParam().term});
  ASSERT_EQ(ended.status, 0);
  EXPECT_EQ(CursorShapes(ended.output), GetParam().shapes)
      << ::testing::PrintToString(ended.output);
  // Where the program shapes the cursor, it asks for the user's shape before the first one.
  const std::size_t question = ended.output.find("\x1bP$q q\x1b\\\x1b[c");
  EXPECT_EQ(question != std::string::npos, !GetParam().shapes.empty());
  if (!GetParam().shapes.empty()) {
    EXPECT_LT(question, ended.output.find(GetParam().shapes.front()));
  }
}

// The end reads the answers to the question for the cursor shape, gives back the shape they
// report and leaves the keys typed among them for the shell, in their order; where nothing
// answers, the keys stay all the same and the entry's reset is sent. Where the kernel does not
// let keys be typed back (TIOCSTI without CAP_SYS_ADMIN on a terminal that is not the caller's
// own), keys waiting before the answers are left as they are, and the answers behind them too.
TEST_F(TerminalTest, TheEndTakesTheAnswersAndLeavesTheKeysAroundThem) {
  // The child has the test's controlling terminal and rights, so the probe here is its own.
  const bool typesBack = ::ioctl(slave, TIOCSTI, nullptr) != 0 && errno == EFAULT;
  const std::string answered = "ls\x1bP1$r4 q\x1b\\\x1b[?64;1c -l";
  const struct {
    const char* what;
    std::string typed;
    std::string endShape;
    std::string left;
  } cases[] = {
      {"answered", answered, typesBack ? "\x1b[4 q" : "\x1b[2 q", typesBack ? "ls -l" : answered},
      {"not answered", "ls -l", "\x1b[2 q", "ls -l"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Ended ended = Run(c.typed,
                      [](Terminal& t) {
                        TextScreen screen;
                        t.Show(screen);
                        t.WaitForKey();
                      },
                      {"xterm-256color"});
    ASSERT_EQ(ended.status, 0);
    const std::vector<std::string> shapes = CursorShapes(ended.output);
    ASSERT_FALSE(shapes.empty()) << ::testing::PrintToString(ended.output);
    EXPECT_EQ(shapes.back(), c.endShape);
    EXPECT_EQ(Waiting(), c.left);
  }
}

// A run that ends without waiting for a key (the help notice) leaves the user's cursor as it is
// and asks the terminal nothing, so no answer can be left for the shell.
TEST_F(TerminalTest, ARunWithoutAWaitForAKeyLeavesTheCursorShapeAlone) {
  for (const char* term : {"xterm-256color", "linux"}) {
    SCOPED_TRACE(term);
    Ended ended = Run("",
                      [](Terminal& t) {
                        TextScreen screen;
                        screen.SetCursor(true, 0, 7);
                        t.Show(screen);
                      },
                      {term});
    ASSERT_EQ(ended.status, 0);
    EXPECT_EQ(CursorShapes(ended.output), std::vector<std::string>{})
        << ::testing::PrintToString(ended.output);
    EXPECT_EQ(ended.output.find("\x1bP"), std::string::npos);
    EXPECT_EQ(ended.output.find("\x1b[?0c"), std::string::npos) << "the console's cvvis/cnorm";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TerminalCursorShapeTest,
    ::testing::Values(
        CursorShapeCase{
            "Xterm", "xterm-256color", {"\x1b[3 q", "\x1b[1 q", "\x1b[3 q", "\x1b[2 q"}},
        CursorShapeCase{"Tmux", "tmux-256color", {"\x1b[3 q", "\x1b[1 q", "\x1b[3 q", "\x1b[2 q"}},
        CursorShapeCase{"Alacritty", "alacritty", {"\x1b[3 q", "\x1b[1 q", "\x1b[3 q", "\x1b[0 q"}},
        // Its entry names no cursor styles; it takes DECSCUSR all the same.
        CursorShapeCase{"RxvtUnicode",
                        "rxvt-unicode-256color",
                        {"\x1b[3 q", "\x1b[1 q", "\x1b[3 q", "\x1b[0 q"}},
        // Its block is cvvis, its underline and its own shape cnorm.
        CursorShapeCase{"LinuxConsole", "linux", {}}),
    [](const ::testing::TestParamInfo<CursorShapeCase>& info) { return info.param.name; });

struct CursorEndCase {
  const char* what;
  const char* term;
  bool hidden;  // the cursor at the end
  bool block;
  bool cnorm;  // the end sends cnorm
};

// The cursor is shown again at the end only if the program hid it: xterm's cnorm also switches
// off the blinking the user set up. The Linux console's cnorm is also its usual cursor shape,
// sent after a block.
TEST_F(TerminalTest, TheEndShowsTheCursorOnlyIfItWasHidden) {
  const CursorEndCase cases[] = {
      {"xterm, visible", "xterm-256color", false, false, false},
      {"xterm, visible block", "xterm-256color", false, true, false},
      {"xterm, hidden", "xterm-256color", true, false, true},
      {"console, visible", "linux", false, false, false},
      {"console, visible block", "linux", false, true, true},
      {"console, hidden", "linux", true, false, true},
  };
  for (const CursorEndCase& c : cases) {
    SCOPED_TRACE(c.what);
    Ended ended = Run("x",
                      [&c](Terminal& t) {
                        TextScreen screen;
                        screen.Write("Zeile");
                        t.Show(screen);
                        t.WaitForKey();
                        screen.SetCursor(!c.hidden, c.block ? 0 : 6, 7);
                        t.Show(screen);
                      },
                      {c.term});
    ASSERT_EQ(ended.status, 0);
    // What the end sends after it erased the rest of the screen.
    const std::size_t erased = ended.output.rfind("\x1b[J");
    ASSERT_NE(erased, std::string::npos) << ::testing::PrintToString(ended.output);
    const std::string end = ended.output.substr(erased);
    const std::string cnorm =
        c.term == std::string("linux") ? "\x1b[?25h\x1b[?0c" : "\x1b[?12l\x1b[?25h";
    EXPECT_EQ(end.find(cnorm) != std::string::npos, c.cnorm) << ::testing::PrintToString(end);
    EXPECT_EQ(end.find(cnorm), end.rfind(cnorm)) << "sent twice";
  }
}

// Keypad-transmit mode comes on with raw mode, before the first screen, and goes with it at
// every end, also one by a signal.
TEST_F(TerminalTest, KeypadTransmitModeLastsAsLongAsTheRun) {
  const std::string on = "\x1b[?1h\x1b=";
  const std::string off = "\x1b[?1l\x1b>";
  for (bool bySignal : {false, true}) {
    SCOPED_TRACE(bySignal ? "ended by SIGTERM" : "ended normally");
    Ended ended = Run("",
                      [bySignal](Terminal& t) {
                        TextScreen screen;
                        screen.Write("Zeile");
                        t.Show(screen);
                        if (bySignal) {
                          ::kill(::getpid(), SIGTERM);
                          t.ReadKey();
                        }
                      },
                      {"xterm-256color"});
    EXPECT_EQ(ended.status, bySignal ? kSignalStatus + SIGTERM : 0);
    const std::size_t first = ended.output.find(on);
    EXPECT_LT(first, ended.output.find("Zeile")) << ::testing::PrintToString(ended.output);
    EXPECT_EQ(first, ended.output.rfind(on));
    EXPECT_TRUE(ended.output.ends_with(off)) << ::testing::PrintToString(ended.output);
  }
}

// Alt with a key arrives as Esc and the key in one write and is the key with Alt; Esc typed on
// its own, then a key, gives both keys.
TEST_F(TerminalTest, EscWithAKeyIsAltAndEscBeforeAKeyTypedLaterIsTheEscKey) {
  ::setenv("ESCDELAY", "2000", 1);  // the key typed later comes well within it
  EXPECT_EQ(RunChild("\x1bx",
                     [](Terminal& t) {
                       if (t.ReadKey() != keys::Extended(45)) throw ProgramEnd{4};
                     }),
            0);
  EXPECT_EQ(RunChild(
                "\x1b",
                [](Terminal& t) {
                  if (t.ReadKey() != "\x1b" || t.ReadKey() != "x") throw ProgramEnd{4};
                },
                "x", std::chrono::milliseconds(300)),
            0);
  ::unsetenv("ESCDELAY");
  EXPECT_EQ(Waiting(), "");
}

struct TerminalTypeCase {
  const char* term;
  int status;  // 0: started, 5: refused
};

void PrintTo(const TerminalTypeCase& c, std::ostream* out) {
  *out << "TERM=" << c.term;
}

class TerminalTypeTest : public TerminalTest,
                         public ::testing::WithParamInterface<TerminalTypeCase> {};

// A name without a terminfo entry is taken for an xterm-compatible emulator; a terminal that
// cannot place the cursor is refused.
TEST_P(TerminalTypeTest, StartsWhereTheCursorCanBePlaced) {
  Ended ended = Run("", [](Terminal&) {}, {GetParam().term});
  EXPECT_EQ(ended.status, GetParam().status);
  if (GetParam().status == 0) {
    EXPECT_NE(ended.output.find("\x1b[H\x1b[2J"), std::string::npos)
        << "cleared the xterm way: " << ::testing::PrintToString(ended.output);
  } else {
    EXPECT_EQ(ended.output, "") << "nothing is drawn on a refused terminal";
  }
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalTypeTest,
                         ::testing::Values(TerminalTypeCase{"xterm", 0},
                                           TerminalTypeCase{"xterm-kitty", 0},
                                           TerminalTypeCase{"a-new-emulator", 0},
                                           TerminalTypeCase{"dumb", 5}),
                         [](const ::testing::TestParamInfo<TerminalTypeCase>& info) {
                           std::string name = info.param.term;
                           for (char& c : name)
                             c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Showing a screen that did not change is skipped; a change made only to the cursor's
// visibility must still reach the terminal.
TEST_F(TerminalTest, AScreenShownAgainSendsOnlyWhatChanged) {
  auto draw = [](int shows) {
    return [shows](Terminal& t) {
      TextScreen screen;
      screen.Write("Antwort");
      for (int i = 0; i < shows; ++i) t.Show(screen);
      screen.SetCursorVisible(false);
      t.Show(screen);
    };
  };
  Ended once = Run("", draw(1));
  Ended often = Run("", draw(50));
  ASSERT_EQ(once.status, 0);
  ASSERT_EQ(often.status, 0);
  EXPECT_TRUE(often.output == once.output);
  EXPECT_NE(once.output.find("\x1b[?25l"), std::string::npos) << "the cursor was not hidden";
}

/// Eighty screens, each changing every cell: far more than a pseudo-terminal buffers.
void ShowManyScreens(Terminal& terminal) {
  TextScreen screen;
  for (int i = 0; i < 80; ++i) {
    screen.SetColours(i % 16, (i / 16) % 8);
    screen.Clear();
    for (int row = 1; row <= 24; ++row) {
      screen.Locate(row, 1);
      screen.Write(std::string(79, static_cast<char>('A' + (i + row) % 26)));
    }
    terminal.Show(screen);
  }
}

// A terminal left non-blocking by an earlier program: a full buffer is waited out, not dropped.
TEST_F(TerminalTest, NonBlockingOutputLosesNothingWhenTheReaderIsSlow) {
  Ended prompt = Run("x", [](Terminal& t) {
    ShowManyScreens(t);
    t.ReadKey();
  });
  ASSERT_EQ(prompt.status, 0);

  pid_t pid = StartChild("x",
                         [](Terminal& t) {
                           ShowManyScreens(t);
                           t.ReadKey();
                         },
                         {.nonBlocking = true});
  ASSERT_GT(pid, 0);
  // The reader stalls until the child can go no further: it waits for room, or it has ended.
  EXPECT_TRUE(WaitFor([&] {
    siginfo_t info{};
    return WaitsToWrite(SleepingIn(pid)) ||
           (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid);
  }));
  Ended slow = Collect(pid, std::chrono::seconds(20));
  ASSERT_EQ(slow.status, 0);
  EXPECT_GT(prompt.output.size(), 100'000u);
  EXPECT_EQ(slow.output.size(), prompt.output.size());
  EXPECT_TRUE(slow.output == prompt.output) << "the output differs";
}

// A reader that stopped reading (a stuck connection) holds the program's write; SIGTERM and
// SIGHUP must still end it, without the reader ever resuming, and restore the modes. The write
// stalls in a show, or in the repaint after a resize while the program waits for a key.
TEST_F(TerminalTest, AnEndSignalEndsAWriteToAStalledTerminal) {
  for (bool inKeyWait : {false, true}) {
    for (int signo : {SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(inKeyWait ? "repaint in a key wait, " : "show, ") +
                   std::to_string(signo));
      termios before{};
      ASSERT_EQ(::tcgetattr(slave, &before), 0);
      pid_t pid = inKeyWait ? StartChild("",
                                         [](Terminal& t) {
                                           TextScreen screen;
                                           screen.Write("Frage");
                                           t.Show(screen);
                                           t.ReadKey();
                                         })
                            : StartChild("", [](Terminal& t) {
                                for (;;) ShowManyScreens(t);
                              });
      ASSERT_GT(pid, 0);
      std::string keyWait;  // where the child sleeps while it waits for a key
      if (inKeyWait) {
        // Take what it drew until it waits for a key, fill the terminal's output so that
        // nothing more fits, then make it repaint.
        bool drawn = false;
        ASSERT_TRUE(WaitFor([&] {
          drawn = DrainShowed("Frage") || drawn;
          keyWait = SleepingIn(pid);
          return drawn && !keyWait.empty();
        })) << "the child should wait for a key";
        // The kernel may make room again after the filler was refused; a repaint that still
        // fitted brings the child back to its key wait, and then the round is repeated.
        const std::string filler(4096, 'x');
        bool stalled = false;
        for (int round = 0; round < 100 && !stalled; ++round) {
          while (::write(slave, filler.data(), filler.size()) > 0) {
          }
          ::kill(pid, SIGWINCH);
          ASSERT_TRUE(WaitFor([&] {
            const std::string sleeping = SleepingIn(pid);
            stalled = WaitsToWrite(sleeping) && sleeping != keyWait;
            return stalled || (sleeping == keyWait && !SignalPending(pid, SIGWINCH));
          })) << "the child should repaint";
        }
        ASSERT_TRUE(stalled) << "the repaint always fitted";
      }
      // The child now waits for the terminal to take its output.
      ASSERT_TRUE(WaitFor([&] {
        const std::string sleeping = SleepingIn(pid);
        return WaitsToWrite(sleeping) && sleeping != keyWait;
      })) << "the child should wait for the terminal";
      ::kill(pid, signo);
      int status = 0;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (::waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
        ::usleep(10'000);
      }
      if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "still writing 5 s after the signal";
        continue;
      }
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), kSignalStatus + signo);
      termios after{};
      ASSERT_EQ(::tcgetattr(slave, &after), 0);
      EXPECT_EQ(after.c_lflag, before.c_lflag);
      tcflush(slave, TCIOFLUSH);  // what the stalled child wrote is of no interest
      tcflush(master, TCIOFLUSH);
    }
  }
}

}  // namespace
}  // namespace torvelin
