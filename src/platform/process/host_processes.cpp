#include "platform/process/host_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/error_reason.h"
#include "platform/process/host_sandbox.h"
#include "platform/program_end.h"

extern char** environ;

namespace torvelin {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

/// Ignores Ctrl-C and Ctrl-\ in this process for its lifetime, as system() does while a
/// command runs.
class InterruptsIgnored {
 public:
  InterruptsIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &savedInt_);
    ::sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~InterruptsIgnored() {
    ::sigaction(SIGINT, &savedInt_, nullptr);
    ::sigaction(SIGQUIT, &savedQuit_, nullptr);
  }
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
};

/// The program being waited for, for the forwarding handler, and whether an end signal was
/// passed on to it.
volatile sig_atomic_t runningChild = 0;
volatile sig_atomic_t endPassedOn = 0;

void ForwardToChild(int signal) {
  const pid_t child = runningChild;
  if (child > 0) {
    ::kill(child, signal);
    endPassedOn = 1;
  }
}

sigset_t EndSignals() {
  sigset_t ends;
  sigemptyset(&ends);
  sigaddset(&ends, SIGTERM);
  sigaddset(&ends, SIGHUP);
  return ends;
}

/// While the program runs, a SIGTERM or SIGHUP for this process (a closed terminal, a kill) is
/// passed on to it: it ends, and this process lives on to clean up after it. The signals are
/// blocked from before the start until the handler knows the program, so none is lost.
class EndSignalsForwarded {
 public:
  EndSignalsForwarded() {
    const sigset_t ends = EndSignals();
    ::sigprocmask(SIG_BLOCK, &ends, &savedMask_);
  }
  void Forward(pid_t child) {
    runningChild = child;
    endPassedOn = 0;
    struct sigaction forward {};
    forward.sa_handler = ForwardToChild;
    sigemptyset(&forward.sa_mask);
    ::sigaction(SIGTERM, &forward, &savedTerm_);
    ::sigaction(SIGHUP, &forward, &savedHup_);
    forwarding_ = true;
    ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
  }
  ~EndSignalsForwarded() {
    const sigset_t ends = EndSignals();
    ::sigprocmask(SIG_BLOCK, &ends, nullptr);
    if (forwarding_) {
      ::sigaction(SIGTERM, &savedTerm_, nullptr);
      ::sigaction(SIGHUP, &savedHup_, nullptr);
    }
    runningChild = 0;
    ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
  }
  EndSignalsForwarded(const EndSignalsForwarded&) = delete;
  EndSignalsForwarded& operator=(const EndSignalsForwarded&) = delete;

 private:
  sigset_t savedMask_{};
  struct sigaction savedTerm_ {};
  struct sigaction savedHup_ {};
  bool forwarding_ = false;
};

/// How long a program has to end after an end signal was passed on to it, before SIGKILL.
constexpr std::chrono::seconds kEndGrace{3};

/// The signal the program gets when this process ends first, even by SIGKILL: the one this
/// process passes on at its own end, so the engine ends the same way either way.
constexpr int kParentDeathSignal = SIGTERM;

/// The step of the child's start that failed, for a message that names what failed.
enum class StartStep : int { kDirectory, kSandbox, kProgram };

/// What the child reports when its start failed.
struct StartFailure {
  StartStep step = StartStep::kProgram;
  int error = 0;
};

/// A pipe whose write end the child holds across exec: closed by a successful exec, or carrying
/// the step that failed and its errno.
class ExecReport {
 public:
  ExecReport() {
    if (::pipe2(ends_, O_CLOEXEC) != 0) {
      throw ProcessError(std::string("pipe: ") + ErrorReason(errno));
    }
  }
  ~ExecReport() {
    for (int end : ends_) {
      if (end >= 0) ::close(end);
    }
  }
  ExecReport(const ExecReport&) = delete;
  ExecReport& operator=(const ExecReport&) = delete;

