// Measures torvelin beside small peers (cat, dialog, whiptail) on fresh 80 x 25 pseudo-terminals
// and prints each figure and the ratios the program is held to.
//
//   torvelin_bench DEMO_DIR [ROUNDS]
//     DEMO_DIR is a demo installation (torvelin_demo_install) whose bin/torvelin is run. Programs
//     are run interleaved, ROUNDS times (default 9); the figures are medians.
//   torvelin_bench patch FILE
//     patches FILE's configuration block as the program does (used by the benchmark itself).
//
// "Waiting for input" is read from /proc: the program sleeps in read/poll/select and the
// pseudo-terminal holds no more output from it. The short pause after the start-up report is a
// sleep of its own, measured apart and never counted as work.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/block_patch.h"
#include "config/config_block.h"
#include "platform/dos/host_files.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::microseconds;

/// A span as ppoll's time limit, whole seconds apart from the rest.
timespec WaitLimit(Microseconds span) {
  return timespec{static_cast<time_t>(span.count() / 1'000'000),
                  static_cast<long>(span.count() % 1'000'000) * 1000};
}

double MillisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error(what + (errno ? std::string(": ") + std::strerror(errno) : ""));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// What a process is doing, from /proc/PID/syscall.
enum class Activity { kWorking, kWaitingForInput, kSleeping, kGone };

Activity ActivityOf(pid_t pid) {
  std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  std::size_t close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' ||
      stat[close + 2] == 'X') {
    return Activity::kGone;
  }
  std::string text = ReadText("/proc/" + std::to_string(pid) + "/syscall");
  if (text.empty()) return Activity::kGone;
  if (text.starts_with("running")) return Activity::kWorking;
  long number = std::strtol(text.c_str(), nullptr, 10);
  switch (number) {
    case 0:    // read
    case 7:    // poll
    case 23:   // select
    case 232:  // epoll_wait
    case 270:  // pselect6
    case 271:  // ppoll
    case 281:  // epoll_pwait
      return Activity::kWaitingForInput;
    case 35:   // nanosleep
    case 230:  // clock_nanosleep
      return Activity::kSleeping;
    default:
      return Activity::kWorking;
  }
}

/// The number after `field` (such as "VmHWM:") in the process's /proc file `file`, or -1.
long ProcField(pid_t pid, const char* file, const std::string& field) {
  const std::string text = ReadText("/proc/" + std::to_string(pid) + "/" + file);
  const std::size_t at = text.find(field);
  return at == std::string::npos ? -1 : std::strtol(text.c_str() + at + field.size(), nullptr, 10);
}

/// How often the process has gone to sleep so far (voluntary context switches).
long Sleeps(pid_t pid) {
  return ProcField(pid, "status", "voluntary_ctxt_switches:");
}

/// Peak resident set so far, in KiB (VmHWM).
long PeakRssKib(pid_t pid) {
  return ProcField(pid, "status", "VmHWM:");
}

/// Resident set now, in KiB (VmRSS).
long RssKib(pid_t pid) {
  return ProcField(pid, "status", "VmRSS:");
}

/// Proportional share of the resident set, in KiB: each shared page counted in parts, one for
/// every process that maps it.
long PssKib(pid_t pid) {
  return ProcField(pid, "smaps_rollup", "\nPss:");
}

/// Processor time the process has used so far, in milliseconds (from /proc/PID/schedstat, in
/// nanoseconds: less disturbed by a busy machine than the wall clock).
double ProcessorMs(pid_t pid) {
  std::string text = ReadText("/proc/" + std::to_string(pid) + "/schedstat");
  return static_cast<double>(std::strtoull(text.c_str(), nullptr, 10)) / 1e6;
}

