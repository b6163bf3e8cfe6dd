#include "platform/terminal/terminal_type_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host_fixtures.h"
#include "platform/process/shell_typing.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

/// A pseudo-terminal whose slave side plays the program's terminal, in raw mode like it.
class TypeAheadTest : public testing::PseudoTerminalTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PseudoTerminalTest::SetUp());
    struct termios modes;
    ASSERT_EQ(::tcgetattr(slave, &modes), 0);
    ::cfmakeraw(&modes);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
    char probe = 'p';
    stores = ::ioctl(slave, TIOCSTI, &probe) == 0;
    Drained();
  }

  /// Keys typed on the keyboard, waiting in the input queue before the program stores any.
  void TypeAhead(const std::string& keys) {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    for (int waited = 0; waited < 200; ++waited) {
      int waiting = 0;
      ::ioctl(slave, FIONREAD, &waiting);
      if (waiting >= static_cast<int>(keys.size())) return;
      ::usleep(5000);
    }
    FAIL() << "the typed keys did not arrive";
  }

  /// Everything waiting in the slave's input queue, as the shell would read it.
  std::string Drained() {
    std::string input;
    char buffer[4096];
    for (;;) {
      ssize_t got = ::read(slave, buffer, sizeof buffer);
      if (got <= 0) return input;
      input.append(buffer, static_cast<std::size_t>(got));
    }
  }

  /// The number of leading characters of `text` that were stored.
  std::size_t StoreAll(TerminalTypeAhead& typeAhead, const std::string& text) {
    std::size_t stored = 0;
    while (stored < text.size() && typeAhead.Store(static_cast<std::uint8_t>(text[stored]))) {
      ++stored;
    }
    return stored;
  }

  /// A directory `name` in the scratch directory.
  std::string MakeScratch(const std::string& name) {
    fs::create_directory(scratch.Path(name));
    return scratch.Path(name);
  }

  /// What the master side has received: the terminal's echo of stored keystrokes.
  std::string Echoed() {
    std::string output;
    char buffer[4096];
    for (;;) {
      pollfd in{master, POLLIN, 0};
      if (::poll(&in, 1, 50) <= 0) return output;
      ssize_t got = ::read(master, buffer, sizeof buffer);
      if (got <= 0) return output;
      output.append(buffer, static_cast<std::size_t>(got));
    }
  }

  /// The terminal as the restore leaves it for the shell: canonical mode, echo on.
  void RestoreShellModes() {
    struct termios modes;
    ASSERT_EQ(::tcgetattr(slave, &modes), 0);
    modes.c_lflag |= ECHO | ICANON;
    modes.c_oflag |= OPOST | ONLCR;
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
  }

  TerminalTypeAhead Make(ShellSide shell = {}) {
    return TerminalTypeAhead(slave, commands, std::move(shell));
  }

  bool stores = false;
  testing::TemporaryDirectory scratch{"typeahead"};
  testing::WorkingDirectoryKeeper workingDirectory;
  HostFiles files;
  HostCommandInterpreter commands{files};
};

ShellSide Side(std::string ownProgram, std::optional<std::string> handoverFile = std::nullopt,
               bool canonicalModeShell = false) {
  ShellSide side;
  side.ownProgram = std::move(ownProgram);
  side.handoverFile = std::move(handoverFile);
  side.canonicalModeShell = canonicalModeShell;
  return side;
}

/// What reaches the shell for a keystroke text: each carriage return as a line feed.
std::string LineEndsAsStored(std::string text) {
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

// Keys waiting were typed for the program: they take room, and the shell never sees them.
TEST_F(TypeAheadTest, HoldsFifteenKeysLessThoseWaitingAndRemovesThem) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  const std::string text = "SERSETUP @SET\r\rXYZ";
  struct Case {
    std::string waiting;
    std::size_t stored;
  } cases[] = {
      {"", 15},
      {"k", 14},
      {"\x1b[A\x1b[B", 13},  // two arrow keys, six bytes
      {"\x1b[A\r", 13},      // Up and Enter would run the last history line
      {"\x1bOA\xC3\xA4", 13},
      {"0123456789abcde", 0},
      {"0123456789abcdefghij", 0},
  };
  for (const auto& c : cases) {
    TypeAhead(c.waiting);
    TerminalTypeAhead typeAhead = Make();
    EXPECT_EQ(StoreAll(typeAhead, text), c.stored) << c.waiting;
    EXPECT_FALSE(typeAhead.Store('!'));
    typeAhead.Deliver();
    EXPECT_EQ(Drained(), LineEndsAsStored(text.substr(0, c.stored))) << c.waiting;
  }
}

