/*
 * Starts programs under test as child processes with their own process group, temporary directory
 * and log, and gives tests free ports, scratch directories and small file helpers. A typical test
 * takes a number from FreePort, starts a ChildProcess on it, and calls WaitForPort, which polls
 * the kernel's socket tables until the port shows up, the child ends or the deadline passes. The
 * child's end is recorded once, in Running, WaitUntil or Kill, and Succeeded judges that record.
 * Setup errors in the parent throw, while those in the forked child become exit codes 126 or 127.
 */
#include "network/network_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace torvelin::network_test {

namespace {

void Fail(const std::string& what) {
  throw std::runtime_error(what);
}

// The pointers lead into `texts` itself, so the vector must outlive them and stay unchanged.
// execve finds the end of the list by the closing null.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A port free for the transport now: bound to 127.0.0.1 with port 0, the kernel's choice read
// back, and released.
int PortFreeFor(int type, int port) {
  int fd = socket(AF_INET, type, 0);
  if (fd < 0) Fail("socket");
  // A connection of an earlier test left in TIME_WAIT does not keep a listener from the port.
  int reuse = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  int result = -1;
  // A failed bind leaves -1, which callers tell from a free port by comparing with the number they
  // asked for.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    result = ntohs(address.sin_port);
  }
  close(fd);
  return result;
}

// Whether /proc/net/<table> has a socket on `port` in `state` ("0A" listening TCP, "07" bound
// UDP), on any address.
bool PortInTable(const std::string& table, int port, const std::string& state) {
  std::ifstream file("/proc/net/" + table);
  std::string line;
  std::getline(file, line);
  char wanted[8];
  // Port 5029 gives ":13A5", which matches the last five characters of a local address such as
  // "0100007F:13A5". The longer IPv6 addresses end the same way.
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, st;
    fields >> slot >> local >> remote >> st;
    if (local.size() >= 5 && local.substr(local.size() - 5) == wanted && st == state) return true;
  }
  return false;
}

// A fresh directory under the tests' own TMPDIR (or /tmp), named `prefix` and six characters.
std::filesystem::path MadeTemporaryDirectory(const std::string& prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  // mkdtemp writes the chosen characters over the X's in place, so `pattern` is then the real
  // path.
  if (!mkdtemp(pattern.data())) Fail("mkdtemp");
  return pattern;
}

}  // namespace

