#pragma once
// Users of the host made for one test, and a way to run a piece of the test as one of them: for
// the behaviour of the file services between users who share a game directory, and for what an
// ordinary user may not do (root may write anywhere).

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace torvelin::testing {

/// Two users, each with a group of their own, who are both members of a third group; made with
/// groupadd and useradd and removed at the end. Only root can make them: where they cannot be
/// made, `Reason()` says why and the test skips.
class TestUsers {
 public:
  struct User {
    uid_t uid = 0;
    gid_t gid = 0;  // the user's own group
  };

  TestUsers() {
    if (::geteuid() != 0) {
      reason_ = "making users needs root";
      return;
    }
    const std::string stem = "tvl" + std::to_string(::getpid());
    shared_ = stem + "g";
    names_ = {stem + "a", stem + "b"};
    if (!Tool({"groupadd", shared_})) {
      reason_ = "groupadd " + shared_ + " failed";
      shared_.clear();
      return;
    }
    for (const auto& name : names_) {
      if (!Tool({"useradd", "--no-create-home", "--user-group", "--groups", shared_, "--shell",
                 "/usr/sbin/nologin", name})) {
        reason_ = "useradd " + name + " failed";
        return;
      }
      made_.push_back(name);
    }
    first_ = Find(names_[0]);
    second_ = Find(names_[1]);
    if (const group* entry = ::getgrnam(shared_.c_str())) sharedGid_ = entry->gr_gid;
    if (first_.uid == 0 || second_.uid == 0 || sharedGid_ == 0) {
      reason_ = "the users made cannot be found";
    }
  }
  ~TestUsers() {
    for (const auto& name : made_) {
      Tool({"userdel", name});
      Tool({"groupdel", name});  // where userdel left the user's own group
    }
    if (!shared_.empty()) Tool({"groupdel", shared_});
  }
  TestUsers(const TestUsers&) = delete;
  TestUsers& operator=(const TestUsers&) = delete;

  /// Empty when the users were made.
  const std::string& Reason() const { return reason_; }
  const User& First() const { return first_; }
  const User& Second() const { return second_; }
  /// The group both users belong to.
  gid_t Shared() const { return sharedGid_; }

  /// Runs `action` in a child process as `user`, member of its own group and the shared one,
  /// and gives what it returned (0 to 125), or -1 when the child could not become the user or
  /// did not end normally.
  int RunAs(const User& user, const std::function<int()>& action) const {
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      gid_t groups[] = {user.gid, sharedGid_};
      if (::setgroups(2, groups) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
          ::setresuid(user.uid, user.uid, user.uid) != 0) {
        ::_exit(126);
      }
      int result = 125;
      try {
        result = action();
      } catch (...) {
      }
      ::_exit(result);  // no destructors: the parent's scratch directories stay
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 126) {
      return -1;
    }
    return WEXITSTATUS(status);
  }

 private:
  /// Runs one of the user tools (its output dropped); they may find the user database locked by
  /// another test that makes its users at the same time, and are then tried again.
  static bool Tool(const std::vector<std::string>& arguments) {
    // Where Debian puts them, also when the PATH of a test run leaves out the sbin directories.
    const std::string program = "/usr/sbin/" + arguments[0];
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      argv.push_back(const_cast<char*>(arguments[i].c_str()));
    }
    argv.push_back(nullptr);
    for (int attempt = 0; attempt < 100; ++attempt) {
      pid_t pid = 0;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (spawned != 0) return false;
      int status = 0;
      if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return false;
      if (WEXITSTATUS(status) == 0) return true;
      // 1 and 10: the password or group file could not be updated (locked).
      if (WEXITSTATUS(status) != 1 && WEXITSTATUS(status) != 10) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  static User Find(const std::string& name) {
    const passwd* entry = ::getpwnam(name.c_str());
    return entry == nullptr ? User{} : User{entry->pw_uid, entry->pw_gid};
  }

  std::string reason_;
  std::string shared_;
  std::vector<std::string> names_, made_;
  User first_, second_;
  gid_t sharedGid_ = 0;
};

}  // namespace torvelin::testing