/// Which rows of the screen the output wrote or erased (libvterm's parser on the output).
class RowTracker {
 public:
  RowTracker() : vterm_(vterm_new(25, 80)) {
    vterm_set_utf8(vterm_, 1);
    VTermState* state = vterm_obtain_state(vterm_);
    callbacks_.putglyph = [](VTermGlyphInfo*, VTermPos pos, void* user) {
      static_cast<RowTracker*>(user)->rows_.insert(pos.row);
      return 1;
    };
    callbacks_.erase = [](VTermRect rect, int, void* user) {
      auto* self = static_cast<RowTracker*>(user);
      for (int row = rect.start_row; row < rect.end_row; ++row) self->rows_.insert(row);
      return 1;
    };
    callbacks_.scrollrect = [](VTermRect rect, int, int, void* user) {
      auto* self = static_cast<RowTracker*>(user);
      for (int row = rect.start_row; row < rect.end_row; ++row) self->rows_.insert(row);
      return 1;
    };
    vterm_state_set_callbacks(state, &callbacks_, this);
    vterm_state_reset(state, 1);
  }
  ~RowTracker() { vterm_free(vterm_); }
  RowTracker(const RowTracker&) = delete;
  RowTracker& operator=(const RowTracker&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vterm_, bytes.data(), bytes.size()); }
  /// Rows touched since the last call.
  int TakeRows() {
    int count = static_cast<int>(rows_.size());
    rows_.clear();
    return count;
  }

 private:
  VTerm* vterm_;
  VTermStateCallbacks callbacks_{};
  std::set<int> rows_;
};

