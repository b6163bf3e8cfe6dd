// Tests on the built program file itself: where its configuration block lies, that a copy can be
// patched on disk while it runs, and that a patch which cannot finish leaves the copy whole.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config_block.h"
#include "fakes.h"
#include "host_fixtures.h"
#include "platform/dos/host_files.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

#ifdef TORVELIN_BINARY_PATH

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ShippedMarker() {
  auto block = ShippedConfigBlock();
  return std::string(reinterpret_cast<const char*>(block.data()) + kMarkerOffset, kMarkerLength);
}

/// A program whose own executable is the copy in `directory`, patched with the real file
/// services; its commands go nowhere.
struct RealFilesProgram {
  explicit RealFilesProgram(const fs::path& directory) {
    program.ReadConfigBlock();
    program.LauncherDir = directory.string() + "/";
  }
  testing::FakeConsole console;
  testing::ScriptedKeyboard keyboard;
  testing::MemoryFiles unused;
  testing::RecordingCommands commands{unused};
  testing::RecordingTypeAhead typeAhead;
  HostFiles files;
  testing::FakeEnvironment environment;
  testing::FakePrograms programs;
  Program program{{console, keyboard, files, commands, typeAhead, environment, programs}, ""};
};

TEST(BuiltProgramFile, CarriesTheShippedBlockOnceInItsLastTenth) {
  const std::string image = ReadFile(TORVELIN_BINARY_PATH);
  ASSERT_FALSE(image.empty()) << TORVELIN_BINARY_PATH;
  const std::string marker = ShippedMarker();
  int count = 0;
  for (auto at = image.find(marker); at != std::string::npos; at = image.find(marker, at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1);
  const std::size_t blockAt = image.find(marker) - kMarkerOffset;
  EXPECT_GE(blockAt + 1, SearchWindowStart(image.size()));
  auto block = ShippedConfigBlock();
  EXPECT_EQ(image.substr(blockAt, kConfigBlockSize),
            std::string(reinterpret_cast<const char*>(block.data()), block.size()));
  EXPECT_EQ(BlockPlacementFault(image, block), "");
}

// A copy of the program running on a pseudo-terminal of 80 x 25, where it waits for a key.
class RunningCopy {
 public:
  explicit RunningCopy(const fs::path& executable) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    const std::string slave = ptsname(master_);
    const std::string program = executable.string();
    const std::string directory = executable.parent_path().string();
    char term[] = "TERM=xterm";
    char* environment[] = {term, nullptr};
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      int tty = open(slave.c_str(), O_RDWR);
      if (tty < 0 || chdir(directory.c_str()) != 0) _exit(127);
      dup2(tty, 0);
      dup2(tty, 1);
      dup2(tty, 2);
      execle(program.c_str(), "torvelin", static_cast<char*>(nullptr), environment);
      _exit(127);
    }
  }
  ~RunningCopy() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  pid_t Pid() const { return pid_; }
  bool Alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
  /// Reads the terminal output until it has been quiet for a moment (the program then waits
  /// for a key) or it ends.
  std::string DrainOutput() {
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (master_ >= 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, output.empty() ? 5000 : 300) <= 0) break;
      char buffer[4096];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      output.append(buffer, static_cast<std::size_t>(got));
    }
    return output;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

