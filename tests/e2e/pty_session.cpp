/*
 * Runs a program on a pseudo-terminal of its own, feeds its output to an emulated screen and types
 * keys at it, so that tests can act when the program is really waiting for them. The constructor
 * prepares everything in the parent, then forks; the child takes the slave side as its controlling
 * terminal and executes the command. Output reaches the screen only through ReadAvailable, so
 * every wait keeps calling it. WaitUntil combines this with /proc: it asks its condition once the
 * foreground processes have been blocked on input for a moment. Write notes their activity
 * beforehand, which lets the next wait tell whether the input has been taken.
 */
#include "e2e/pty_session.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace torvelin::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The message takes its reason from errno, so call this directly after the failed call, before
// anything else can change errno.
[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

/// How long the program must stay idle before its screen counts as complete.
constexpr auto kIdleSettle = std::chrono::milliseconds(20);

// Follows the shell's convention: exit(3) gives 3, and an end by SIGKILL, signal 9, gives 128 + 9
// = 137. A status that is neither gives -1.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// Rounded down to whole milliseconds and cut off at 0, because poll takes a negative time as "wait
// without limit".
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

/// The environment of the child: the test's own, with the terminal variables fixed.
std::vector<std::string> ChildEnvironment(const SessionOptions& options) {
  // Order matters here: the last entry for a name wins below, so options.environment, appended
  // last, can replace TERM, LANG and the engine.
  std::vector<std::pair<std::string, std::string>> set = {{"TERM", options.term},
                                                          {"LANG", "C.UTF-8"}};
  if (!options.engine.empty()) set.emplace_back("TORVELIN_ENGINE", options.engine);
  for (const auto& entry : options.environment) set.push_back(entry);
  auto overridden = [&](std::string_view name) {
    // Inherited values of these would defeat the fixed setup: LC_ALL outranks LANG, and LINES and
    // COLUMNS can outrank the size of the pty. They are dropped only from the inherited
    // environment; a test can still pass them in its options.
    if (name == "LINES" || name == "COLUMNS" || name == "LC_ALL") return true;
    for (const auto& entry : set) {
      if (entry.first == name) return true;
    }
    return false;
  };
  // Applies to inherited and set variables alike, so a name in `unset` is absent even if the
  // options also give it a value.
  auto removed = [&](std::string_view name) {
    return std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end();
  };
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (!overridden(name) && !removed(name)) result.emplace_back(text);
  }
  // With HOME=/a followed by HOME=/b in `set`, the first is skipped at i = 0 and only HOME=/b goes
  // to the child.
  for (std::size_t i = 0; i < set.size(); ++i) {
    bool later = false;  // a later entry for the same name wins
    for (std::size_t j = i + 1; j < set.size(); ++j) later = later || set[j].first == set[i].first;
    if (!later && !removed(set[i].first)) result.push_back(set[i].first + "=" + set[i].second);
  }
  return result;
}

/// In the child before exec: says on the terminal which step of its setup failed and why, and
/// ends with `status`.
[[noreturn]] void ChildFails(const std::string& step, int status) {
  // The text is built before write is called, so errno still belongs to the failed step.
  const std::string message = "e2e harness: " + step + ": " + std::strerror(errno) + "\r\n";
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
  // _exit skips the exit handlers and stdio buffers the child has copied from the test process;
  // exit would run and flush them a second time.
  _exit(status);
}