/// One program on a fresh pseudo-terminal of 80 x 25 (xterm-256color).
class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& directory = {})
      : name_(argv.at(0)) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) Fail("openpty");
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    termios modes{};
    tcgetattr(slave_, &modes);
    modes.c_iflag |= IUTF8;
    tcsetattr(slave_, TCSANOW, &modes);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      std::string_view text(*entry);
      std::string_view name = text.substr(0, text.find('='));
      if (name != "TERM" && name != "LANG" && name != "LC_ALL" && name != "LINES" &&
          name != "COLUMNS") {
        environment.emplace_back(text);
      }
    }
    environment.push_back("TERM=xterm-256color");
    environment.push_back("LANG=C.UTF-8");
    std::vector<char*> args, env;
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy) args.push_back(a.data());
    args.push_back(nullptr);
    for (auto& e : environment) env.push_back(e.data());
    env.push_back(nullptr);

    start_ = Clock::now();
    pid_ = fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close_range(3, ~0U, 0);
      if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
      execvpe(args[0], args.data(), env.data());
      _exit(127);
    }
    close(slave_);
    slave_ = -1;
  }
  ~Session() {
    if (!reaped_) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  struct Idle {
    double milliseconds = 0;  // from `since` to the moment the program was seen waiting
    double sleptMs = 0;       // time seen in a sleep (the start-up pause) within that span
    std::size_t bytes = 0;    // output in that span
    int rows = 0;             // screen rows the output wrote or erased
  };

  /// Waits until the program waits for input with its output all read.
  Idle WaitIdle(Clock::time_point since, double timeoutMs = 10000) {
    Idle idle;
    std::size_t bytesBefore = bytes_;
    std::optional<Clock::time_point> sleepStart;
    for (;;) {
      Drain();
      Activity activity = ActivityOf(pid_);
      Clock::time_point now = Clock::now();
      if (activity == Activity::kSleeping && !sleepStart) sleepStart = now;
      if (activity != Activity::kSleeping && sleepStart) {
        idle.sleptMs += MillisecondsSince(*sleepStart, now);
        sleepStart.reset();
      }
      if (activity == Activity::kGone) {
        errno = 0;
        Fail(name_ + " ended early");
      }
      // After keys were typed the program must have woken and gone to sleep again: the keys
      // reach it a moment after they were sent, and until then it still waits from before.
      if (activity == Activity::kWaitingForInput && Sleeps(pid_) > sleepsBeforeTyping_ &&
          !OutputWithin(Microseconds{5000}) && ActivityOf(pid_) == Activity::kWaitingForInput) {
        idle.milliseconds = MillisecondsSince(since, now);
        break;
      }
      // A short sleep between looks, so the program gets the processor (a busy loop here
      // would delay it by a whole time slice).
      OutputWithin(Microseconds{50});
      if (MillisecondsSince(since) > timeoutMs) {
        errno = 0;
        Fail(name_ + " did not come to wait (last seen: " +
             ReadText("/proc/" + std::to_string(pid_) + "/syscall") + ")");
      }
    }
    idle.bytes = bytes_ - bytesBefore;
    idle.rows = rows_.TakeRows();
    return idle;
  }

  struct End {
    double milliseconds = 0;  // from the start to the end of the program
    std::size_t bytes = 0;
    long peakRssKib = 0;
  };

  /// Waits until the program has ended and its output has been read.
  End WaitEnd(double timeoutMs = 10000) {
    End end;
    int status = 0;
    rusage usage{};
    for (;;) {
      Drain();
      pid_t done = wait4(pid_, &status, WNOHANG, &usage);
      if (done == pid_) break;
      if (done < 0) Fail("wait4");
      OutputWithin(Microseconds{50});
      if (MillisecondsSince(start_) > timeoutMs) {
        errno = 0;
        Fail(name_ + " did not end");
      }
    }
    end.milliseconds = MillisecondsSince(start_);
    reaped_ = true;
    while (OutputWithin(Microseconds{20000})) {
    }
    end.bytes = bytes_;
    end.peakRssKib = usage.ru_maxrss;
    return end;
  }

  /// Sends `bytes` as typed or pasted, reading the program's output meanwhile.
  void Type(std::string_view bytes) {
    sleepsBeforeTyping_ = Sleeps(pid_);
    while (!bytes.empty()) {
      ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
        Fail("write to the pseudo-terminal");
      } else {
        pollfd out{master_, POLLOUT, 0};
        poll(&out, 1, 1);
        Drain();
      }
    }
  }

  Clock::time_point Start() const { return start_; }
  pid_t Pid() const { return pid_; }
  /// Forgets the rows touched so far.
  void ForgetRows() { rows_.TakeRows(); }

 private:
  /// Reads what there is; whether there was anything.
  bool Drain() {
    char buffer[65536];
    bool any = false;
    for (;;) {
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return any;
      any = true;
      bytes_ += static_cast<std::size_t>(got);
      rows_.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
  }
  /// Whether more output arrives within `ms` (the pseudo-terminal hands it on asynchronously).
  bool OutputWithin(Microseconds wait) {
    pollfd in{master_, POLLIN, 0};
    const auto timeout = WaitLimit(wait);
    if (ppoll(&in, 1, &timeout, nullptr) <= 0) return false;
    return Drain();  // after the end the closed side reads as an error at once
  }

  std::string name_;
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  long sleepsBeforeTyping_ = -1;
  Clock::time_point start_;
  std::size_t bytes_ = 0;
  RowTracker rows_;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// Figures by program and name, one value a round.
class Figures {
 public:
  void Add(const std::string& program, const std::string& name, double value) {
    values_[program][name].push_back(value);
  }
  std::optional<double> Get(const std::string& program, const std::string& name) const {
    auto p = values_.find(program);
    if (p == values_.end()) return std::nullopt;
    auto v = p->second.find(name);
    if (v == p->second.end() || v->second.empty()) return std::nullopt;
    return Median(v->second);
  }

 private:
  std::map<std::string, std::map<std::string, std::vector<double>>> values_;
};

constexpr std::string_view kDown = "\x1b[B";

/// A program that waits for input on its first screen, as the peers do.
void MeasureFirstScreen(Figures& figures, const std::string& name,
                        const std::vector<std::string>& argv, bool typeOne) {
  Session session(argv);
  Session::Idle first = session.WaitIdle(session.Start());
  figures.Add(name, "exec", first.milliseconds);
  figures.Add(name, "bytes", static_cast<double>(first.bytes));
  figures.Add(name, "rss", static_cast<double>(PeakRssKib(session.Pid())));
  figures.Add(name, "rss now", static_cast<double>(RssKib(session.Pid())));
  figures.Add(name, "pss", static_cast<double>(PssKib(session.Pid())));
  if (typeOne) {
    Clock::time_point typed = Clock::now();
    session.Type("n");
    figures.Add(name, "char", static_cast<double>(session.WaitIdle(typed).bytes));
  }
}

/// torvelin from exec to its first question: the start-up report, the pause, the question.
void MeasureTorvelin(Figures& figures, const std::string& program) {
  Session session({program});
  Session::Idle first = session.WaitIdle(session.Start());
  figures.Add("torvelin", "exec", first.milliseconds - first.sleptMs);
  figures.Add("torvelin", "pause", first.sleptMs);
  figures.Add("torvelin", "bytes", static_cast<double>(first.bytes));
  figures.Add("torvelin", "rss", static_cast<double>(PeakRssKib(session.Pid())));
  figures.Add("torvelin", "rss now", static_cast<double>(RssKib(session.Pid())));
  figures.Add("torvelin", "pss", static_cast<double>(PssKib(session.Pid())));

  Clock::time_point typed = Clock::now();
  session.Type("n");
  figures.Add("torvelin", "char", static_cast<double>(session.WaitIdle(typed).bytes));
  session.Type("\x7f");  // Backspace: the answer is empty again
  session.WaitIdle(Clock::now());

  // Pasted keys: the answer keeps what fits, the rest is dropped. Measured from the first key
  // sent to the program waiting again with everything shown.
  for (int keys : {1000, 10000}) {
    std::string paste(static_cast<std::size_t>(keys), 'x');
    double processor = ProcessorMs(session.Pid());
    Clock::time_point pasted = Clock::now();
    session.Type(paste);
    figures.Add("torvelin", "paste" + std::to_string(keys), session.WaitIdle(pasted).milliseconds);
    figures.Add("torvelin", "paste cpu" + std::to_string(keys),
                ProcessorMs(session.Pid()) - processor);
    session.Type("\x1b");  // Esc clears the answer
    session.WaitIdle(Clock::now());
  }
}

/// One move in the savegame list: Enter (normal game), "s" (savegame start), then Down.
void MeasureListMove(Figures& figures, const std::string& program) {
  Session session({program});
  session.WaitIdle(session.Start());
  session.Type("\r");
  session.WaitIdle(Clock::now());
  session.Type("s");  // one key at a time: each is taken before the next is sent
  session.WaitIdle(Clock::now());
  session.Type("\r");
  session.WaitIdle(Clock::now());
  Clock::time_point moved = Clock::now();
  session.Type(kDown);
  Session::Idle idle = session.WaitIdle(moved);
  figures.Add("torvelin", "list rows", idle.rows);
  figures.Add("torvelin", "list bytes", static_cast<double>(idle.bytes));
}

/// The help notice: the installation checks, the notice, and the end (no pause).
void MeasureHelp(Figures& figures, const std::string& program) {
  Session session({program, "/?"});
  Session::End end = session.WaitEnd();
  figures.Add("torvelin /?", "exec", end.milliseconds);
  figures.Add("torvelin /?", "bytes", static_cast<double>(end.bytes));
  figures.Add("torvelin /?", "rss", static_cast<double>(end.peakRssKib));
}

struct ChildRun {
  double milliseconds;
  long peakRssKib;
};

/// Runs a command to its end: wall time and peak resident set.
ChildRun RunToEnd(const std::vector<std::string>& argv) {
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) Fail("wait4");
  double ms = MillisecondsSince(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    errno = 0;
    Fail(argv[0] + " failed");
  }
  return {ms, usage.ru_maxrss};
}

