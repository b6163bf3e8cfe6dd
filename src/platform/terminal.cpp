#include "platform/terminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/program_end.h"
#include "platform/terminal_render.h"
#include "platform/text_screen.h"

// Last: term.h defines a macro for every capability name (lines, columns, bell, ...).
#include <term.h>

namespace torvelin {
namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t resized = 0;

void OnEndSignal(int signo) {
  endSignal = signo;
}
void OnResize(int) {
  resized = 1;
}

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

/// Removes terminfo's padding ("$<5>", "$<100/>"): delays only old hardware terminals needed,
/// and written raw they would show as text.
std::string StripPadding(std::string text) {
  for (std::size_t start = text.find("$<"); start != std::string::npos;
       start = text.find("$<", start)) {
    std::size_t end = text.find('>', start);
    if (end == std::string::npos) break;
    bool padding = end > start + 2;
    for (std::size_t i = start + 2; i < end; ++i) {
      if (!std::strchr("0123456789.*/", text[i])) padding = false;
    }
    if (padding) {
      text.erase(start, end + 1 - start);
    } else {
      start += 2;
    }
  }
  return text;
}

std::string Capability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return StripPadding(value);
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

std::string WithParameters(const std::string& format, int first, int second = 0) {
  if (format.empty()) return {};
  char* text = tiparm(format.c_str(), first, second);
  return text ? std::string(text) : std::string();
}

/// Terminals known to take DECSCUSR (Esc [ n SP q) though their terminfo entry may not say so.
bool TakesCursorStyle(const char* term) {
  if (!term) return false;
  std::string_view name(term);
  for (std::string_view prefix : {"xterm", "tmux", "foot", "alacritty", "rxvt-unicode"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

void WriteAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t written = ::write(kOutput, text.data() + done, text.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone (hang-up); the next read ends the program
    }
  }
}

/// Blocks the signals the terminal handles while it decides whether to wait, so that one
/// arriving just before the wait is not missed: ppoll lets them in atomically.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signo : kEndSignals) sigaddset(&held, signo);
    sigaddset(&held, SIGWINCH);
    sigprocmask(SIG_BLOCK, &held, &previous);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  sigset_t previous;
};

}  // namespace

struct Terminal::State {
  ~State() { Restore(); }

  void LoadTerminfo();
  void EnterRawMode();
  void InstallSignalHandlers();
  void Restore();
  /// Reads the terminal's size into width and height; false when it cannot be told.
  bool ReadSize();
  void Paint();
  /// Reads what the terminal sends until a key is queued.
  void FillQueue();
  /// Waits until the terminal has sent something, without reading it.
  void WaitForInput();

  bool terminfoLoaded = false;
  bool rawMode = false;
  bool handlersInstalled = false;
  termios saved{};
  struct sigaction previousEnd[std::size(kEndSignals)] = {};
  struct sigaction previousResize = {};

  TerminalControls controls;
  int width = TextScreen::kColumns;
  int height = TextScreen::kRows;
  std::string endCursorShape;  // resets the cursor style when it was set
  std::string marginsOn;       // switches auto margins back on when they were switched off
  std::string startMargins;

  TerminalPicture shown;
  TextScreen last;  // the model last shown: repainted after a resize
  KeyDecoder decoder;
  // How long after the last byte a pending Esc counts as the Esc key.
  const int escDelay = EscDelayMilliseconds(std::getenv("ESCDELAY"));
  std::deque<std::string> queue;
};