// The pointers lead into `texts`, which must stay alive and unchanged until exec. The closing null
// pointer is what exec takes as the end of the list.
std::vector<char*> CStrings(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

/// A file of /proc/<pid>/; empty when the process has gone meanwhile.
std::string ReadProcessFile(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  char buffer[4096];
  // Files in /proc report no useful size, so this reads until nothing more comes. An error in the
  // middle ends the loop as well and leaves the part read so far.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return text;
}

/// The fields of /proc/<pid>/stat behind the command name: state, ppid, pgrp, session.
struct ProcessStat {
  char state = '?';
  long pgrp = 0;
  long session = 0;
};

std::optional<ProcessStat> ReadStat(pid_t pid) {
  const std::string text = ReadProcessFile(pid, "stat");
  // The command name stands in parentheses and may itself hold spaces and parentheses: in "12 (a)
  // b) S 1 12 12" only the last ')' ends it, and the fields after it are S, 1, 12, 12.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(text.substr(close + 1));
  ProcessStat result;
  long ppid = 0;
  if (!(fields >> result.state >> ppid >> result.pgrp >> result.session)) return std::nullopt;
  return result;
}

/// The processes whose stat satisfies `belongs` (read from /proc).
std::vector<pid_t> ProcessesWhere(const std::function<bool(const ProcessStat&)>& belongs) {
  std::vector<pid_t> members;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return members;
  while (dirent* entry = readdir(proc)) {
    // Entries that are no process, such as "self" or "meminfo", become 0 here and are skipped.
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    // A process can end between the listing and this read; it then has no stat and is left out.
    std::optional<ProcessStat> stat = ReadStat(pid);
    if (stat && belongs(*stat)) members.push_back(pid);
  }
  closedir(proc);
  // Sorted, so that two looks at the same set of processes give equal lists whatever order /proc
  // lists them in.
  std::sort(members.begin(), members.end());
  return members;
}

#if defined(__x86_64__)
// System call numbers differ between architectures, so the filter below has to know which table
// its numbers belong to.
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kAuditArch = AUDIT_ARCH_AARCH64;
#else
#error "RefuseKeystrokeInjection needs this machine's AUDIT_ARCH"
#endif

/// Makes ioctl(fd, TIOCSTI, ...) fail with EPERM in this process and its children; every other
/// system call goes on as before. Runs in the child between fork and exec.
bool RefuseKeystrokeInjection() {
  // The request is an unsigned long; its low 32 bits come first on a little-endian machine.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  // Each jump names how many instructions to skip if equal and if not. A matching architecture
  // skips the kill; a call other than ioctl skips 3 and lands on ALLOW; an ioctl other than
  // TIOCSTI skips 1 and lands there too. Only ioctl with TIOCSTI falls through to EPERM. Adding or
  // removing an instruction means counting these jumps again.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kAuditArch, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_ioctl, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, TIOCSTI, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // The kernel lets an unprivileged process install a filter only after no_new_privs is set, hence
  // this order. Both settings survive exec.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

/// Whether `pid` sleeps in a call that waits for input without a time limit: read, or poll and
/// select without a timeout. A wait with a timeout (the lone-Esc timeout, say) is not idle. A
/// shell waiting for its command counts as idle; the command itself is looked at on its own.
bool WaitsForInput(pid_t pid, const std::string& terminal) {
  // The file holds the call's number in decimal and then its arguments in hexadecimal. A process
  // blocked outside a system call shows -1 with only two more words, so reading the third argument
  // fails and it counts as not waiting.
  std::istringstream file(ReadProcessFile(pid, "syscall"));
  long number = -1;
  if (!(file >> number)) return false;  // "running"
  unsigned long long args[6] = {};
  for (unsigned long long& arg : args) {
    std::string word;
    if (!(file >> word)) return false;
    arg = std::strtoull(word.c_str(), nullptr, 16);
  }
  switch (number) {
    case SYS_read: {
      // On the terminal (zsh, for one, reads it through a descriptor of its own), or on a pipe
      // from another process of the group, which is looked at on its own.
      const std::string fd = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(args[0]);
      char target[256] = {};
      // readlink adds no terminating zero, so the name is cut by the returned length; a failure
      // gives an empty name.
      const ssize_t length = readlink(fd.c_str(), target, sizeof target - 1);
      const std::string read(target, length > 0 ? static_cast<std::size_t>(length) : 0);
      return read == terminal || read.starts_with("pipe:");
    }
    // These count as idle even with WNOHANG or the like, because the arguments are not looked at.
    case SYS_wait4:
    case SYS_waitid:
      return true;
    case SYS_ppoll:
      // Here and for the select calls the argument is a pointer to the time limit; null means
      // there is none.
      return args[2] == 0;
    case SYS_pselect6:
      return args[4] == 0;
#ifdef SYS_poll
    case SYS_poll:
      // poll takes its limit as an int, while /proc shows the whole register. The cast brings back
      // the sign: 0xffffffff becomes -1, which is no limit.
      return static_cast<int>(args[2]) < 0;
#endif
#ifdef SYS_select
    case SYS_select:
      return args[4] == 0;
#endif
    default:
      return false;
  }
}

/// How often `pid` has been switched out: it changes whenever the process ran.
long SwitchCount(pid_t pid) {
  std::istringstream status(ReadProcessFile(pid, "status"));
  long total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("voluntary_ctxt_switches:") ||
        line.starts_with("nonvoluntary_ctxt_switches:")) {
      // Both kinds are added: 12 voluntary and 3 nonvoluntary switches give 15. A process that has
      // gone gives 0.
      total += std::atol(line.c_str() + line.find(':') + 1);
    }
  }
  return total;
}