TEST_F(TypeAheadTest, TheRecordedDirectoryGoesFirstAndIsNotCounted) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  std::string game = MakeScratch("Doom 2; it's $(id)");
  commands.Run("cd " + game + " >nul");
  ASSERT_EQ(commands.RecordedDirectory(), game);
  TypeAhead("\x1b[A\r");
  TerminalTypeAhead typeAhead = Make();
  EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), 12u);
  // Nothing reaches the queue before the terminal is restored.
  EXPECT_EQ(Drained(), "");
  typeAhead.Deliver();
  EXPECT_EQ(Drained(), *ShellCdLine(game) + "DOOM2 @SET\n\n");
}

TEST_F(TypeAheadTest, ADirectoryWithControlCharactersNeverEntersTheQueue) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  std::string game = MakeScratch("doom\n2");
  commands.Run("cd " + game);
  ASSERT_EQ(commands.RecordedDirectory(), game);
  TerminalTypeAhead typeAhead = Make();
  EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), 12u);
  typeAhead.Deliver();
  EXPECT_EQ(Drained(), "DOOM2 @SET\n\n");
}

TEST_F(TypeAheadTest, SpecialCharactersGoInQuotedAndCountAsOneKey) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  TerminalTypeAhead typeAhead = Make();
  EXPECT_EQ(StoreAll(typeAhead, "torvelin ;$(XY\r!"), 15u);
  typeAhead.Deliver();
  EXPECT_EQ(Drained(), "torvelin \\;\\$\\(XY\n");
}

TEST_F(TypeAheadTest, AControlCharacterIsRefusedAndNothingFollowsIt) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  TerminalTypeAhead typeAhead = Make();
  EXPECT_EQ(StoreAll(typeAhead, "torvelin \x15SH\r"), 9u);
  EXPECT_FALSE(typeAhead.Store('S'));
  typeAhead.Deliver();
  EXPECT_EQ(Drained(), "torvelin ");
}

// The restart changes into the program's own directory and runs this executable, not the first
// "torvelin" on PATH.
TEST_F(TypeAheadTest, TheRestartRunsThisVeryProgram) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  const std::string own = MakeScratch("own dir");
  const std::string elsewhere = MakeScratch("elsewhere");
  struct Case {
    std::string cdTo, typed;
  } cases[] = {
      {own, "./torvelin -HELP\n"},
      {elsewhere, "'" + own + "/torvelin' -HELP\n"},
  };
  for (const auto& c : cases) {
    commands.Run("cd " + c.cdTo);
    TerminalTypeAhead typeAhead = Make(Side(own + "/torvelin"));
    EXPECT_EQ(StoreAll(typeAhead, "torvelin -HELP\r"), 15u);
    typeAhead.Deliver();
    EXPECT_EQ(Drained(), *ShellCdLine(c.cdTo) + c.typed) << c.cdTo;
  }
}

// Stored with echo on, the terminal shows the keystrokes at once; a line-editing shell draws
// them again when it reads them, a shell in canonical mode does not.
TEST_F(TypeAheadTest, OnlyAShellWithoutALineEditorSeesTheEcho) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  for (bool canonical : {false, true}) {
    // Stored while the program runs, with the terminal raw.
    struct termios raw;
    ASSERT_EQ(::tcgetattr(slave, &raw), 0);
    ::cfmakeraw(&raw);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &raw), 0);
    TerminalTypeAhead typeAhead = Make(Side("", std::nullopt, canonical));
    EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), 12u);
    ASSERT_NO_FATAL_FAILURE(RestoreShellModes());
    typeAhead.Deliver();
    EXPECT_EQ(Echoed(), canonical ? "DOOM2 @SET\r\n\r\n" : "") << canonical;
    struct termios modes;
    ASSERT_EQ(::tcgetattr(slave, &modes), 0);
    EXPECT_NE(modes.c_lflag & ECHO, 0u) << "the shell's echo is left off";
    ::tcflush(slave, TCIFLUSH);
  }
}