  /// In the child, after a failed step.
  void Send(StartStep step, int error) const {
    const StartFailure failure{step, error};
    [[maybe_unused]] ssize_t written = ::write(ends_[1], &failure, sizeof failure);
  }
  /// In the parent: the child's failure, or error 0 once the exec has closed the pipe.
  StartFailure Receive() {
    ::close(ends_[1]);
    ends_[1] = -1;
    StartFailure failure;
    ssize_t got;
    while ((got = ::read(ends_[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    return got == static_cast<ssize_t>(sizeof failure) ? failure : StartFailure{};
  }

 private:
  int ends_[2] = {-1, -1};
};

/// The child's side of the start, between fork and exec (async-signal-safe calls only): it ends
/// with this process, gets the default handling of the interrupts and the end signals and no
/// blocked signal, enters its directory and its sandbox, then becomes the program.
[[noreturn]] void BecomeProgram(char* const* argv, char* const* environment, pid_t parent,
                                const char* directory, const LandlockRuleset* sandbox,
                                const ExecReport& report) {
  // Had this process ended before the request took hold, no signal would come: the child would
  // already belong to another parent.
  if (::prctl(PR_SET_PDEATHSIG, kParentDeathSignal) != 0 || ::getppid() != parent) {
    ::_exit(kSignalStatus + kParentDeathSignal);
  }
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::sigaction(signal, &defaults, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (directory != nullptr && ::chdir(directory) != 0) {
    report.Send(StartStep::kDirectory, errno);
    ::_exit(127);
  }
  if (sandbox != nullptr) {
    if (const int error = sandbox->RestrictSelf(); error != 0) {
      report.Send(StartStep::kSandbox, error);
      ::_exit(127);
    }
  }
  ::execve(argv[0], argv, environment);
  report.Send(StartStep::kProgram, errno);
  ::_exit(127);
}

}  // namespace

std::vector<std::string> ProgramCandidates(std::string_view name, std::string_view pathValue) {
  std::vector<std::string> candidates;
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    return candidates;
  }
  auto add = [&](std::string_view directory) {
    if (directory.empty() || directory.front() != '/') return;
    std::string path(directory);
    if (path.back() != '/') path += '/';
    candidates.push_back(path + std::string(name));
  };
  while (true) {
    std::size_t colon = pathValue.find(':');
    add(pathValue.substr(0, colon));
    if (colon == std::string_view::npos) break;
    pathValue.remove_prefix(colon + 1);
  }
  add("/usr/games");
  return candidates;
}

std::optional<std::string> HostProcesses::Find(const std::string& name) {
  return HostProgramFinder().Find(name);
}

std::optional<std::string> HostProcesses::Resolve(const std::string& link) {
  return HostProgramFinder().Resolve(link);
}

std::optional<std::string> HostProgramFinder::Find(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (const std::string& candidate : ProgramCandidates(name, path != nullptr ? path : "")) {
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

int HostProcesses::Run(const std::vector<std::string>& argv, const RunOptions& options) {
  if (argv.empty()) throw ProcessError("no program given");
  std::vector<char*> pointers;
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  std::optional<LandlockRuleset> sandbox;
  if (options.sandbox) sandbox.emplace(*options.sandbox);
  // Mesa's shader cache lives in the home, which the sandbox keeps closed: a confined program
  // would say at every start that it cannot make it. The cache is left off for it instead (a
  // cache the program may write would be one a planted program could poison for others).
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable)
    environment.push_back(*variable);
  static char noShaderCache[] = "MESA_SHADER_CACHE_DISABLE=true";
  if (sandbox && std::getenv("MESA_SHADER_CACHE_DISABLE") == nullptr) {
    environment.push_back(noShaderCache);
  }
  environment.push_back(nullptr);

  InterruptsIgnored ignored;
  EndSignalsForwarded forwarded;
  ExecReport report;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw ProcessError(argv[0] + ": " + ErrorReason(errno));
  if (pid == 0) {
    BecomeProgram(pointers.data(), environment.data(), parent,
                  options.directory.empty() ? nullptr : options.directory.c_str(),
                  sandbox ? &*sandbox : nullptr, report);
  }
  const StartFailure failure = report.Receive();
  int status = 0;
  bool reaped = false;
  // Whether the program has ended; an end signal passed on to it interrupts the wait.
  auto reap = [&](int flags) {
    while (!reaped) {
      const pid_t got = ::waitpid(pid, &status, flags);
      if (got == pid) reaped = true;
      if (got == 0) return false;
      if (got < 0 && errno != EINTR) throw ProcessError(argv[0] + ": " + ErrorReason(errno));
      if (got < 0 && endPassedOn) return false;
    }
    return true;
  };
  if (failure.error != 0) {
    while (!reap(0)) {
    }
    const std::string what = failure.step == StartStep::kDirectory ? options.directory
                             : failure.step == StartStep::kSandbox ? std::string("Landlock")
                                                                   : argv[0];
    throw ProcessError(what + ": " + ErrorReason(failure.error));
  }
  forwarded.Forward(pid);
  const int ending = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const sigset_t ends = EndSignals();
  while (!reap(WNOHANG)) {
    if (endPassedOn) {
      // A program deaf to the end signal (or stuck in its own handler) is killed after a grace.
      const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
      while (!reap(WNOHANG)) {
        if (std::chrono::steady_clock::now() >= deadline) {
          ::kill(pid, SIGKILL);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      endPassedOn = 0;
      continue;
    }
    // Waits for the program's end or an end signal. The signals come in only within ppoll, so
    // one that arrives between the look above and the wait is not missed; without a pidfd (an
    // old kernel) the wait looks again every 100 ms.
    sigset_t outside;
    ::sigprocmask(SIG_BLOCK, &ends, &outside);
    if (!endPassedOn) {
      pollfd end{ending, POLLIN, 0};
      const timespec tick{0, 100'000'000};
      ::ppoll(&end, 1, ending >= 0 ? nullptr : &tick, &outside);
    }
    ::sigprocmask(SIG_SETMASK, &outside, nullptr);
  }
  if (ending >= 0) ::close(ending);
  if (WIFSIGNALED(status)) return kSignalStatus + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::optional<std::string> HostProgramFinder::Resolve(const std::string& link) {
  char* resolved = ::realpath(link.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path = resolved;
  std::free(resolved);
  if (!IsExecutableFile(path)) return std::nullopt;
  return path;
}

}  // namespace torvelin