/// The processes of session `sid` (read from /proc).
std::vector<pid_t> SessionMembers(pid_t sid) {
  // A session also covers the separate process groups that an interactive shell makes for its
  // jobs, which a kill of one group would miss.
  return ProcessesWhere([sid](const ProcessStat& stat) { return stat.session == sid; });
}

struct FlagName {
  tcflag_t bit;
  const char* name;
};

void DescribeFlags(std::string& out, const char* field, tcflag_t before, tcflag_t after,
                   std::initializer_list<FlagName> names) {
  // XOR leaves just the bits that differ. If ICANON and ECHO were switched off, the text becomes
  // "c_lflag: -ICANON -ECHO", in the order of `names`.
  tcflag_t changed = before ^ after;
  if (changed == 0) return;
  out += std::string(out.empty() ? "" : "; ") + field + ":";
  for (const FlagName& flag : names) {
    if ((changed & flag.bit) == 0) continue;
    out += std::string(" ") + ((after & flag.bit) ? "+" : "-") + flag.name;
    changed &= ~flag.bit;
  }
  // What is left after the named bits were cleared has no name in the list and is shown in
  // hexadecimal, so that no change goes unreported.
  if (changed != 0) {
    std::ostringstream bits;
    bits << std::hex << changed;
    out += " bits 0x" + bits.str();
  }
}

}  // namespace

