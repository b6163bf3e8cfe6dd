/*
 * Finds programs on the search path, resolves links to them, and runs one as a child process until
 * it ends. Run sets up three guards before the spawn: one ignores interrupts here, one holds back
 * the end signals until they can be forwarded, and one gives the child a fresh signal state. They
 * are undone in reverse order on return or exception. The child's id reaches the signal handler
 * through one global, so only one Run may be active at a time.
 */
#include "platform/host_processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/program_end.h"

extern char** environ;

namespace torvelin {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status;
  // access alone would also accept a directory, whose execute bit means search permission.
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

/// The program being waited for, for the forwarding handler.
volatile sig_atomic_t runningChild = 0;

void ForwardToChild(int signal) {
  // The id is read once, so the check and the kill use the same value. With 0, kill would signal
  // this process's whole group.
  const pid_t child = runningChild;
  if (child > 0) ::kill(child, signal);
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
    // The id is stored before the handlers are set and the old mask returns last, so a signal held
    // back since the constructor finds the child's id when it is delivered.
    runningChild = child;
    struct sigaction forward {};
    forward.sa_handler = ForwardToChild;
    sigemptyset(&forward.sa_mask);
    ::sigaction(SIGTERM, &forward, &savedTerm_);
    ::sigaction(SIGHUP, &forward, &savedHup_);
    forwarding_ = true;
    ::sigprocmask(SIG_SETMASK, &savedMask_, nullptr);
  }
  ~EndSignalsForwarded() {
    // Blocking again keeps the handler from running while the old actions return and the id is
    // cleared; a signal arriving meanwhile waits and meets the restored action.
    const sigset_t ends = EndSignals();
    ::sigprocmask(SIG_BLOCK, &ends, nullptr);
    // After a failed spawn Forward was not called, so no actions were saved and only the mask is
    // put back.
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

/// posix_spawn attributes: default handling of the interrupts and the end signals, and no blocked
/// signals.
class SpawnAttributes {
 public:
  // Ignored signals and the signal mask both carry over into a new program, so without these
  // settings the child would ignore Ctrl-C and start with SIGTERM and SIGHUP blocked.
  SpawnAttributes() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

// Builds the paths without looking at the disk; Find does that. The name "prog" with
// "/bin::lib:/opt/" gives "/bin/prog", "/opt/prog" and "/usr/games/prog": empty and relative
// entries are dropped, so the result does not depend on the current directory.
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
    // Without a colon left, substr takes the whole rest, so the last entry is added before the
    // loop ends.
    add(pathValue.substr(0, colon));
    if (colon == std::string_view::npos) break;
    pathValue.remove_prefix(colon + 1);
  }
  // Added last, so a program found through PATH wins; if PATH lists it too, the repeat only costs
  // Find a second look.
  add("/usr/games");
  return candidates;
}

std::optional<std::string> HostProcesses::Find(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (const std::string& candidate : ProgramCandidates(name, path != nullptr ? path : "")) {
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::nullopt;
}

int HostProcesses::Run(const std::vector<std::string>& argv) {
  if (argv.empty()) throw ProcessError("no program given");
  std::vector<char*> pointers;
  // The pointers borrow argv's strings, which outlive the spawn call.
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);

  InterruptsIgnored ignored;
  EndSignalsForwarded forwarded;
  SpawnAttributes attributes;
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] must already be a path, such as Find returns. It
  // returns its error number and does not report through errno.
  int error =
      ::posix_spawn(&pid, argv[0].c_str(), nullptr, attributes.get(), pointers.data(), environ);
  if (error != 0) throw ProcessError(argv[0] + ": " + std::strerror(error));
  forwarded.Forward(pid);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A forwarded signal can interrupt the wait; the child may still be running, so the loop waits
    // again.
    if (errno != EINTR) throw ProcessError(argv[0] + ": " + std::strerror(errno));
  }
  // A child ended by SIGTERM (15) gives kSignalStatus + 15.
  if (WIFSIGNALED(status)) return kSignalStatus + WTERMSIG(status);
  return WEXITSTATUS(status);
}

std::optional<std::string> HostProcesses::Resolve(const std::string& link) {
  // Given a null buffer, realpath allocates the result, which must be released with free once
  // copied. It fails when the link points nowhere.
  char* resolved = ::realpath(link.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string path = resolved;
  std::free(resolved);
  if (!IsExecutableFile(path)) return std::nullopt;
  return path;
}

}  // namespace torvelin