TEST_F(TypeAheadTest, RefusedStoringShowsTheCdLineAndTheCommandToType) {
  std::string game = MakeScratch("it's");
  commands.Run("cd " + game);
  // A descriptor that is no terminal refuses TIOCSTI everywhere.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  TerminalTypeAhead typeAhead(pipeFds[0], commands, {});
  EXPECT_FALSE(typeAhead.Store('D'));
  EXPECT_FALSE(typeAhead.Store('O'));
  EXPECT_EQ(typeAhead.LinesToType("DOOM2 @SET\r\r"),
            (std::vector<std::string>{"cd -- '" + game.substr(0, game.size() - 4) + "it'\\''s'",
                                      "DOOM2 @SET"}));
  EXPECT_EQ(typeAhead.LinesToType("torvelin ;X\r"),
            (std::vector<std::string>{"cd -- '" + game.substr(0, game.size() - 4) + "it'\\''s'",
                                      "torvelin \\;X"}));
  typeAhead.Deliver();
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

// A directory that cannot be typed to a shell gets no cd line; the user is told why.
TEST_F(TypeAheadTest, RefusedStoringSaysWhyThereIsNoCdLine) {
  commands.Run("cd " + MakeScratch("doom\n2"));
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  TerminalTypeAhead typeAhead(pipeFds[0], commands, {});
  EXPECT_FALSE(typeAhead.Store('D'));
  EXPECT_EQ(typeAhead.LinesToType("DOOM2 @SET\r\r"),
            (std::vector<std::string>{
                Cp437("(Kein cd: Der Verzeichnisname enthält ein Steuerzeichen.)"), "DOOM2 @SET"}));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

TEST_F(TypeAheadTest, AFullBufferShowsTheKeystrokeTextItself) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  commands.Run("cd " + MakeScratch("doom2"));
  TypeAhead("x");
  TerminalTypeAhead typeAhead = Make();
  EXPECT_EQ(StoreAll(typeAhead, "IPXSETUP @SET\r\r"), 14u);
  EXPECT_EQ(typeAhead.LinesToType("IPXSETUP @SET\r\r"),
            std::vector<std::string>{"IPXSETUP @SET\r\r"});
}

// With the shell function's private file the keystrokes go there and not into the queue; a
// file that anyone else could have made or read is not used.
TEST_F(TypeAheadTest, TheShellFunctionsFileTakesTheCommandInsteadOfTheQueue) {
  std::string game = MakeScratch("doom2");
  struct Case {
    const char* name;
    mode_t mode;
    bool link;
    bool used;
  } cases[] = {
      {"Private", 0600, false, true},
      {"ReadableByOthers", 0644, false, false},
      {"ThroughALink", 0600, true, false},
  };
  for (const auto& c : cases) {
    const std::string file = scratch.Path(std::string("handover-") + c.name);
    scratch.Write(std::string("handover-") + c.name, "old", c.mode);
    std::string named = file;
    if (c.link) {
      named = file + ".link";
      fs::create_symlink(file, named);
    }
    commands.Run("cd " + game);
    TerminalTypeAhead typeAhead = Make(Side("/b/torvelin", named));
    EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), c.used || stores ? 12u : 0u) << c.name;
    typeAhead.Deliver();
    if (c.used) {
      EXPECT_EQ(scratch.Read(fs::path(file).filename()),
                HandoverRecords(game, "DOOM2 @SET\r\r", "/b/torvelin"))
          << c.name;
      EXPECT_EQ(Drained(), "") << c.name;
    } else {
      EXPECT_EQ(scratch.Read(fs::path(file).filename()), "old") << c.name;
      if (stores) {
        EXPECT_EQ(Drained(), *ShellCdLine(game) + "DOOM2 @SET\n\n") << c.name;
      }
    }
  }
}

// A FIFO named as the hand-over file is not waited on, with or without a reader, and not used:
// the keystrokes take the road without the shell function.
TEST_F(TypeAheadTest, AFifoAsTheHandOverFileIsNeitherWaitedOnNorUsed) {
  commands.Run("cd " + MakeScratch("doom2"));
  for (bool reader : {false, true}) {
    const std::string fifo = scratch.Path(reader ? "fifo-read" : "fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int readFd = reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    TerminalTypeAhead typeAhead = Make(Side("/b/torvelin", fifo));
    EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), stores ? 12u : 0u) << reader;
    typeAhead.Deliver();
    if (readFd >= 0) {
      char byte;
      EXPECT_LE(::read(readFd, &byte, 1), 0) << "written into the FIFO";
      ::close(readFd);
    }
    ::tcflush(slave, TCIFLUSH);
  }
}

}  // namespace
}  // namespace torvelin
