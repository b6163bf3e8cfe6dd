#pragma once
// Set-up for the tests of the real host services: scratch directories on the host's file system
// and pseudo-terminals.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace torvelin::testing {

/// A fresh directory "/tmp/torvelin-<label>-XXXXXX" (its canonical path), removed with
/// everything in it at the end. Throws when it cannot be made, which fails the test.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& label) {
    std::string pattern = "/tmp/torvelin-" + label + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp " + pattern);
    path_ = std::filesystem::canonical(pattern).string();
  }
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string Path(const std::string& name) const { return path_ + "/" + name; }

  /// Writes the file `name` (making the directories on its way) and gives it `mode`.
  void Write(const std::string& name, const std::string& content, mode_t mode = 0644) const {
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << content;
    ASSERT_EQ(::chmod(Path(name).c_str(), mode), 0) << name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
  }
  /// The permission bits of `name`.
  mode_t Mode(const std::string& name) const {
    struct stat status;
    EXPECT_EQ(::stat(Path(name).c_str(), &status), 0) << name;
    return status.st_mode & 07777;
  }

 private:
  std::string path_;
};

/// Puts the working directory back at the end, for code under test that changes it.
class WorkingDirectoryKeeper {
 public:
  WorkingDirectoryKeeper() : saved_(std::filesystem::current_path()) {}
  ~WorkingDirectoryKeeper() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  WorkingDirectoryKeeper(const WorkingDirectoryKeeper&) = delete;
  WorkingDirectoryKeeper& operator=(const WorkingDirectoryKeeper&) = delete;

  const std::filesystem::path& Saved() const { return saved_; }

 private:
  std::filesystem::path saved_;
};

/// A pseudo-terminal for each test: the test plays the user on `master`; `slave` is the
/// terminal side, opened without blocking.
class PseudoTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(slave, 0);
  }
  ~PseudoTerminalTest() override {
    if (slave >= 0) ::close(slave);
    if (master >= 0) ::close(master);
  }

  int master = -1, slave = -1;
};

}  // namespace torvelin::testing