void Terminal::State::LoadTerminfo() {
  int error = 0;
  if (setupterm(nullptr, kOutput, &error) != 0) {
    const char* term = std::getenv("TERM");
    throw std::runtime_error(error == -1 ? "Keine Terminfo-Datenbank gefunden."
                                         : std::string("Unbekannter Terminaltyp \"") +
                                               (term ? term : "") + "\" (TERM).");
  }
  terminfoLoaded = true;

  if (!ReadSize()) {
    width = tigetnum("cols");
    height = tigetnum("lines");
  }
  if (width < TextScreen::kColumns || height < TextScreen::kRows) {
    throw std::runtime_error(std::string(kTooSmallText) + ", es hat " + std::to_string(width) +
                             " x " + std::to_string(height) + ".");
  }

  std::string cup = Capability("cup");
  controls.clear = Capability("clear");
  if (cup.empty() || controls.clear.empty()) {
    throw std::runtime_error("Das Terminal kann den Cursor nicht setzen oder nicht löschen.");
  }
  controls.moveTo = [cup](int row, int column) { return WithParameters(cup, row - 1, column - 1); };
  controls.resetAttributes = Capability("sgr0");
  controls.bold = Capability("bold");
  controls.blink = Capability("blink");

  // The PC palette orders its colours blue, green, red (1, 2, 4), ANSI red, green, blue;
  // setf/setb of old terminals use the PC order.
  constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  int colours = tigetnum("colors");
  bool sixteen = colours >= 16;
  std::string setaf = Capability("setaf");
  std::string setab = Capability("setab");
  std::string setf = Capability("setf");
  std::string setb = Capability("setb");
  for (int pc = 0; pc < 16; ++pc) {
    bool bright = pc >= 8 && sixteen;
    int base = pc & 7;
    controls.foreground[pc] = !setaf.empty()
                                  ? WithParameters(setaf, (bright ? 8 : 0) + kPcToAnsi[base])
                                  : WithParameters(setf, bright ? pc : base);
  }
  for (int pc = 0; pc < 8; ++pc) {
    controls.background[pc] =
        !setab.empty() ? WithParameters(setab, kPcToAnsi[pc]) : WithParameters(setb, pc);
  }
  controls.boldForBright = !sixteen;

  controls.hideCursor = Capability("civis");
  controls.showCursor = Capability("cnorm");
  std::string cursorStyle = Capability("Ss");
  endCursorShape = Capability("Se");
  if (cursorStyle.empty() && TakesCursorStyle(std::getenv("TERM"))) {
    // Fallback where the terminfo entry lacks the extended capability; 0 is the user's default.
    cursorStyle = "\x1b[%p1%d q";
    endCursorShape = "\x1b[0 q";
  }
  if (!cursorStyle.empty()) {
    // Blinking block and blinking underline, as the PC's cursor blinks.
    controls.blockCursor = WithParameters(cursorStyle, 1);
    controls.underlineCursor = WithParameters(cursorStyle, 3);
    if (endCursorShape.empty()) endCursorShape = WithParameters(cursorStyle, 0);
  } else {
    endCursorShape.clear();
    std::string veryVisible = Capability("cvvis");
    if (!veryVisible.empty()) {  // the Linux console's cvvis is its block cursor
      controls.blockCursor = veryVisible;
      controls.underlineCursor = controls.showCursor;
    }
  }

  // Writing the bottom-right cell scrolls a terminal with automatic margins unless it delays
  // the wrap (xenl, all current emulators). Only where it does not are the margins switched off
  // while the program runs; failing that, the renderer inserts the cell from the left.
  if (Flag("am") && !Flag("xenl")) {
    std::string off = Capability("rmam");
    std::string on = Capability("smam");
    if (!off.empty() && !on.empty()) {
      startMargins = off;
      marginsOn = on;
    } else {
      controls.lastCellScrolls = true;
      std::string insert = Capability("ich1");
      if (insert.empty()) insert = WithParameters(Capability("ich"), 1);
      if (!insert.empty()) {
        controls.insertBefore = insert;
      } else if (!Capability("smir").empty() && !Capability("rmir").empty()) {
        controls.insertBefore = Capability("smir");
        controls.insertAfter = Capability("rmir");
      }
    }
  }

  const std::pair<const char*, char> keyCapabilities[] = {
      {"khome", keys::kHome},   {"kend", keys::kEnd},     {"kcuu1", keys::kUp},
      {"kcud1", keys::kDown},   {"kcub1", keys::kLeft},   {"kcuf1", keys::kRight},
      {"kich1", keys::kInsert}, {"kdch1", keys::kDelete}, {"kpp", keys::kPageUp},
      {"knp", keys::kPageDown}};
  std::vector<KeyDecoder::Sequence> keyStrings;
  for (const auto& [name, scanCode] : keyCapabilities) {
    std::string bytes = Capability(name);
    if (!bytes.empty()) keyStrings.push_back({bytes, keys::Extended(scanCode)});
  }
  decoder = KeyDecoder(keyStrings);
}

void Terminal::State::EnterRawMode() {
  if (tcgetattr(kInput, &saved) != 0) {
    throw std::runtime_error(SystemError("Terminal-Einstellungen nicht lesbar"));
  }
  termios raw = saved;
  raw.c_iflag &= ~(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;  // Ctrl-C ends the program through its signal
  // Ctrl-\ (core dump) and Ctrl-Z (stop) would leave the terminal in raw mode under the shell;
  // they arrive as plain keys instead.
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(kInput, TCSANOW, &raw) != 0) {
    throw std::runtime_error(SystemError("Terminal nicht umschaltbar"));
  }
  rawMode = true;
}

void Terminal::State::InstallSignalHandlers() {
  endSignal = 0;
  resized = 0;
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns and looks at the flags
  action.sa_handler = OnEndSignal;
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    sigaction(kEndSignals[i], &action, &previousEnd[i]);
  }
  action.sa_handler = OnResize;
  sigaction(SIGWINCH, &action, &previousResize);
  handlersInstalled = true;
}

