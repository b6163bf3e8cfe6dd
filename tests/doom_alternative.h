#pragma once
// Debian's `doom` alternative as a test of the alternative itself wants it for the programs it
// starts: a copy of /etc/alternatives with `doom` naming the engine is put in its place in a
// private mount namespace of the child alone. Only root can make one, and only where the system
// lets it (not in a chroot whose / is no mount point, nor in a container without the right);
// Unavailable() says why not, for the test to skip. Every other test chooses its engine as a
// player does, with TORVELIN_ENGINE.

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvelin::test_support {

class DoomAlternative {
 public:
  /// `engine` a program in /usr/games ("chocolate-doom"); empty: the machine's own choice.
  explicit DoomAlternative(const std::string& engine) {
    if (engine.empty()) return;
    std::string pattern = "/tmp/torvelin-alternatives-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    directory_ = pattern;
    // Readable as /etc/alternatives is, for a program the test runs as another user.
    std::filesystem::permissions(directory_, std::filesystem::perms(0755));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kAlternatives, error)) {
      if (entry.path().filename() == "doom" || !entry.is_symlink()) continue;
      std::filesystem::create_symlink(std::filesystem::read_symlink(entry.path()),
                                      directory_ / entry.path().filename(), error);
    }
    std::filesystem::create_symlink("/usr/games/" + engine, directory_ / "doom");
  }
  ~DoomAlternative() {
    if (directory_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  DoomAlternative(const DoomAlternative&) = delete;
  DoomAlternative& operator=(const DoomAlternative&) = delete;

  /// Why no test can set the alternative on this machine; nothing when one can. Tried in a
  /// child, as a session's child does it.
  static std::optional<std::string> Unavailable() {
    if (::geteuid() != 0) return "only root can set the doom alternative for a test";
    if (!std::filesystem::is_directory(kAlternatives))
      return std::string(kAlternatives) + " is missing";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) ::_exit(PrivateNamespace() == nullptr ? 0 : errno == 0 ? 255 : errno);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "the probe failed";
    if (WEXITSTATUS(status) == 0) return std::nullopt;
    return "no private mount namespace for the doom alternative here: " +
           std::string(std::strerror(WEXITSTATUS(status)));
  }

  /// In the child after fork, before exec: nothing when done (or nothing to do), else the step
  /// that failed, with errno set.
  const char* UseInThisProcess() const {
    if (directory_.empty()) return nullptr;
    if (const char* failed = PrivateNamespace()) return failed;
    if (::mount(directory_.c_str(), kAlternatives, nullptr, MS_BIND, nullptr) != 0) {
      return "bind-mounting the doom alternative's copy";
    }
    return nullptr;
  }

 private:
  static const char* PrivateNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) return "unshare(CLONE_NEWNS)";
    // Without it the bind mount below would reach the machine's own namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return "making / private in the mount namespace";
    }
    return nullptr;
  }

  static constexpr const char* kAlternatives = "/etc/alternatives";
  std::filesystem::path directory_;
};

}  // namespace torvelin::test_support