// Throws when a step in the parent fails. Failures after the fork show up on the emulated screen
// and in the exit status instead: 124 to 127, a different one for each step.
PtySession::PtySession(std::vector<std::string> argv, SessionOptions options) {
  if (argv.empty()) throw std::invalid_argument("PtySession needs a command");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = VirtualTerminal::kColumns;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
  growOnRequest_ = options.growOnRequest;
  // The setup is fed before the answer sink is installed and requestsSeen_ is moved behind it, so
  // a size request within the setup does not resize the pty.
  screen_.Feed(options.terminalSetup);
  requestsSeen_ = screen_.Received().size();
  if (const char* name = ttyname(slave_)) slaveName_ = name;
  // Keeps both ends out of programs that other code in the test process starts. The child's copies
  // on 0, 1 and 2 do not inherit this flag.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // ReadAvailable reads until nothing is left and Write may meet a full queue; on a blocking
  // descriptor both could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) Fail("tcgetattr");
  // Makes the kernel's line editing erase a whole UTF-8 character at a backspace instead of one
  // byte.
  modes.c_iflag |= IUTF8;
  if (tcsetattr(slave_, TCSANOW, &modes) != 0) Fail("tcsetattr");
  // Taken after IUTF8 was set, so that this change of the harness does not appear as a difference
  // made by the program.
  tcgetattr(slave_, &modesBefore_);
  if (options.answerTerminalQueries) {
    screen_.SetAnswerSink([this](std::string_view answer) { Write(answer); });
  }

  // The session's own temporary directory, unless the test names one: what the programs leave
  // there when the session is killed (hand-over files, private directories) goes with it.
  bool tmpdirGiven = false;
  for (const auto& entry : options.environment)
    tmpdirGiven = tmpdirGiven || entry.first == "TMPDIR";
  if (!tmpdirGiven) {
    std::string pattern = "/tmp/torvelin-session-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("mkdtemp");
    sessionTemp_ = pattern;
    options.environment.emplace_back("TMPDIR", sessionTemp_);
  }
  alternative_ = std::make_unique<test_support::DoomAlternative>(options.doomAlternative);
  const test_support::DoomAlternative& alternative = *alternative_;
  // Has to follow the TMPDIR entry above. Strings and pointers are made before the fork, and the
  // child uses its own copies of them.
  std::vector<std::string> environment = ChildEnvironment(options);
  std::vector<char*> argvPointers = CStrings(argv);
  std::vector<char*> envPointers = CStrings(environment);
  const std::string directory = options.workingDirectory;
  const bool refuseKeystrokes = options.refuseKeystrokeInjection;

  pid_ = fork();
  if (pid_ < 0) Fail("fork");
  if (pid_ == 0) {
    // Makes the child leader of a new session and group, both numbered pid_, which KillSession
    // relies on. It must come before TIOCSCTTY, since only a session leader can take a controlling
    // terminal.
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    dup2(slave_, STDIN_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(slave_, STDERR_FILENO);
    // Must follow the dup2 calls, as it closes the original slave and whatever else the test
    // process had open.
    close_range(3, ~0U, 0);
    // exec keeps the signal mask, so signals blocked in the test process would stay blocked in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!directory.empty() && chdir(directory.c_str()) != 0) ChildFails("chdir " + directory, 126);
    if (refuseKeystrokes && !RefuseKeystrokeInjection()) {
      ChildFails("refusing TIOCSTI with a seccomp filter", 125);
    }
    if (const char* failed = alternative.UseInThisProcess()) ChildFails(failed, 124);
    execvpe(argvPointers[0], argvPointers.data(), envPointers.data());
    ChildFails(std::string("exec ") + argvPointers[0], 127);
  }
}

// The processes go first, so that none is left writing into the temporary directory while it is
// removed. Errors of the removal are dropped, because a destructor must not throw.
PtySession::~PtySession() {
  KillSession();
  close(master_);
  close(slave_);
  if (!sessionTemp_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(sessionTemp_, ignored);
  }
}

void PtySession::KillSession() {
  if (pid_ <= 0) return;
  // The negative number addresses the whole process group of the child.
  if (!Exited()) kill(-pid_, SIGKILL);
  // Whatever the child started in its session (a program run from bash has its own process
  // group there) goes as well.
  for (pid_t member : SessionMembers(pid_)) kill(member, SIGKILL);
  // SIGKILL cannot be caught or ignored, so this wait without a time limit comes to an end. It
  // also keeps the child from remaining as a zombie.
  if (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) status_ = DecodeStatus(status);
  }
}

pid_t PtySession::ForegroundGroup() const {
  // Asked of the master, Linux names the foreground group of the session on the slave side,
  // although the test process is not in that session.
  return tcgetpgrp(master_);
}

PtySession::Activity PtySession::ActivityNow() const {
  Activity activity;
  const pid_t group = ForegroundGroup();
  if (group <= 0) return activity;
  // Zombies and dead processes are left out: they do not wait for input and would keep the group
  // from ever looking idle.
  activity.processes = ProcessesWhere([group](const ProcessStat& stat) {
    return stat.pgrp == group && stat.state != 'Z' && stat.state != 'X';
  });
  for (pid_t process : activity.processes) activity.switches += SwitchCount(process);
  return activity;
}

// Gives the activity only if every foreground process waits for input and nothing is under way in
// either direction. A group without living processes counts as idle too, so the final screen of an
// ended program can still be examined.
std::optional<PtySession::Activity> PtySession::IdleActivity() const {
  Activity activity = ActivityNow();
  for (pid_t process : activity.processes) {
    if (!WaitsForInput(process, slaveName_)) return std::nullopt;
  }
  // Typed input not yet taken: still in the input queue, or the program has not run since.
  int waiting = 0;
  if (ioctl(slave_, TIOCINQ, &waiting) == 0 && waiting > 0) return std::nullopt;
  // If the switch count was 15 before the input was written and is still 15, the program is
  // blocked in the same read as before and its screen is the old one.
  if (!activity.processes.empty() && activity == atLastInput_) return std::nullopt;
  // Output that is still in the pty is missing from the screen, so the program may be waiting
  // while the screen is incomplete.
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) return std::nullopt;
  return activity;
}