TEST(BuiltProgramFile, RunningCopyIsPatchedOnDisk) {
  ASSERT_TRUE(fs::exists(TORVELIN_BINARY_PATH)) << TORVELIN_BINARY_PATH;
  testing::TemporaryDirectory temporary("patch");
  const fs::path directory = temporary.Path();
  ASSERT_TRUE(fs::is_directory(directory));
  const fs::path copy = directory / "torvelin";
  fs::copy_file(TORVELIN_BINARY_PATH, copy);
  fs::permissions(copy, fs::perms(0755));
  const std::string before = ReadFile(copy);
  {
    RunningCopy running(copy);
    ASSERT_GT(running.Pid(), 0);
    const std::string output = running.DrainOutput();
    ASSERT_TRUE(running.Alive()) << "the copy ended; it wrote: " << output;
    char exe[4096] = {};
    const std::string link = "/proc/" + std::to_string(running.Pid()) + "/exe";
    ASSERT_GT(readlink(link.c_str(), exe, sizeof exe - 1), 0);
    ASSERT_EQ(fs::path(exe), copy);

    RealFilesProgram patcher(directory);
    Program& program = patcher.program;
    program.PatchConfigBlock("/games/doom2/", std::nullopt, ColourScheme{.NormalFg = 31});

    const std::string after = ReadFile(copy);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(testing::BlockField(after, program.ConfigMarker, kGameDirOffset, 80),
              "/games/doom2/" + std::string(67, ' '));
    EXPECT_EQ(testing::BlockField(after, program.ConfigMarker, kColourCodeOffset, 6), "G(7,/(");
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_TRUE(running.Alive());
  }
}

enum class Obstacle { kDirectoryNotWritable, kFileSizeLimit };

/// Patches the copy `directory`/torvelin in a child process that first meets `obstacle`.
/// The child's exit status: 0 when the patch failed with a FileError, 1 when it returned,
/// 2 for any other exception, 3 when the obstacle could not be set up.
int PatchInAChildAgainst(Obstacle obstacle, const fs::path& directory, std::uintmax_t size) {
  constexpr uid_t kNobody = 65534;
  const pid_t child = fork();
  if (child != 0) {
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }
  if (obstacle == Obstacle::kFileSizeLimit) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    limit.rlim_cur = static_cast<rlim_t>(size / 2);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
  } else if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
    _exit(3);  // root writes into any directory: the patch runs as nobody instead
  }
  try {
    RealFilesProgram patcher(directory);
    patcher.program.PatchConfigBlock("/games/doom2/", "/opt/tv/", ColourScheme{.NormalFg = 31});
  } catch (const FileError&) {
    _exit(0);
  } catch (...) {
    _exit(2);
  }
  _exit(1);
}

TEST(BuiltProgramFile, PatchThatCannotFinishLeavesTheCopyByteForByte) {
  ASSERT_TRUE(fs::exists(TORVELIN_BINARY_PATH)) << TORVELIN_BINARY_PATH;
  for (Obstacle obstacle : {Obstacle::kDirectoryNotWritable, Obstacle::kFileSizeLimit}) {
    const bool lockDirectory = obstacle == Obstacle::kDirectoryNotWritable;
    SCOPED_TRACE(lockDirectory ? "directory not writable" : "file size limit");
    testing::TemporaryDirectory temporary("patch-fails");
    const fs::path directory = temporary.Path();
    const fs::path copy = directory / "torvelin";
    fs::copy_file(TORVELIN_BINARY_PATH, copy);
    fs::permissions(copy, fs::perms(0755));
    if (lockDirectory) {
      // The copy and its directory belong to whoever patches them; only the directory's write
      // permission is taken away.
      if (geteuid() == 0) {
        ASSERT_EQ(chown(copy.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chown(directory.c_str(), 65534, 65534), 0);
      }
      fs::permissions(directory, fs::perms(0555));
    }
    const std::string before = ReadFile(copy);

    EXPECT_EQ(PatchInAChildAgainst(obstacle, directory, before.size()), 0);

    fs::permissions(directory, fs::perms(0755));
    EXPECT_TRUE(ReadFile(copy) == before) << "the copy changed";
    EXPECT_EQ(fs::status(copy).permissions() & fs::perms::all, fs::perms(0755));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"torvelin"});
  }
}

#else

TEST(BuiltProgramFile, NeedsTheProgramPath) {
  GTEST_SKIP() << "TORVELIN_BINARY_PATH is not defined";
}

#endif

}  // namespace
}  // namespace torvelin