/// An "executable" of `size` bytes of pseudo-random data with the shipped block at 95 %.
void MakeLargeExecutable(const fs::path& path, std::size_t size) {
  std::string image(size, '\0');
  std::mt19937_64 random(13);
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t value = random();
    std::memcpy(image.data() + i, &value, 8);
  }
  auto block = torvelin::ShippedConfigBlock();
  std::memcpy(image.data() + size / 100 * 95, block.data(), block.size());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  if (!out.flush()) Fail("cannot write " + path.string());
  fs::permissions(path, fs::perms(0755));
}

void MeasurePatch(Figures& figures, const std::string& self, const fs::path& directory) {
  for (std::size_t mib : {8, 64}) {
    fs::path file = directory / ("large" + std::to_string(mib));
    fs::path copy = directory / ("copy" + std::to_string(mib));
    if (!fs::exists(file)) MakeLargeExecutable(file, mib << 20);
    ChildRun cp = RunToEnd({"cp", file.string(), copy.string()});
    // The patch puts its copy on the disk before renaming it into place (a crash must leave
    // one whole program); cp does not. So cp followed by a flush of its copy is shown too.
    ChildRun flush = RunToEnd({"sync", "--data", copy.string()});
    fs::remove(copy);
    ChildRun patch = RunToEnd({self, "patch", file.string()});
    std::string suffix = " " + std::to_string(mib);
    figures.Add("cp", "patch ms" + suffix, cp.milliseconds);
    figures.Add("cp", "patch rss" + suffix, static_cast<double>(cp.peakRssKib));
    figures.Add("cp", "flushed ms" + suffix, cp.milliseconds + flush.milliseconds);
    figures.Add("torvelin", "patch ms" + suffix, patch.milliseconds);
    figures.Add("torvelin", "patch rss" + suffix, static_cast<double>(patch.peakRssKib));
  }
}

