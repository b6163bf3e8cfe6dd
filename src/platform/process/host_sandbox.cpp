#include "platform/process/host_sandbox.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "platform/error_reason.h"
#include "platform/process/processes.h"

namespace torvelin {
namespace {

// The rights of each ABI version, also where the installed header is older than the kernel.
// Version 1 (Linux 5.13): running, reading, writing files, listing, making and removing entries.
constexpr std::uint64_t kExecute = 1ULL << 0;
constexpr std::uint64_t kWriteFile = 1ULL << 1;
constexpr std::uint64_t kReadFile = 1ULL << 2;
constexpr std::uint64_t kReadDir = 1ULL << 3;
constexpr std::uint64_t kVersion1 = (1ULL << 13) - 1;
// Version 2 (5.19): linking or renaming a file into another directory.
constexpr std::uint64_t kRefer = 1ULL << 13;
// Version 3 (6.2): truncating a file (truncate, O_TRUNC) apart from writing it.
constexpr std::uint64_t kTruncate = 1ULL << 14;
// Version 4 (6.7): TCP bind and connect. Not handled: the network games need them.
// Version 5 (6.10): ioctl on device files (sound, graphics).
constexpr std::uint64_t kIoctlDev = 1ULL << 15;
// Version 6 (6.12): scopes. Signals to processes outside the sandbox are refused; abstract UNIX
// sockets are not scoped, the display's socket (@/tmp/.X11-unix/X0) is one.
constexpr std::uint64_t kScopeSignal = 1ULL << 1;
// Version 7 (6.15) brings audit logging, 8 the ruleset on all threads at once (the child has one
// thread), 9 connecting to UNIX sockets by path (not handled: the display's and the sound's
// sockets must stay reachable), and later ones rights this program leaves as they are: a right
// a ruleset does not handle stays allowed, which is how Landlock keeps old programs working.

/// The ruleset's attributes as the kernel reads them; older kernels are given the part they know.
struct RulesetAttributes {
  std::uint64_t handledAccessFs = 0;
  std::uint64_t handledAccessNet = 0;  // version 4
  std::uint64_t scoped = 0;            // version 6
};

long CreateRuleset(const RulesetAttributes* attributes, std::size_t size, std::uint32_t flags) {
  return ::syscall(SYS_landlock_create_ruleset, attributes, size, flags);
}

std::uint64_t HandledFs(int version) {
  std::uint64_t handled = kVersion1;
  if (version >= 2) handled |= kRefer;
  if (version >= 3) handled |= kTruncate;
  if (version >= 5) handled |= kIoctlDev;
  return handled;
}

/// The rights a rule may give a file that is not a directory.
constexpr std::uint64_t kFileRights = kExecute | kWriteFile | kReadFile | kTruncate | kIoctlDev;

[[noreturn]] void Fail(const std::string& what, int error) {
  throw ProcessError("Landlock: " + what + ": " + ErrorReason(error));
}

}  // namespace

int LandlockVersion() {
  const long version = CreateRuleset(nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  return version < 0 ? 0 : static_cast<int>(version);
}

bool HostSandbox::Available() {
  return LandlockVersion() >= 1;
}

LandlockRuleset::LandlockRuleset(const SandboxRules& rules) {
  const int version = LandlockVersion();
  if (version < 1) Fail("not offered by the kernel", ENOSYS);
  const std::uint64_t handled = HandledFs(version);
  RulesetAttributes attributes;
  attributes.handledAccessFs = handled;
  std::size_t size = sizeof attributes.handledAccessFs;
  if (version >= 4) size += sizeof attributes.handledAccessNet;
  if (version >= 6) {
    attributes.scoped = kScopeSignal;
    size += sizeof attributes.scoped;
  }
  const long fd = CreateRuleset(&attributes, size, 0);
  if (fd < 0) Fail("ruleset", errno);
  fd_ = static_cast<int>(fd);
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  try {
    AddRules(rules, handled);
  } catch (...) {
    ::close(fd_);
    throw;
  }
}

void LandlockRuleset::AddRules(const SandboxRules& rules, std::uint64_t handled) {
  const std::uint64_t read = kExecute | kReadFile | kReadDir;
  const std::uint64_t device = kReadFile | kReadDir | kWriteFile | kTruncate | kIoctlDev;
  auto allow = [&](const std::string& path, std::uint64_t access) {
    const int target = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (target < 0) return;  // nothing there to reach
    struct stat status;
    if (::fstat(target, &status) == 0) {
      landlock_path_beneath_attr beneath{};
      beneath.allowed_access = access & handled & (S_ISDIR(status.st_mode) ? ~0ULL : kFileRights);
      beneath.parent_fd = target;
      const long added =
          ::syscall(SYS_landlock_add_rule, fd_, LANDLOCK_RULE_PATH_BENEATH, &beneath, 0);
      const int error = errno;
      ::close(target);
      if (added != 0) Fail(path, error);
      return;
    }
    ::close(target);
  };
  for (const std::string& path : rules.readable) allow(path, read);
  for (const std::string& path : rules.devices) allow(path, device);
  for (const std::string& path : rules.writable) allow(path, handled);
}

LandlockRuleset::~LandlockRuleset() {
  if (fd_ >= 0) ::close(fd_);
}

int LandlockRuleset::RestrictSelf() const {
  // Without it an unprivileged process may not restrict itself; it also keeps a set-user-ID
  // program from gaining rights the sandbox would then not see.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return errno;
  if (::syscall(SYS_landlock_restrict_self, fd_, 0) != 0) return errno;
  return 0;
}

}  // namespace torvelin
