#pragma once
/// What the network tests need around the programs they start: a child process with a bounded
/// life, free ports on 127.0.0.1, and a wait for a port to be taken up by a listener.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace torvelin::network_test {

using Clock = std::chrono::steady_clock;

/// A started program, its output in a log file. Killed by its pid (and its process group) when
/// it is destroyed before it ended. It has a TMPDIR of its own, removed with the object, so that
/// what it leaves there (a scratch directory of a program killed before it could remove it) goes
/// too.
class ChildProcess {
 public:
  /// Starts `argv` in `directory` with `environment` added to the tests' own, standard input
  /// from `input` (a file; empty: /dev/null), standard output and error into `log`. A TMPDIR in
  /// `environment` is ignored. The game start plays chocolate-doom (TORVELIN_ENGINE) unless
  /// `environment` chooses another engine, whatever the machine's `doom` alternative names. A
  /// child that cannot be set up writes why into `log`.
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& directory,
               const std::vector<std::string>& environment, const std::filesystem::path& log,
               const std::filesystem::path& input = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// True when the program ended before `deadline`; false when it still runs then.
  bool WaitUntil(Clock::time_point deadline);
  bool Running();
  /// Ended by itself with status 0.
  bool Succeeded() const;
  void Kill();
  pid_t Pid() const { return pid_; }
  /// The program's TMPDIR.
  const std::filesystem::path& Tmpdir() const { return tmpdir_; }

 private:
  std::filesystem::path tmpdir_;
  pid_t pid_ = -1;
  bool ended_ = false;
  bool killed_ = false;
  int status_ = 0;
};

enum class Transport { Tcp, Udp };

/// A port on 127.0.0.1 that nobody uses now for either transport.
int FreePort();
/// Whether `port` can be bound on 127.0.0.1 for both transports now.
bool PortIsFree(int port);

/// Waits until some socket listens on (TCP) or is bound to (UDP) `port`; false when `deadline`
/// comes first or `owner` ends before.
bool WaitForPort(int port, Transport transport, ChildProcess& owner, Clock::time_point deadline);

/// A fresh directory under the temporary directory, removed at the end unless a test failed.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& content);

/// Runs a short tool (nasm) to its end within a few seconds; false when it failed.
bool RunTool(const std::vector<std::string>& argv, const std::filesystem::path& log);

}  // namespace torvelin::network_test