void PtySession::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  // Must be taken before the first byte goes out. Afterwards the program might already have
  // reacted, and IdleActivity would take its new state for the old one until the wait times out.
  atLastInput_ = ActivityNow();
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    // EAGAIN means that the input queue is full and EINTR that a signal came; both are tried again
    // after up to 10 ms.
    if (written < 0 && errno != EAGAIN && errno != EINTR) Fail("write to the pty");
    pollfd out{master_, POLLOUT, 0};
    poll(&out, 1, 10);
    ReadAvailable(0);  // a child that writes while we type must not block us both
  }
}

// Waits up to `waitMs` for output, then takes all there is; true means that the screen was fed.
// The parent keeps the slave open, so the end of the child does not hang up the master and its
// last output stays readable.
bool PtySession::ReadAvailable(int waitMs) {
  pollfd in{master_, POLLIN, 0};
  if (poll(&in, 1, waitMs) <= 0 || (in.revents & POLLIN) == 0) return false;
  bool any = false;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    screen_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    any = true;
  }
  if (growOnRequest_) GrowOnRequest();
  return any;
}

void PtySession::GrowOnRequest() {
  const std::string& received = screen_.Received();
  // Looks for requests of the form ESC [ 8 ; rows ; columns t. "\x1b[8;50;80t" sets 50 rows and 80
  // columns.
  for (std::size_t at; (at = received.find("\x1b[8;", requestsSeen_)) != std::string::npos;) {
    const std::size_t end = received.find('t', at);
    if (end == std::string::npos) return;  // the rest is still to come
    // Moved on before the parse, so that a malformed request is passed over once and not found
    // again forever.
    requestsSeen_ = end + 1;
    int rows = 0;
    int columns = 0;
    if (std::sscanf(received.c_str() + at, "\x1b[8;%d;%dt", &rows, &columns) != 2) continue;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // A changed size makes the kernel send SIGWINCH to the foreground group, as a real terminal
    // window would cause.
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // The last 8 bytes are searched again next time, since a request may be cut inside its four-byte
  // start: 100 bytes received moves the mark to 92. The maximum keeps it from going back over a
  // request already handled.
  requestsSeen_ = std::max(requestsSeen_, received.size() > 8 ? received.size() - 8 : 0);
}

void PtySession::Type(std::string_view text) {
  Write(text);
}

// Without the wait, the bytes of a following key could join the Esc and be read as one escape
// sequence.
void PtySession::Press(Key key, int times) {
  for (int i = 0; i < times; ++i) {
    Write(screen_.EncodeKey(key));
    // The program takes a lone Esc once its Esc timeout has passed; idle, it has.
    if (key == Key::kEsc) WaitForIdle();
  }
}

void PtySession::TypeLine(std::string_view text) {
  Type(text);
  Press(Key::kEnter);
}

void PtySession::Pump(Timeout duration) {
  const auto deadline = Clock::now() + duration;
  while (Clock::now() < deadline) ReadAvailable(std::min(MillisecondsLeft(deadline), 50));
}

// Asks `done` only after the same idle activity has been seen for kIdleSettle. An idle state first
// seen at 0 ms and unchanged at 20 ms qualifies; output or one more context switch starts the time
// anew. The first round can only note the state, so a timeout below 20 ms is bound to give false.
bool PtySession::WaitUntil(const std::function<bool()>& done, Timeout timeout) {
  const auto deadline = Clock::now() + timeout;
  std::optional<Activity> idle;  // idle since `since`, unchanged
  Clock::time_point since;
  for (;;) {
    const bool output = ReadAvailable(0);
    std::optional<Activity> now = output ? std::nullopt : IdleActivity();
    if (!now) {
      idle.reset();
    } else if (!idle || *idle != *now) {
      idle = now;
      since = Clock::now();
    } else if (Clock::now() - since >= kIdleSettle && done()) {
      return true;
    }
    if (Clock::now() >= deadline) return false;
    // Sleeps for at most 5 ms, yet wakes at once for output, which ends the idle time.
    if (ReadAvailable(std::min(MillisecondsLeft(deadline), 5))) idle.reset();
  }
}

// For screens that pass without the program stopping for input: unlike WaitUntil it does not
// require idleness, and it looks at the present screen before reading any more.
bool PtySession::WatchUntil(const std::function<bool()>& done, Timeout timeout) {
  const auto deadline = Clock::now() + timeout;
  // On a busy machine one read can hold the watched screen and the next one as well: `done` is
  // looked at after every piece of output, not only after each read.
  bool met = done();
  // `met` stays true once set, even if the same read goes on to overwrite the screen that was
  // looked for.
  screen_.SetPieceObserver([&] { met = met || done(); });
  // The observer refers to local variables, so it has to be taken off on every way out, by return
  // or by exception.
  struct Unobserve {
    VirtualTerminal& screen;
    ~Unobserve() { screen.SetPieceObserver({}); }
  } unobserve{screen_};
  while (!met) {
    if (Clock::now() >= deadline) return false;
    ReadAvailable(std::min(MillisecondsLeft(deadline), 20));
  }
  return true;
}

bool PtySession::WaitForIdle(Timeout timeout) {
  return WaitUntil([] { return true; }, timeout);
}

bool PtySession::WaitForText(int row, std::string_view text, Timeout timeout) {
  return WaitUntil([&] { return screen_.RowText(row).find(text) != std::string::npos; }, timeout);
}

bool PtySession::WaitForScreenContaining(std::string_view text, Timeout timeout) {
  // Each row is searched on its own, so a text that breaks across two rows is not found.
  return WaitUntil(
      [&] {
        for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
          if (screen_.RowText(row).find(text) != std::string::npos) return true;
        }
        return false;
      },
      timeout);
}

