#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/error_reason.h"
#include "platform/program_end.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_render.h"
#include "platform/terminal/text_screen.h"

// Last: term.h defines a macro for every capability name (lines, columns, bell, ...).
#include <term.h>

namespace torvelin {
namespace {

/// A span as the time-limit argument of ppoll and sigtimedwait; a negative span as none left.
timespec WaitLimit(std::chrono::nanoseconds span) {
  const long long total = span.count() > 0 ? span.count() : 0;
  return timespec{static_cast<time_t>(total / 1'000'000'000),
                  static_cast<long>(total % 1'000'000'000)};
}

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

/// How long the program's own last output may wait for a terminal that stopped reading, once an
/// end signal came.
constexpr auto kEndWriteLimit = std::chrono::milliseconds(500);

/// The questions to the terminal at the start: its cursor style (DECRQSS for DECSCUSR), then the
/// primary device attributes, which every terminal answers, so their answer ends the replies.
constexpr char kCursorStyleQuery[] = "\x1bP$q q\x1b\\";
constexpr char kDeviceAttributesQuery[] = "\x1b[c";
/// How long after the questions the end still waits for their answers: a terminal that answers
/// nothing costs no more than this, and only a run that ends sooner waits at all.
constexpr auto kReplyLimit = std::chrono::milliseconds(40);

/// How long a terminal smaller than the screen may take to grow when asked.
constexpr auto kGrowLimit = std::chrono::milliseconds(500);

volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;

void OnEndSignal(int signo) {
  endSignal = signo;
}
void OnResize(int) {
  resized = 1;
}
void OnStop(int) {
  stopRequested = 1;
}
void OnContinue(int) {
  continued = 1;
}

/// The signals the terminal turns into flags, looked at whenever it waits.
struct HandledSignal {
  int signo;
  void (*handler)(int);
};
constexpr HandledSignal kHandledSignals[] = {{SIGINT, OnEndSignal}, {SIGTERM, OnEndSignal},
                                             {SIGHUP, OnEndSignal}, {SIGWINCH, OnResize},
                                             {SIGTSTP, OnStop},     {SIGCONT, OnContinue}};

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

/// The DECSCUSR sequence for `shape`, or empty when `style` is not DECSCUSR.
std::string Decscusr(const std::string& style, int shape) {
  std::string text = WithParameters(style, shape);
  return text == "\x1b[" + std::to_string(shape) + " q" ? text : std::string();
}

/// Terminals known to take DECSCUSR (Esc [ n SP q) though their terminfo entry may not say so.
bool TakesCursorStyle(const char* term) {
  if (!term) return false;
  std::string_view name(term);
  for (std::string_view prefix : {"xterm", "tmux", "foot", "alacritty", "rxvt-unicode", "mlterm"}) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

/// The character set of the user's locale (LC_ALL, LC_CTYPE, LANG), read without changing the
/// process's own locale. UTF-8 and the C locale's ASCII are written as UTF-8, as always; so is
/// a set of more than one byte a character.
CharacterSet LocaleCharacterSet() {
  const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return {};
  CharacterSet set;
  const std::string_view codeset = ::nl_langinfo_l(CODESET, locale);
  if (codeset != "UTF-8" && codeset != "ANSI_X3.4-1968") {
    const locale_t previous = ::uselocale(locale);
    if (MB_CUR_MAX == 1) {
      std::array<std::optional<char32_t>, 128> upper;
      for (int byte = 0x80; byte < 0x100; ++byte) {
        const wint_t wide = std::btowc(byte);
        if (wide != WEOF)
          upper[static_cast<std::size_t>(byte - 0x80)] = static_cast<char32_t>(wide);
      }
      set = CharacterSet::EightBit(upper, Capability("acsc"), Capability("smacs"),
                                   Capability("rmacs"));
    }
    ::uselocale(previous);
  }
  ::freelocale(locale);
  return set;
}

std::string SystemError(const char* what) {
  return std::string(what) + ": " + ErrorReason(errno);
}

/// Blocks the signals the terminal handles while it decides whether to wait, so that one
/// arriving just before the wait is not missed: ppoll lets them in atomically.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (const HandledSignal& signal : kHandledSignals) sigaddset(&held, signal.signo);
    sigprocmask(SIG_BLOCK, &held, &previous);
    // Let in during a wait even when held further out (a repaint inside a wait for a key).
    waiting = previous;
    for (const HandledSignal& signal : kHandledSignals) sigdelset(&waiting, signal.signo);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
  /// Delivers the handled signals that are pending now, then holds them again.
  void LetIn() const {
    sigset_t now;
    sigprocmask(SIG_SETMASK, &waiting, &now);
    sigprocmask(SIG_SETMASK, &now, nullptr);
  }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  sigset_t previous;
  /// The mask for ppoll: the handled signals let in.
  sigset_t waiting;
};

}  // namespace

struct Terminal::State {
  ~State() { Restore(); }

  void LoadTerminfo();
  void OpenOutput();
  void EnterRawMode();
  void InstallSignalHandlers();
  /// Leaves the terminal as the shell expects it: cursor, attributes and modes.
  void LeaveScreen();
  void Restore();
  /// Reads the terminal's size into width and height; false when it cannot be told.
  bool ReadSize();
  /// A terminal smaller than the screen is asked to grow (the window-size request, CSI 8 ; rows
  /// ; columns t) and waited for a moment; throws when it has not grown by then.
  void GrowToTheScreen();
  /// Reads the terminal's replies to the questions until the device attributes came or
  /// kReplyLimit after the questions has passed.
  void AwaitReplies();
  /// Before the first wait for a key: asks the terminal for the user's cursor shape and then
  /// shows the model's.
  void ShapeTheCursor();
  void Paint();
  /// Writes all of `text`, waiting for the terminal to take it; an end signal makes the wait
  /// bounded, so that a terminal that stopped reading cannot hold the program.
  void Write(const std::string& text);
  /// What the signals that came meanwhile ask for: an end throws ProgramEnd.
  void HandleSignals();
  /// Stops the process on SIGTSTP with the terminal restored; takes it back on SIGCONT.
  void Suspend();
  void Resume();
  /// Reads what the terminal sends until a key is queued.
  void FillQueue();
  /// Waits until the terminal has sent something, without reading it.
  void WaitForInput();

  bool terminfoLoaded = false;
  bool rawMode = false;
  bool handlersInstalled = false;
  termios saved{};
  termios raw{};
  struct sigaction previous[std::size(kHandledSignals)] = {};
  /// Output goes through a descriptor of its own that never blocks, so that a wait for a slow
  /// terminal can be interrupted; -1 writes to standard output.
  int output = -1;
  std::optional<std::chrono::steady_clock::time_point> endWriteDeadline;
  bool endThrown = false;

  TerminalControls controls;
  int width = TextScreen::kColumns;
  int height = TextScreen::kRows;
  std::string endCursorShape;  // the user's own cursor shape, sent when the shape was changed
  std::string cursorStyle;     // the DECSCUSR form, when the terminal takes it
  // The model's cursor shapes, held back until the program first waits for a key.
  bool cursorShaped = false;
  std::string blockCursor;
  std::string underlineCursor;
  // When the questions went out; nothing when none was asked.
  std::optional<std::chrono::steady_clock::time_point> questionsSent;
  std::string marginsOn;  // switches auto margins back on when they were switched off
  std::string startMargins;
  // Keypad-transmit mode while the program runs, so that keys arrive as terminfo names them.
  std::string keypadOn;
  std::string keypadOff;

  TerminalPicture shown;
  TextScreen last;                         // the model last shown: repainted after a resize
  const TextScreen* lastSource = nullptr;  // the screen `last` was copied from
  KeyDecoder decoder;
  // How long after the last byte a pending Esc counts as the Esc key.
  const int escDelay = EscDelayMilliseconds(std::getenv("ESCDELAY"));
  std::deque<std::string> queue;
};

void Terminal::State::LoadTerminfo() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    throw std::runtime_error("Die Umgebungsvariable TERM (der Terminaltyp) ist nicht gesetzt.");
  }
  int error = 0;
  if (setupterm(nullptr, kOutput, &error) != 0) {
    // A name without an entry here is most likely a newer emulator (or one whose entry is not
    // installed); those all understand xterm's sequences.
    if (error != 0 || (setupterm("xterm-256color", kOutput, &error) != 0 &&
                       setupterm("xterm", kOutput, &error) != 0)) {
      throw std::runtime_error(error == -1 ? "Keine Terminfo-Datenbank gefunden."
                                           : std::string("Unbekannter Terminaltyp \"") + term +
                                                 "\" (TERM).");
    }
  }
  terminfoLoaded = true;

  if (!ReadSize()) {
    width = tigetnum("cols");
    height = tigetnum("lines");
  }
  if (width < TextScreen::kColumns || height < TextScreen::kRows) GrowToTheScreen();

  std::string cup = Capability("cup");
  controls.clear = Capability("clear");
  if (cup.empty() || controls.clear.empty()) {
    throw std::runtime_error("Das Terminal kann den Cursor nicht setzen oder nicht löschen.");
  }
  controls.moveTo = [cup](int row, int column) { return WithParameters(cup, row - 1, column - 1); };
  controls.resetAttributes = Capability("sgr0");
  controls.backColourErase = Flag("bce");
  controls.eraseLine = Capability("el");
  controls.eraseBelow = Capability("ed");
  keypadOn = Capability("smkx");
  keypadOff = Capability("rmkx");
  if (std::string ech = Capability("ech"); !ech.empty()) {
    controls.eraseCells = [ech](int count) { return WithParameters(ech, count); };
  }
  controls.bold = Capability("bold");
  controls.blink = Capability("blink");

  // The PC palette orders its colours blue, green, red (1, 2, 4), ANSI red, green, blue;
  // setf/setb of old terminals use the PC order.
  constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // NO_COLOR set and not empty: the screens as on a terminal without colours.
  const char* noColour = std::getenv("NO_COLOR");
  const bool useColours = noColour == nullptr || *noColour == '\0';
  auto colourCapability = [useColours](const char* name) {
    return useColours ? Capability(name) : std::string();
  };
  int colours = useColours ? tigetnum("colors") : -1;
  bool sixteen = colours >= 16;
  std::string setaf = colourCapability("setaf");
  std::string setab = colourCapability("setab");
  std::string setf = colourCapability("setf");
  std::string setb = colourCapability("setb");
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
  if (setaf.empty() && setf.empty()) {
    controls.reverse = Capability("rev");
    controls.reverseForHighlight = true;
  }

  controls.hideCursor = Capability("civis");
  controls.showCursor = Capability("cnorm");
  cursorStyle = Capability("Ss");
  if (cursorStyle.empty() && TakesCursorStyle(term)) {
    // Fallback where the terminfo entry lacks the extended capability.
    cursorStyle = "\x1b[%p1%d q";
  }
  if (!cursorStyle.empty()) {
    // Blinking block and blinking underline, as the PC's cursor blinks.
    controls.blockCursor = WithParameters(cursorStyle, 1);
    controls.underlineCursor = WithParameters(cursorStyle, 3);
    // The entry's reset string brings back the shape the terminal is set up with. DECSCUSR 0
    // only where there is none: xterm and rxvt-unicode take it for a blinking block.
    endCursorShape = Capability("Se");
    if (endCursorShape.empty()) endCursorShape = Decscusr(cursorStyle, 0);
  } else {
    std::string veryVisible = Capability("cvvis");
    if (!veryVisible.empty()) {  // the Linux console's cvvis is its block cursor
      controls.blockCursor = veryVisible;
      // Its cnorm is its usual cursor, and brings that back after the block.
      controls.underlineCursor = controls.showCursor;
      endCursorShape = controls.showCursor;
    }
  }

  // A run that ends without waiting for a key (the help notice, a missing file) leaves the
  // user's cursor as it is and asks the terminal nothing.
  blockCursor = std::exchange(controls.blockCursor, {});
  underlineCursor = std::exchange(controls.underlineCursor, {});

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
  // Typed and shown in the locale's character set.
  controls.characters = LocaleCharacterSet();
  decoder.ReadIn(controls.characters);
}

void Terminal::State::OpenOutput() {
  // A descriptor of its own, so that non-blocking writes neither depend on nor change the flags
  // of the open file the shell and other programs share (an earlier program may have left it
  // non-blocking).
  if (const char* name = ttyname(kOutput)) {
    output = ::open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
}

namespace {

/// The raw modes the program runs in, made from the shell's modes.
termios RawModes(const termios& saved) {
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
  return raw;
}

}  // namespace

void Terminal::State::EnterRawMode() {
  if (tcgetattr(kInput, &saved) != 0) {
    throw std::runtime_error(SystemError("Terminal-Einstellungen nicht lesbar"));
  }
  raw = RawModes(saved);
  if (tcsetattr(kInput, TCSANOW, &raw) != 0) {
    throw std::runtime_error(SystemError("Terminal nicht umschaltbar"));
  }
  rawMode = true;
}

void Terminal::State::InstallSignalHandlers() {
  endSignal = 0;
  resized = 0;
  stopRequested = 0;
  continued = 0;
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked wait returns and looks at the flags
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    action.sa_handler = kHandledSignals[i].handler;
    sigaction(kHandledSignals[i].signo, &action, &previous[i]);
    // A shell without job control starts its programs with SIGTSTP ignored: keep it so.
    if (kHandledSignals[i].signo == SIGTSTP && previous[i].sa_handler == SIG_IGN) {
      sigaction(SIGTSTP, &previous[i], nullptr);
    }
  }
  handlersInstalled = true;
}

void Terminal::State::LeaveScreen() {
  // The replies must not reach the shell, and the cursor style reported is the one to give
  // back: exactly the user's, where Se or DECSCUSR 0 is only the terminal's configured one.
  AwaitReplies();
  if (const std::optional<int> style = decoder.Replies().cursorStyle) {
    if (std::string reported = Decscusr(cursorStyle, *style); !reported.empty()) {
      endCursorShape = reported;
    }
  }
  // The shell's prompt follows at the DOS cursor, in the terminal's own colours and cursor.
  // What stands above the cursor stays; the rest of the last screen goes, so that it does not
  // mix with what the shell prints next.
  std::string out = controls.moveTo(last.CursorRow(), last.CursorColumn());
  out += controls.resetAttributes + controls.eraseBelow;
  // cnorm also resets what the user set up (xterm's blinking), so only after the program hid it.
  const bool hidden = shown.cursorVisible != true;
  if (hidden) out += controls.showCursor;
  // The user's shape back after the model's, unless what the terminal shows is that already:
  // the Linux console's underline, or its cnorm just sent.
  const bool ownShape = !shown.blockCursor || (hidden && endCursorShape == controls.showCursor) ||
                        (!*shown.blockCursor && endCursorShape == controls.underlineCursor);
  if (!ownShape) out += endCursorShape;
  out += marginsOn + keypadOff;
  Write(out);
  shown.Forget();
  lastSource = nullptr;  // the next Show paints
  shown.cursorVisible = true;
  shown.blockCursor.reset();
  // TCSANOW, not TCSAFLUSH: waiting input is the type-ahead for the shell.
  tcsetattr(kInput, TCSANOW, &saved);
  rawMode = false;
}

void Terminal::State::Restore() {
  if (rawMode) LeaveScreen();
  if (handlersInstalled) {
    for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
      sigaction(kHandledSignals[i].signo, &previous[i], nullptr);
    }
    handlersInstalled = false;
  }
  if (output >= 0) {
    ::close(output);
    output = -1;
  }
  if (terminfoLoaded) {
    del_curterm(cur_term);
    terminfoLoaded = false;
  }
}

void Terminal::State::GrowToTheScreen() {
  using Clock = std::chrono::steady_clock;
  // Most windows open at 80 x 24; several emulators honour the request and resize.
  // (Not "columns" and "lines": term.h makes those macros.)
  const int wantedRows = std::max(height, TextScreen::kRows);
  const int wantedColumns = std::max(width, TextScreen::kColumns);
  const std::string request =
      "\x1b[8;" + std::to_string(wantedRows) + ";" + std::to_string(wantedColumns) + "t";
  if (::write(kOutput, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
    const auto deadline = Clock::now() + kGrowLimit;
    while (Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (ReadSize() && width >= TextScreen::kColumns && height >= TextScreen::kRows) return;
    }
  }
  throw std::runtime_error(std::string(kTooSmallText) + ", es hat " + std::to_string(width) +
                           " x " + std::to_string(height) + ".\n" + kGrowText);
}

void Terminal::State::ShapeTheCursor() {
  if (cursorShaped) return;
  cursorShaped = true;
  controls.blockCursor = blockCursor;
  controls.underlineCursor = underlineCursor;
  // The question goes before the first shape, so the answer is the user's shape; the answers
  // are read among the keys, and the end waits for them only when they have not come yet.
  if (!Decscusr(cursorStyle, 0).empty()) {
    Write(std::string(kCursorStyleQuery) + kDeviceAttributesQuery);
    questionsSent = std::chrono::steady_clock::now();
  }
  if (lastSource != nullptr) Paint();
}

void Terminal::State::AwaitReplies() {
  using Clock = std::chrono::steady_clock;
  if (!questionsSent) return;
  const auto deadline = *questionsSent + kReplyLimit;
  questionsSent.reset();
  if (decoder.Replies().deviceAttributes) return;
  // Keys may wait before the replies, typed ahead for the shell: they are read with the replies
  // and typed back in their order. Where the kernel does not let them be typed back (the probe
  // without a byte fails for want of one only where it would take one), waiting keys are left
  // as they are, and the replies behind them with them.
  const bool canTypeBack = ::ioctl(kInput, TIOCSTI, nullptr) != 0 && errno == EFAULT;
  int waiting = 0;
  if (!canTypeBack && ::ioctl(kInput, FIONREAD, &waiting) == 0 && waiting > 0) return;
  std::string taken;
  while (!decoder.Replies().deviceAttributes) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd input{kInput, POLLIN, 0};
    const int ready = ::poll(&input, 1, static_cast<int>(std::max<long long>(left, 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (input.revents & POLLIN) == 0) break;
    char byte = 0;
    if (::read(kInput, &byte, 1) != 1) break;
    taken += byte;
    decoder.Feed(std::string_view(&byte, 1));
  }
  if (!canTypeBack) return;
  // What waits behind the replies goes back after the keys before them, so their order stays.
  if (!WithoutReplies(taken).empty()) {
    pollfd input{kInput, POLLIN, 0};
    char byte = 0;
    while (::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) && ::read(kInput, &byte, 1) == 1) {
      taken += byte;
    }
  }
  for (char c : WithoutReplies(taken)) {
    if (::ioctl(kInput, TIOCSTI, &c) != 0) break;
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
  // The shapes held back: the terminal still shows the user's.
  if (!cursorShaped) shown.blockCursor.reset();
  if (!out.empty()) Write(out);
}

void Terminal::State::Write(const std::string& text) {
  using Clock = std::chrono::steady_clock;
  int fd = output >= 0 ? output : kOutput;
  SignalsHeld held;
  std::size_t done = 0;
  while (done < text.size()) {
    if (endSignal && !endWriteDeadline) endWriteDeadline = Clock::now() + kEndWriteLimit;
    ssize_t written = ::write(fd, text.data() + done, text.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;  // hung up
    // The terminal's buffer is full: wait until it takes more. End signals interrupt the wait.
    auto rest = std::chrono::nanoseconds::zero();
    if (endWriteDeadline) {
      rest = std::chrono::duration_cast<std::chrono::nanoseconds>(*endWriteDeadline - Clock::now());
      if (rest.count() <= 0) break;
    }
    const auto left = WaitLimit(rest);
    pollfd out{fd, POLLOUT, 0};
    int ready = ppoll(&out, 1, endWriteDeadline ? &left : nullptr, &held.waiting);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (out.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  // Given up: what the terminal shows is unknown, a later paint sends everything.
  if (done < text.size()) {
    shown.Forget();
    shown.cursorVisible.reset();
    lastSource = nullptr;
  }
}

void Terminal::State::HandleSignals() {
  auto endIfSignalled = [this] {
    if (!endSignal) return;
    endThrown = true;
    throw ProgramEnd{kSignalStatus + endSignal};
  };
  endIfSignalled();
  if (stopRequested) Suspend();
  if (continued) Resume();
  if (resized) Paint();
  // An end signal may have come while a repaint waited for the terminal.
  endIfSignalled();
}

void Terminal::State::Suspend() {
  stopRequested = 0;
  if (rawMode) LeaveScreen();
  // The stop itself is the default action, raised while SIGTSTP is held and taking effect when
  // it is let in. In an orphaned process group the kernel discards it and the run goes on.
  struct sigaction stop = {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction mine = {};
  sigaction(SIGTSTP, &stop, &mine);
  raise(SIGTSTP);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  sigprocmask(SIG_BLOCK, &tstp, nullptr);
  sigaction(SIGTSTP, &mine, nullptr);
  // The SIGCONT that woke the process waits held; taken here, it does not resume twice.
  sigset_t cont;
  sigemptyset(&cont);
  sigaddset(&cont, SIGCONT);
  const auto now = WaitLimit(std::chrono::nanoseconds::zero());
  sigtimedwait(&cont, nullptr, &now);
  continued = 1;
}

void Terminal::State::Resume() {
  continued = 0;
  // The modes the shell has now are the ones to give back at the end.
  if (!rawMode && tcgetattr(kInput, &saved) == 0) raw = RawModes(saved);
  // Also after a stop the program did not see (SIGSTOP): someone may have changed the modes.
  tcsetattr(kInput, TCSANOW, &raw);
  rawMode = true;
  ReadSize();
  resized = 0;
  shown.Forget();
  Write(controls.resetAttributes + startMargins + keypadOn + controls.clear);
  Paint();
}

void Terminal::State::FillQueue() {
  ShapeTheCursor();
  SignalsHeld held;
  while (queue.empty()) {
    HandleSignals();
    pollfd input{kInput, POLLIN, 0};
    // After a lone Esc first a short wait: a key already on its way came with it (Alt).
    const bool altWindow = decoder.AwaitsAltKey();
    const auto escTimeout = WaitLimit(
        std::chrono::milliseconds(altWindow ? std::min(kAltKeyMilliseconds, escDelay) : escDelay));
    int ready = ppoll(&input, 1, decoder.Pending() ? &escTimeout : nullptr, &held.waiting);
    if (ready < 0) {
      if (errno == EINTR) continue;
      throw ProgramEnd{kSignalStatus + SIGHUP};  // the terminal cannot be waited on any more
    }
    std::vector<std::string> keys;
    if (ready == 0 && altWindow) {
      decoder.Apart();
      continue;
    }
    if (ready == 0) {
      keys = decoder.Timeout();
    } else {
      // A signal that came with the key stays held when ppoll reports the key: let it in
      // first, so that a key typed after Ctrl-C is left for the shell.
      held.LetIn();
      HandleSignals();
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
  ShapeTheCursor();
  SignalsHeld held;
  for (;;) {
    HandleSignals();
    pollfd input{kInput, POLLIN, 0};
    int ready = ppoll(&input, 1, nullptr, &held.waiting);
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
  state_->OpenOutput();
  // The handlers first: a signal between the switch to raw mode and them would leave it raw.
  state_->InstallSignalHandlers();
  state_->EnterRawMode();
  // The screen starts blank with the cursor at the top left, as the model does; the cursor is
  // visible in the user's own shape, as a shell leaves it.
  state_->shown.cursorVisible = true;
  state_->Write(state_->controls.resetAttributes + state_->startMargins + state_->keypadOn +
                state_->controls.clear);
}

Terminal::~Terminal() = default;

void Terminal::Show(const TextScreen& screen) {
  // The same screen without a change since it was shown (keys dropped from a full answer, say):
  // nothing to compare or send, unless the terminal changed.
  bool unchanged =
      &screen == state_->lastSource && screen.Generation() == state_->last.Generation() && !resized;
  state_->last = screen;
  state_->lastSource = &screen;
  if (!unchanged) state_->Paint();
  // An end signal that came while the terminal did not take the output ends the program here,
  // once; the screens of the end itself are then shown without waiting long.
  if (endSignal && !state_->endThrown) {
    state_->endThrown = true;
    throw ProgramEnd{kSignalStatus + endSignal};
  }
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

}  // namespace torvelin