// argv must not be empty, and argv[0] must be a path, since execve does not search PATH. A
// relative one is resolved after the chdir, so against `directory`.
ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::filesystem::path& directory,
                           const std::vector<std::string>& environment,
                           const std::filesystem::path& log, const std::filesystem::path& input) {
  std::vector<std::string> arguments = argv;
  tmpdir_ = MadeTemporaryDirectory("torvelin-child-");
  // The given variables replace the inherited ones of the same name (HOME, PATH).
  std::vector<std::string> given = environment;
  // A caller's TMPDIR gives way to the directory that the destructor removes.
  std::erase_if(given, [](const std::string& variable) { return variable.starts_with("TMPDIR="); });
  given.push_back("TMPDIR=" + tmpdir_.string());
  if (std::none_of(given.begin(), given.end(), [](const std::string& variable) {
        return variable.starts_with("TORVELIN_ENGINE=");
      })) {
    // Being in `given`, this default also displaces an inherited TORVELIN_ENGINE; only the
    // caller's own value wins.
    given.push_back("TORVELIN_ENGINE=chocolate-doom");
  }
  std::vector<std::string> variables = given;
  for (char** entry = environ; *entry; ++entry) {
    std::string_view inherited(*entry);
    // The name keeps its '=', so a given "HOME=/x" replaces HOME but leaves HOMEDIR alone.
    std::string_view name = inherited.substr(0, inherited.find('=') + 1);
    bool replaced = std::any_of(given.begin(), given.end(), [&](const std::string& variable) {
      return variable.starts_with(name);
    });
    if (!replaced) variables.emplace_back(inherited);
  }
  std::vector<char*> argvPointers = Pointers(arguments);
  std::vector<char*> envPointers = Pointers(variables);
  std::string logPath = log.string();
  std::string inputPath = input.empty() ? "/dev/null" : input.string();
  std::string directoryPath = directory.string();

  pid_ = fork();
  if (pid_ < 0) {
    // The destructor does not run for an object whose constructor throws, so the directory is
    // removed here.
    std::filesystem::remove_all(tmpdir_);
    Fail("fork");
  }
  if (pid_ == 0) {
    setpgid(0, 0);
    // Log and input are opened before the chdir, so relative paths count from the test's
    // directory.
    int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Why the child could not be set up goes into its log, or where the test's own output goes.
    auto fail = [&](const std::string& step, int status) {
      const std::string message = "network test: " + step + ": " + std::strerror(errno) + "\n";
      [[maybe_unused]] ssize_t ignored =
          write(out >= 0 ? out : STDERR_FILENO, message.data(), message.size());
      // _exit skips the exit handlers and stdio buffers the child copied from the test process.
      _exit(status);
    };
    if (out < 0) fail("open " + logPath, 126);
    int in = open(inputPath.c_str(), O_RDONLY);
    if (in < 0) fail("open " + inputPath, 126);
    if (chdir(directoryPath.c_str()) != 0) fail("chdir " + directoryPath, 126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    fail(std::string("exec ") + argvPointers[0], 127);
  }
  // Parent and child both set the group, so it exists whichever runs first, before Kill can signal
  // it.
  setpgid(pid_, pid_);
}

ChildProcess::~ChildProcess() {
  Kill();
  std::error_code ignored;
  std::filesystem::remove_all(tmpdir_, ignored);
}

// waitpid with WNOHANG returns 0 while the child runs. Once it returns the pid, the child is
// reaped and `ended_` prevents a second wait on a number the system may reuse.
bool ChildProcess::Running() {
  if (ended_) return false;
  if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
  return !ended_;
}

// A child that has ended counts even when the deadline is past, as Running is asked first. On
// false it is left running.
bool ChildProcess::WaitUntil(Clock::time_point deadline) {
  while (Running()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void ChildProcess::Kill() {
  if (!Running()) return;
  // The program's own group: a source port or DOSBox started through a wrapper goes with it.
  kill(-pid_, SIGKILL);
  kill(pid_, SIGKILL);
  // Blocks until the child is gone and reaps it, so no zombie stays.
  waitpid(pid_, &status_, 0);
  ended_ = true;
  killed_ = true;
}

bool ChildProcess::Succeeded() const {
  return ended_ && !killed_ && WIFEXITED(status_) && WEXITSTATUS(status_) == 0;
}

// The kernel picks a TCP port, and the same number must then be free for UDP. If 40000 is taken
// there, PortFreeFor returns -1 and another round begins.
int FreePort() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    int port = PortFreeFor(SOCK_STREAM, 0);
    if (port > 0 && PortFreeFor(SOCK_DGRAM, port) == port) return port;
  }
  Fail("no free port on 127.0.0.1");
  return 0;
}

bool PortIsFree(int port) {
  return PortFreeFor(SOCK_STREAM, port) == port && PortFreeFor(SOCK_DGRAM, port) == port;
}

// Reading the tables sends the server no stray connection or packet. They are searched by port,
// not by process, so the port should be free before `owner` starts.
bool WaitForPort(int port, Transport transport, ChildProcess& owner, Clock::time_point deadline) {
  for (;;) {
    bool taken = transport == Transport::Tcp
                     ? PortInTable("tcp", port, "0A") || PortInTable("tcp6", port, "0A")
                     : PortInTable("udp", port, "07") || PortInTable("udp6", port, "07");
    if (taken) return true;
    if (!owner.Running() || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ScratchDirectory::ScratchDirectory() : path_(MadeTemporaryDirectory("torvelin-network-")) {}

ScratchDirectory::~ScratchDirectory() {
  // Outside a running test there is no test info, and the directory is removed.
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (test && test->result()->Failed()) {
    std::cerr << "kept for a look: " << path_ << "\n";
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary);
  file << content;
  if (!file) Fail("cannot write " + path.string());
}

bool RunTool(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  ChildProcess tool(argv, std::filesystem::current_path(), {}, log);
  // After a timeout Succeeded is not asked, and the destructor of `tool` kills the program on
  // return.
  return tool.WaitUntil(Clock::now() + std::chrono::seconds(30)) && tool.Succeeded();
}

}  // namespace torvelin::network_test