bool PtySession::WaitForPrompt(std::string_view prompt, Timeout timeout) {
  int characters = 0;  // the cursor counts cells, the prompt is UTF-8
  // Bytes of the form 10xxxxxx continue a character and are not counted: "ö" is two bytes but adds
  // 1. Each character is taken to fill one cell.
  for (char c : prompt) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  std::string trimmed(prompt);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  // For "Größe: " there are 7 characters, so the cursor must be in column 8 of a row that reads
  // "Größe:". Requiring the cursor there rules out an older copy of the prompt higher up and one
  // with an answer typed behind it.
  return WaitUntil(
      [&] {
        const CursorState cursor = screen_.Cursor();
        return cursor.column == characters + 1 && screen_.TrimmedRow(cursor.row) == trimmed;
      },
      timeout);
}

// The status can be collected from the kernel only once, so it is kept in status_ and later calls
// answer from there.
bool PtySession::Exited() {
  if (status_) return true;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = DecodeStatus(status);
    if (WIFSIGNALED(status)) endSignal_ = WTERMSIG(status);
  }
  return status_.has_value();
}

std::optional<int> PtySession::WaitForExit(Timeout timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!Exited()) {
    if (Clock::now() >= deadline) return std::nullopt;
    // Reading goes on during the wait, because a child that fills the pty's buffer would block in
    // write and not reach its exit.
    ReadAvailable(std::min(MillisecondsLeft(deadline), 20));
  }
  // The pty hands output on asynchronously: read until it has been quiet for a moment.
  while (ReadAvailable(50)) {
  }
  return status_;
}

// Works after the program's end as well, since the parent's own slave descriptor keeps the
// terminal and its modes alive.
termios PtySession::ModesNow() const {
  termios modes{};
  if (tcgetattr(slave_, &modes) != 0) Fail("tcgetattr");
  return modes;
}