int PatchCommand(const std::string& path) {
  auto block = torvelin::ShippedConfigBlock();
  const std::string marker(reinterpret_cast<const char*>(block.data()) + torvelin::kMarkerOffset,
                           torvelin::kMarkerLength);
  torvelin::HostFiles files;
  bool found = torvelin::PatchBlockInFile(files, path, marker, "/spiele/doom2/", "/usr/local/bin/",
                                          "/(7,/(");
  return found ? 0 : 1;
}

std::string Format(std::optional<double> value, const char* format = "%.1f") {
  if (!value) return "–";
  char text[64];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

std::optional<double> Scaled(std::optional<double> value, double factor) {
  if (!value) return std::nullopt;
  return *value * factor;
}

/// KiB as MB (MiB), as the tables show memory.
std::optional<double> Mb(std::optional<double> kib) {
  if (!kib) return std::nullopt;
  return *kib / 1024;
}

void PrintReport(const Figures& f, int rounds) {
  std::printf("Medians of %d interleaved rounds, 80 x 25 pseudo-terminal, xterm-256color.\n\n",
              rounds);
  std::printf(
      "| program | exec to waiting for input | bytes of the first screen | "
      "peak RSS waiting |\n|---|---|---|---|\n");
  auto row = [&](const char* shown, const std::string& name) {
    std::printf("| %s | %s ms | %s | %s MB |\n", shown, Format(f.Get(name, "exec"), "%.2f").c_str(),
                Format(f.Get(name, "bytes"), "%.0f").c_str(),
                Format(Mb(f.Get(name, "rss")), "%.1f").c_str());
  };
  row("cat (waits, draws nothing)", "cat");
  row("dialog --inputbox", "dialog");
  row("whiptail --inputbox", "whiptail");
  row("torvelin /? (help notice, to its end)", "torvelin /?");
  row("torvelin, first question (work only)", "torvelin");
  std::printf("\n- Start-up pause of torvelin (a sleep after the report, not work): %s ms\n",
              Format(f.Get("torvelin", "pause"), "%.0f").c_str());
  std::printf(
      "- Memory at the first question, kB: torvelin peak %s, resident %s, proportional share "
      "%s; dialog peak %s, resident %s, proportional share %s\n",
      Format(f.Get("torvelin", "rss"), "%.0f").c_str(),
      Format(f.Get("torvelin", "rss now"), "%.0f").c_str(),
      Format(f.Get("torvelin", "pss"), "%.0f").c_str(),
      Format(f.Get("dialog", "rss"), "%.0f").c_str(),
      Format(f.Get("dialog", "rss now"), "%.0f").c_str(),
      Format(f.Get("dialog", "pss"), "%.0f").c_str());
  std::printf("- Bytes for one typed character: torvelin %s, dialog %s, whiptail %s\n",
              Format(f.Get("torvelin", "char"), "%.0f").c_str(),
              Format(f.Get("dialog", "char"), "%.0f").c_str(),
              Format(f.Get("whiptail", "char"), "%.0f").c_str());
  std::printf("- One move in the savegame list: %s rows repainted, %s bytes\n",
              Format(f.Get("torvelin", "list rows"), "%.0f").c_str(),
              Format(f.Get("torvelin", "list bytes"), "%.0f").c_str());
  for (int mib : {8, 64}) {
    std::string s = " " + std::to_string(mib);
    std::printf(
        "- Patching a %d MiB executable: %s ms, peak RSS %s MB; cp of it: %s ms, %s MB; "
        "cp and a flush of the copy to disk: %s ms\n",
        mib, Format(f.Get("torvelin", "patch ms" + s)).c_str(),
        Format(Mb(f.Get("torvelin", "patch rss" + s))).c_str(),
        Format(f.Get("cp", "patch ms" + s)).c_str(),
        Format(Mb(f.Get("cp", "patch rss" + s))).c_str(),
        Format(f.Get("cp", "flushed ms" + s)).c_str());
  }
  for (int keys : {1000, 10000}) {
    std::optional<double> ms = f.Get("torvelin", "paste" + std::to_string(keys));
    std::printf(
        "- Pasting %d keys into an answer: waiting again %s ms after the first key "
        "(%s us a key), %s ms of processor time\n",
        keys, Format(ms).c_str(),
        Format(ms ? std::optional<double>(*ms * 1000 / keys) : std::nullopt).c_str(),
        Format(f.Get("torvelin", "paste cpu" + std::to_string(keys))).c_str());
  }
  std::printf("\n| goal | figure | holds |\n|---|---|---|\n");
  int failed = 0;
  auto goal = [&](const char* text, std::optional<double> value, double limit, const char* format) {
    bool holds = value && *value <= limit;
    failed += holds ? 0 : 1;
    std::printf("| %s | %s | %s |\n", text, Format(value, format).c_str(), holds ? "yes" : "NO");
  };
  auto ratio = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
    if (!a || !b || *b == 0) return std::nullopt;
    return *a / *b;
  };
  goal("peak RSS at the first question / dialog's <= 0.9",
       ratio(f.Get("torvelin", "rss"), f.Get("dialog", "rss")), 0.9, "%.2f");
  goal("exec to the help notice / cat's <= 1.5",
       ratio(f.Get("torvelin /?", "exec"), f.Get("cat", "exec")), 1.5, "%.2f");
  goal("bytes of report and first question / dialog's first screen <= 1",
       ratio(f.Get("torvelin", "bytes"), f.Get("dialog", "bytes")), 1.0, "%.2f");
  goal("bytes for one typed character <= 32", f.Get("torvelin", "char"), 32, "%.0f");
  goal("rows repainted by one list move <= 2", f.Get("torvelin", "list rows"), 2, "%.0f");
  goal("patch of 64 MiB / cp of it <= 2",
       ratio(f.Get("torvelin", "patch ms 64"), f.Get("cp", "patch ms 64")), 2.0, "%.2f");
  std::printf("| (patch of 64 MiB / cp and flush of the copy, for comparison) | %s | |\n",
              Format(ratio(f.Get("torvelin", "patch ms 64"), f.Get("cp", "flushed ms 64")), "%.2f")
                  .c_str());
  goal("patch memory 64 MiB / 8 MiB <= 1.1 (does not grow with the file)",
       ratio(f.Get("torvelin", "patch rss 64"), f.Get("torvelin", "patch rss 8")), 1.1, "%.2f");
  // Linear within the noise: the time a key of the long paste over that of the short one.
  goal("time a key, paste of 10 000 / of 1 000 <= 1.5 (grows no faster than the paste)",
       ratio(f.Get("torvelin", "paste10000"), Scaled(f.Get("torvelin", "paste1000"), 10)), 1.5,
       "%.2f");
  std::printf("\n%s\n", failed == 0 ? "All goals hold." : "Some goals do not hold.");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "patch") return PatchCommand(argv[2]);
    if (argc < 2 || argc > 3) {
      std::fprintf(stderr, "usage: %s DEMO_DIR [ROUNDS]\n       %s patch FILE\n", argv[0], argv[0]);
      return 2;
    }
    const std::string self = fs::canonical("/proc/self/exe").string();
    const fs::path demo = fs::absolute(argv[1]);
    const std::string program = (demo / "bin" / "torvelin").string();
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    const fs::path scratch = demo / "bench";
    fs::create_directories(scratch);

    Figures figures;
    for (int round = 0; round < rounds; ++round) {
      std::fprintf(stderr, "round %d of %d\r", round + 1, rounds);
      MeasureFirstScreen(figures, "cat", {"cat"}, false);
      MeasureFirstScreen(figures, "dialog", {"dialog", "--inputbox", "Name", "8", "40"}, true);
      MeasureFirstScreen(figures, "whiptail", {"whiptail", "--inputbox", "Name", "8", "40"}, true);
      MeasureHelp(figures, program);
      MeasureTorvelin(figures, program);
      MeasureListMove(figures, program);
      MeasurePatch(figures, self, scratch);
    }
    std::fprintf(stderr, "\n");
    fs::remove_all(scratch);
    PrintReport(figures, rounds);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "torvelin_bench: %s\n", error.what());
    return 1;
  }
}
