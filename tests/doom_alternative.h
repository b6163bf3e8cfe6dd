#pragma once
// Debian's `doom` alternative as a test wants it for the programs it starts: the game start takes
// the engine that /usr/games/doom names, so a test that lets it choose must not depend on the
// machine's own choice. A copy of /etc/alternatives with `doom` naming the engine is put in its
// place in a private mount namespace of the child alone (root only; elsewhere the machine's own
// choice stays).

#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvelin::test_support {

class DoomAlternative {
 public:
  /// `engine` a program in /usr/games ("chocolate-doom"); empty: the machine's own choice.
  explicit DoomAlternative(const std::string& engine) {
    if (engine.empty() || ::geteuid() != 0 || !std::filesystem::is_directory(kAlternatives)) {
      return;
    }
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

  /// In the child after fork, before exec: false when the namespace could not be made.
  bool UseInThisProcess() const {
    if (directory_.empty()) return true;
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(directory_.c_str(), kAlternatives, nullptr, MS_BIND, nullptr) == 0;
  }

 private:
  static constexpr const char* kAlternatives = "/etc/alternatives";
  std::filesystem::path directory_;
};

}  // namespace torvelin::test_support
