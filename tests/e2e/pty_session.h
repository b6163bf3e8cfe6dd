#pragma once
/// One program run in a pseudo-terminal of 80 x 25, as a user at an xterm would see it: the test
/// types keys, reads the screen back through a VirtualTerminal and waits for texts or for the
/// end. Every wait has a time limit, and the whole session (the program and anything it started)
/// is killed when the object goes, so a test never hangs.
///
/// The waits for texts look at the screen only while the program is idle: every process of the
/// terminal's foreground group sleeps waiting for input without a time limit, has run since the
/// last input was typed, nothing is left to read on either side of the terminal, and all that
/// has held for a moment. So a screen is never read while the rest of it is still arriving.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "doom_alternative.h"
#include "e2e/virtual_terminal.h"

namespace torvelin::e2e {

using Timeout = std::chrono::milliseconds;
inline constexpr Timeout kDefaultTimeout{10000};

struct SessionOptions {
  std::string term = "xterm-256color";
  /// Variables set in the child's environment on top of the test's own (TERM and
  /// LANG=C.UTF-8 are always set; LINES and COLUMNS are always removed).
  std::vector<std::pair<std::string, std::string>> environment;
  /// Variables removed from the child's environment, even those always set (TERM).
  std::vector<std::string> unset;
  /// Directory to start in; empty for the test's own.
  std::string workingDirectory;
  /// Let the virtual terminal answer queries (cursor position, device attributes, the cursor
  /// style).
  bool answerTerminalQueries = false;
  /// Bytes the virtual terminal takes before the child starts: the user's own settings, such as
  /// a cursor shape (they count among the received bytes).
  std::string terminalSetup;
  /// The rows the pseudo-terminal starts with; the virtual terminal always has 25.
  int rows = VirtualTerminal::kRows;
  /// The window-size request (CSI 8 ; rows ; columns t) resizes the pseudo-terminal, as
  /// emulators that honour it do.
  bool growOnRequest = false;
  /// The child and everything it starts get EPERM for TIOCSTI, as from a kernel that does not
  /// let programs store keystrokes (dev.tty.legacy_tiocsti = 0); a seccomp filter does it,
  /// which works also for root.
  bool refuseKeystrokeInjection = false;
  /// The engine the game start plays, chosen as a player chooses it (TORVELIN_ENGINE), so the
  /// choice does not depend on the machine's `doom` alternative. Empty: none chosen. A
  /// TORVELIN_ENGINE in `environment` or `unset` wins.
  std::string engine = "chocolate-doom";
  /// For the tests of the `doom` alternative itself: the engine it names for the child and
  /// everything it starts, in a private mount namespace (see DoomAlternative, whose
  /// Unavailable() tells a test beforehand that it must skip). Empty: the machine's own.
  std::string doomAlternative;
};

class PtySession {
 public:
  /// Starts `argv` (argv[0] looked up on PATH) in a new session on a fresh pseudo-terminal.
  explicit PtySession(std::vector<std::string> argv, SessionOptions options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  /// Typed text (UTF-8), sent as the terminal would send it.
  void Type(std::string_view text);
  void Press(Key key, int times = 1);
  /// Text, then Enter.
  void TypeLine(std::string_view text);

  /// Reads output for `duration`.
  void Pump(Timeout duration);
  /// Reads output until the program is idle with `done()` holding; false when the time ran out.
  bool WaitUntil(const std::function<bool()>& done, Timeout timeout = kDefaultTimeout);
  /// Reads output until the program is idle.
  bool WaitForIdle(Timeout timeout = kDefaultTimeout);
  /// Reads output until `done()` holds, idle or not: only for a screen that passes by while the
  /// program works on (the start-up report), never for one the program waits on. `done()` is
  /// looked at after every piece of output, so a screen replaced within one read is still seen.
  bool WatchUntil(const std::function<bool()>& done, Timeout timeout = kDefaultTimeout);
  /// Row `row` (1-based) shows `text` somewhere.
  bool WaitForText(int row, std::string_view text, Timeout timeout = kDefaultTimeout);
  bool WaitForScreenContaining(std::string_view text, Timeout timeout = kDefaultTimeout);
  /// The program waits for an answer to `prompt` (UTF-8): the cursor's row begins with it and
  /// holds nothing else, and the cursor stands right behind it.
  bool WaitForPrompt(std::string_view prompt, Timeout timeout = kDefaultTimeout);
  /// The exit status (128 + signal for a killed child), or nothing when the child still runs
  /// after `timeout`. Output written before the end has been read when it returns.
  std::optional<int> WaitForExit(Timeout timeout = kDefaultTimeout);
  /// The signal that ended the child, when it ended by one.
  std::optional<int> EndSignal() const { return endSignal_; }
  /// The terminal's foreground process group (a program run by the shell), or -1.
  pid_t ForegroundGroup() const;

  const VirtualTerminal& Screen() const { return screen_; }
  /// Whether the child has ended (without waiting).
  bool Exited();
  pid_t Pid() const { return pid_; }

  /// The terminal's modes before the start, and now (read on the harness's own slave side, so
  /// this works after the child has ended).
  const termios& ModesBefore() const { return modesBefore_; }
  termios ModesNow() const;
  /// The names of the mode fields that differ between `before` and `after`; empty when equal.
  static std::string ModeDifferences(const termios& before, const termios& after);

 private:
  /// What an idle terminal looks like at one moment: its foreground processes and how often
  /// they have run.
  struct Activity {
    std::vector<pid_t> processes;
    long switches = 0;
    bool operator==(const Activity&) const = default;
  };
  Activity ActivityNow() const;
  /// The activity now when the foreground processes wait for input, nothing is left to read
  /// and they have run since the last input; otherwise nothing.
  std::optional<Activity> IdleActivity() const;

  void Write(std::string_view bytes);
  bool ReadAvailable(int waitMs);
  /// Resizes the pseudo-terminal as the window-size requests received since the last look ask.
  void GrowOnRequest();
  void KillSession();

  VirtualTerminal screen_;
  bool growOnRequest_ = false;
  std::size_t requestsSeen_ = 0;  // how much of the received bytes was looked at for requests
  std::string sessionTemp_;       // the children's TMPDIR, removed with the session
  std::unique_ptr<test_support::DoomAlternative> alternative_;  // the child's, removed with it
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::optional<int> endSignal_;
  termios modesBefore_{};
  Activity atLastInput_;
};

/// An interactive bash (no start files) on the pseudo-terminal, with a recognisable prompt and
/// `pathFront` put in front of PATH.
struct BashOptions {
  std::string prompt = "E2E$ ";
  std::vector<std::string> pathFront;
  SessionOptions session;
  /// Words that run bash (setpriv, to be another user); empty: bash itself.
  std::vector<std::string> wrapper;
};
/// Starts `bash --norc --noprofile -i` and waits for its first prompt; nullptr (with a test
/// failure recorded) when the prompt does not come.
std::unique_ptr<PtySession> StartInteractiveBash(const BashOptions& options = {});

}  // namespace torvelin::e2e