// Empty if nothing compared here differs. Parts are joined by "; ", for example "c_lflag: -ICANON
// -ECHO; VMIN 1 -> 0". The line speeds are not compared.
std::string PtySession::ModeDifferences(const termios& before, const termios& after) {
  std::string out;
  DescribeFlags(out, "c_iflag", before.c_iflag, after.c_iflag,
                {{IGNBRK, "IGNBRK"},
                 {BRKINT, "BRKINT"},
                 {IGNPAR, "IGNPAR"},
                 {PARMRK, "PARMRK"},
                 {INPCK, "INPCK"},
                 {ISTRIP, "ISTRIP"},
                 {INLCR, "INLCR"},
                 {IGNCR, "IGNCR"},
                 {ICRNL, "ICRNL"},
                 {IXON, "IXON"},
                 {IXANY, "IXANY"},
                 {IXOFF, "IXOFF"},
                 {IMAXBEL, "IMAXBEL"},
                 {IUTF8, "IUTF8"}});
  DescribeFlags(
      out, "c_oflag", before.c_oflag, after.c_oflag,
      {{OPOST, "OPOST"}, {ONLCR, "ONLCR"}, {OCRNL, "OCRNL"}, {ONOCR, "ONOCR"}, {ONLRET, "ONLRET"}});
  // CSIZE is a mask of several bits, so its sign tells only whether one of them is set afterwards.
  DescribeFlags(out, "c_cflag", before.c_cflag, after.c_cflag,
                {{CSIZE, "CSIZE"},
                 {CSTOPB, "CSTOPB"},
                 {CREAD, "CREAD"},
                 {PARENB, "PARENB"},
                 {PARODD, "PARODD"},
                 {HUPCL, "HUPCL"},
                 {CLOCAL, "CLOCAL"}});
  DescribeFlags(out, "c_lflag", before.c_lflag, after.c_lflag,
                {{ISIG, "ISIG"},
                 {ICANON, "ICANON"},
                 {ECHO, "ECHO"},
                 {ECHOE, "ECHOE"},
                 {ECHOK, "ECHOK"},
                 {ECHONL, "ECHONL"},
                 {NOFLSH, "NOFLSH"},
                 {TOSTOP, "TOSTOP"},
                 {ECHOCTL, "ECHOCTL"},
                 {ECHOKE, "ECHOKE"},
                 {IEXTEN, "IEXTEN"}});
  const std::initializer_list<std::pair<int, const char*>> chars = {
      {VINTR, "VINTR"},   {VQUIT, "VQUIT"}, {VERASE, "VERASE"},    {VKILL, "VKILL"},
      {VEOF, "VEOF"},     {VTIME, "VTIME"}, {VMIN, "VMIN"},        {VSTART, "VSTART"},
      {VSTOP, "VSTOP"},   {VSUSP, "VSUSP"}, {VEOL, "VEOL"},        {VWERASE, "VWERASE"},
      {VLNEXT, "VLNEXT"}, {VEOL2, "VEOL2"}, {VREPRINT, "VREPRINT"}};
  for (const auto& [index, name] : chars) {
    if (before.c_cc[index] != after.c_cc[index]) {
      out += std::string(out.empty() ? "" : "; ") + name + " " +
             std::to_string(before.c_cc[index]) + " -> " + std::to_string(after.c_cc[index]);
    }
  }
  return out;
}

std::unique_ptr<PtySession> StartInteractiveBash(const BashOptions& options) {
  SessionOptions session = options.session;
  std::string path;
  // The directories go before the inherited PATH: "/a" and "/b" give "/a:/b:" followed by it, so
  // programs there are found first.
  for (const std::string& directory : options.pathFront) path += directory + ":";
  const char* inherited = std::getenv("PATH");
  path += inherited != nullptr ? inherited : "/usr/bin:/bin";
  // Inserted at the front, where ChildEnvironment lets later entries win: a PATH or PS1 in the
  // test's own session options replaces the one made here.
  session.environment.insert(
      session.environment.begin(),
      {{"PS1", options.prompt}, {"PATH", path}, {"HISTFILE", "/dev/null"}, {"PROMPT_COMMAND", ""}});
  std::vector<std::string> argv = options.wrapper;
  // A wrapper, if given, gets bash and its switches as arguments. Without startup files nothing
  // there can replace the prompt that is waited for next.
  argv.insert(argv.end(), {"bash", "--norc", "--noprofile", "-i"});
  auto bash = std::make_unique<PtySession>(argv, session);
  // On a timeout the test is marked as failed and the caller gets null, which it has to check
  // before using the session.
  if (!bash->WaitForScreenContaining(options.prompt)) {
    ADD_FAILURE() << "bash showed no prompt:\n" << bash->Screen().Dump();
    return nullptr;
  }
  return bash;
}

}  // namespace torvelin::e2e