void Terminal::State::Restore() {
  if (rawMode) {
    // The shell's prompt follows at the DOS cursor, in the terminal's own colours and cursor.
    std::string out = controls.moveTo(last.CursorRow(), last.CursorColumn());
    out += controls.resetAttributes + controls.showCursor + endCursorShape + marginsOn;
    WriteAll(out);
    // TCSANOW, not TCSAFLUSH: waiting input is the type-ahead for the shell.
    tcsetattr(kInput, TCSANOW, &saved);
    rawMode = false;
  }
  if (handlersInstalled) {
    for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
      sigaction(kEndSignals[i], &previousEnd[i], nullptr);
    }
    sigaction(SIGWINCH, &previousResize, nullptr);
    handlersInstalled = false;
  }
  if (terminfoLoaded) {
    del_curterm(cur_term);
    terminfoLoaded = false;
  }
}

bool Terminal::State::ReadSize() {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  width = size.ws_col;
  height = size.ws_row;
  return true;
}

void Terminal::State::Paint() {
  std::string out;
  if (resized) {
    // The terminal may have rewrapped or cut what it showed: clear it and send everything.
    resized = 0;
    ReadSize();  // if it cannot be told, the last known size stands
    out = controls.resetAttributes + controls.clear;
    shown.Forget();
  }
  // Smaller than the model, it shows only a note; keys are read on as before.
  out += RenderForSize(controls, shown, last, width, height);
  if (!out.empty()) WriteAll(out);
}

void Terminal::State::FillQueue() {
  SignalsHeld held;
  while (queue.empty()) {
    if (endSignal) throw ProgramEnd{kSignalStatus + endSignal};
    if (resized) Paint();
    pollfd input{kInput, POLLIN, 0};
    timespec escTimeout{escDelay / 1000, escDelay % 1000 * 1'000'000L};
    int ready = ppoll(&input, 1, decoder.Pending() ? &escTimeout : nullptr, &held.previous);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw ProgramEnd{kSignalStatus + SIGHUP};  // the terminal cannot be waited on any more
    }
    std::vector<std::string> keys;
    if (ready == 0) {
      keys = decoder.Timeout();
    } else {
      // One byte at a time, so that keys typed ahead stay in the terminal's input queue, where
      // the type-ahead counts them and the shell gets them after the end, as from the BIOS buffer.
      char byte = 0;
      ssize_t count = (input.revents & POLLIN) ? ::read(kInput, &byte, 1) : 0;
      if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // End of input or an error: the terminal hung up. Ending as on SIGHUP avoids spinning.
      if (count <= 0) throw ProgramEnd{kSignalStatus + SIGHUP};
      keys = decoder.Feed(std::string_view(&byte, 1));
    }
    for (auto& key : keys) queue.push_back(std::move(key));
  }
}

void Terminal::State::WaitForInput() {
  SignalsHeld held;
  for (;;) {
    if (endSignal) throw ProgramEnd{kSignalStatus + endSignal};
    if (resized) Paint();
    pollfd input{kInput, POLLIN, 0};
    int ready = ppoll(&input, 1, nullptr, &held.previous);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw ProgramEnd{kSignalStatus + SIGHUP};
    }
    if (input.revents & POLLIN) return;
    throw ProgramEnd{kSignalStatus + SIGHUP};  // hung up: nothing will come
  }
}

Terminal::Terminal() : state_(std::make_unique<State>()) {
  if (!isatty(kInput) || !isatty(kOutput)) {
    throw std::runtime_error("Standardeingabe und Standardausgabe müssen ein Terminal sein.");
  }
  state_->LoadTerminfo();
  state_->EnterRawMode();
  state_->InstallSignalHandlers();
  // The screen starts blank with the cursor at the top left, as the model does.
  WriteAll(state_->controls.resetAttributes + state_->startMargins + state_->controls.clear);
}

Terminal::~Terminal() = default;

void Terminal::Show(const TextScreen& screen) {
  state_->last = screen;
  state_->Paint();
}

void Terminal::Linger(const TextScreen& screen) {
  Show(screen);
  // Long enough to see the start-up report, short enough not to be a wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

std::string Terminal::ReadKey() {
  state_->FillQueue();
  std::string key = std::move(state_->queue.front());
  state_->queue.pop_front();
  return key;
}

void Terminal::WaitForKey() {
  // The key is left in the terminal's input queue, so that the shell gets it after the end as
  // the command interpreter gets a key left in the BIOS buffer. Bytes already taken are decoded.
  if (state_->queue.empty() && !state_->decoder.Pending()) {
    state_->WaitForInput();
  } else {
    state_->FillQueue();
  }
}

int Terminal::Fd() const {
  return kInput;
}

}  // namespace torvelin
