/*
 * Checks the text typed ahead for the shell at three levels. The cd line is compared byte for
 * byte. Single keystrokes are joined and handed to a real sh, which shows whether its parser gives
 * the characters back. The queue tests run TerminalTypeAhead on the slave of a pseudo-terminal and
 * read back what landed there; they skip themselves where the kernel refuses TIOCSTI, apart from
 * the last, which then expects the refusal. A TerminalTypeAhead counts the waiting keys on its
 * first Store, so keys have to be typed before that call.
 */
#include "platform/terminal_type_ahead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "host_fixtures.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

TEST(ShellCdLineTest, QuotesTheDirectoryForPosixShells) {
  // Inside single quotes a shell expands nothing, so just the quote itself needs work: close,
  // escaped quote, reopen. "/a''b" has two in a row, which leaves an empty pair '' between the two
  // escaped ones. The umlaut literal is split because "\x9Cbe" would read b and e as further hex
  // digits.
  struct Case {
    std::string directory, line;
  } cases[] = {
      {"/home/x/doom2", "cd -- '/home/x/doom2'\n"},
      {"/home/x/my games", "cd -- '/home/x/my games'\n"},
      {"/home/x/it's", "cd -- '/home/x/it'\\''s'\n"},
      {"/a''b", "cd -- '/a'\\'''\\''b'\n"},
      {"/x; rm -rf ~", "cd -- '/x; rm -rf ~'\n"},
      {"/$(touch pwned)/`id`", "cd -- '/$(touch pwned)/`id`'\n"},
      {"/\"neu\" & $HOME | !!", "cd -- '/\"neu\" & $HOME | !!'\n"},
      {"/-n", "cd -- '/-n'\n"},
      {"/Spiele/\xC3\x9C"
       "ber",
       "cd -- '/Spiele/\xC3\x9C"
       "ber'\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellCdLine(c.directory), c.line) << c.directory;
}

TEST(ShellCdLineTest, RefusesControlCharacters) {
  // The last two entries are C1 controls in UTF-8 (C2 85 and C2 9B): neither byte is below 0x20,
  // so they are caught by looking at the pair.
  for (std::string directory :
       std::vector<std::string>{"/a\nb", "/a\rb", "/a\tb", "/a\x1b[2Jb", "/a\x7f", "/a\x03",
                                "/a\xC2\x85"
                                "b",
                                "/a\xC2\x9B"
                                "31m"}) {
    EXPECT_EQ(ShellCdLine(directory), std::nullopt) << directory;
  }
}

/// What a POSIX shell makes of `typed` as the arguments of a command: one line per word.
std::string ShellWords(const std::string& typed) {
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes its standard output into the pipe and drops the read end, which belongs to
  // the parent.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // "set --" keeps a first word such as -HELP from being taken as options of set. The line feed
  // ends that command, and printf then repeats its format for each argument.
  const std::string script = "set -- " + typed + "\nprintf '%s\\n' \"$@\"";
  const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, and pid is meaningful just
  // when it returns 0.
  int spawned = ::posix_spawnp(&pid, "sh", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string words;
  char buffer[256];
  // End of file arrives because the parent has closed its own write end; were that still open,
  // this read would wait forever.
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    words.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  // Checked after the pipe is closed, so a failed spawn leaves no descriptor open; without a child
  // there is also nothing to wait for.
  if (spawned != 0) return "spawn failed";
  int status = 0;
  ::waitpid(pid, &status, 0);
  return words;
}

// ";RM *" is typed as \;RM \* and comes back as the words ";RM" and "*": the blank still
// separates, while the semicolon and the star have lost their meaning.
TEST(ShellKeystrokeTest, TheShellReadsEveryCharacterAsItself) {
  // First five characters of command-line tails, as the restart types them after "torvelin ".
  struct Case {
    std::string tail, words;
  } cases[] = {
      {"-HELP", "-HELP\n"},     {"-?", "-?\n"},       {"/?", "/?\n"},       {"A B", "A\nB\n"},
      {";RM *", ";RM\n*\n"},    {"$(ID)", "$(ID)\n"}, {"`ID`|", "`ID`|\n"}, {"&&>X<", "&&>X<\n"},
      {"'\"\\~#", "'\"\\~#\n"}, {"!{}=%", "!{}=%\n"}, {"^[*]?", "^[*]?\n"}, {"@+,:_", "@+,:_\n"},
  };
  for (const auto& c : cases) {
    std::string typed;
    // value() throws on a refused character, so a tail that cannot be typed fails the test instead
    // of being shortened unnoticed.
    for (char k : c.tail) typed += ShellKeystroke(static_cast<std::uint8_t>(k)).value();
    EXPECT_EQ(ShellWords(typed), c.words) << c.tail;
  }
}

TEST(ShellKeystrokeTest, UmlautsGoInAsUtf8AndControlCharactersNotAtAll) {
  EXPECT_EQ(ShellKeystroke(0x84), "\xC3\xA4");  // ä
  EXPECT_EQ(ShellKeystroke('\r'), "\n");
  // 0x0A is refused although a carriage return is stored as that very byte: the line end has to
  // come in as CR.
  for (std::uint8_t control : {0x01, 0x03, 0x04, 0x09, 0x0A, 0x15, 0x1B, 0x7F}) {
    EXPECT_EQ(ShellKeystroke(control), std::nullopt) << int{control};
  }
}

/// A pseudo-terminal whose slave side plays the program's terminal, in raw mode like it.
class TypeAheadTest : public testing::PseudoTerminalTest {
 protected:
  void SetUp() override {
    // A failed ASSERT in the base SetUp returns from that function alone; this wrapper stops here
    // too, before slave is used.
    ASSERT_NO_FATAL_FAILURE(PseudoTerminalTest::SetUp());
    struct termios modes;
    ASSERT_EQ(::tcgetattr(slave, &modes), 0);
    ::cfmakeraw(&modes);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &modes), 0);
    char probe = 'p';
    // Pushes one real character to learn whether the kernel permits TIOCSTI. It has to be drained
    // again, or it would count as a waiting key in the tests.
    stores = ::ioctl(slave, TIOCSTI, &probe) == 0;
    Drained();
  }

  /// Keys typed on the keyboard, waiting in the input queue before the program stores any.
  void TypeAhead(const std::string& keys) {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    // Bytes written to the master may take a moment to show up on the slave, so this polls for up
    // to 200 times 5 ms, about one second.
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
      // The loop ends when a read yields nothing, so a read on the empty queue has to return
      // instead of waiting for a key.
      ssize_t got = ::read(slave, buffer, sizeof buffer);
      if (got <= 0) return input;
      input.append(buffer, static_cast<std::size_t>(got));
    }
  }

  /// The number of leading characters of `text` that were stored.
  std::size_t StoreAll(TerminalTypeAhead& typeAhead, const std::string& text) {
    // Stops at the first refusal and leaves the rest of the text untried.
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

  bool stores = false;
  testing::TemporaryDirectory scratch{"typeahead"};
  testing::WorkingDirectoryKeeper workingDirectory;
  HostFiles files;
  // Built from files, so it has to be declared after it: members are initialized in the order of
  // declaration.
  HostCommandInterpreter commands{files};
};

/// What reaches the shell for a keystroke text: each carriage return as a line feed.
std::string LineEndsAsStored(std::string text) {
  // Adds no backslashes, so it predicts the queue just for texts whose other characters go in as
  // they are.
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

// With nothing waiting, the 13 characters of "SERSETUP @SET" and two line ends fill the 15 places
// and X is refused. One waiting key leaves 14; with 20 waiting the room is -5, which must count as
// full.
TEST_F(TypeAheadTest, HoldsFifteenKeysLessThoseWaiting) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  const std::string text = "SERSETUP @SET\r\rXYZ";
  struct Case {
    std::string waiting;
    std::size_t stored;
  } cases[] = {{"", 15}, {"k", 14}, {"0123456789abcde", 0}, {"0123456789abcdefghij", 0}};
  for (const auto& c : cases) {
    TypeAhead(c.waiting);
    // A new object per case, because the room is worked out once, on the first Store.
    TerminalTypeAhead typeAhead(slave, commands);
    EXPECT_EQ(StoreAll(typeAhead, text), c.stored) << c.waiting.size() << " waiting";
    EXPECT_FALSE(typeAhead.Store('!'));
    EXPECT_EQ(Drained(), c.waiting + LineEndsAsStored(text.substr(0, c.stored)))
        << c.waiting.size() << " waiting";
  }
}

TEST_F(TypeAheadTest, TheRecordedDirectoryGoesFirstAndIsNotCounted) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  std::string game = MakeScratch("Doom 2; it's $(id)");
  commands.Run("cd " + game + " >nul");
  ASSERT_EQ(commands.RecordedDirectory(), game);
  TerminalTypeAhead typeAhead(slave, commands);
  // Exactly 15 keystrokes: if the cd line took up room, the last ones would be refused.
  const std::string text = "IPXSETUP @SET\r\r";
  EXPECT_EQ(StoreAll(typeAhead, text), 15u);
  EXPECT_FALSE(typeAhead.Store('x'));
  EXPECT_EQ(Drained(), *ShellCdLine(game) + LineEndsAsStored(text));
}

TEST_F(TypeAheadTest, KeysWaitingBeforeTheDirectoryStandOnTheirOwnLine) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  std::string game = MakeScratch("doom2");
  commands.Run("cd " + game + " >nul");
  TypeAhead("x");
  TerminalTypeAhead typeAhead(slave, commands);
  // One waiting key leaves room for 14, so all 12 fit; the line end put before the cd is not
  // counted.
  EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), 12u);
  // Without the line end the shell would read "xcd -- ..." and start the game elsewhere.
  EXPECT_EQ(Drained(), "x\n" + *ShellCdLine(game) + "DOOM2 @SET\n\n");
}

TEST_F(TypeAheadTest, ADirectoryWithControlCharactersNeverEntersTheQueue) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  std::string game = MakeScratch("doom\n2");
  commands.Run("cd " + game);
  // Makes sure the directory was recorded, so that the missing cd line is due to its line feed and
  // not to a failed cd.
  ASSERT_EQ(commands.RecordedDirectory(), game);
  TerminalTypeAhead typeAhead(slave, commands);
  EXPECT_EQ(StoreAll(typeAhead, "DOOM2 @SET\r\r"), 12u);
  EXPECT_EQ(Drained(), "DOOM2 @SET\n\n");
}

TEST_F(TypeAheadTest, SpecialCharactersGoInQuotedAndCountAsOneKey) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  TerminalTypeAhead typeAhead(slave, commands);
  // "torvelin " takes 9 places, the three special characters 3, X and Y 2 and the line end 1: 15
  // keystrokes, though 18 bytes are stored. The "!" no longer fits.
  EXPECT_EQ(StoreAll(typeAhead, "torvelin ;$(XY\r!"), 15u);
  EXPECT_EQ(Drained(), "torvelin \\;\\$\\(XY\n");
}

TEST_F(TypeAheadTest, AControlCharacterIsRefusedAndNothingFollowsIt) {
  if (!stores) GTEST_SKIP() << "this kernel refuses TIOCSTI";
  TerminalTypeAhead typeAhead(slave, commands);
  EXPECT_EQ(StoreAll(typeAhead, "torvelin \x15SH\r"), 9u);
  // Six places are still free here; the refusal of 0x15 closes the buffer for good, so that SH
  // cannot join the text before it.
  EXPECT_FALSE(typeAhead.Store('S'));
  EXPECT_EQ(Drained(), "torvelin ");
}

TEST_F(TypeAheadTest, RefusedStoringCountsAsAFullBuffer) {
  if (!stores) {
    // The kernel refuses TIOCSTI here (dev.tty.legacy_tiocsti = 0, or no privilege).
    TerminalTypeAhead typeAhead(slave, commands);
    EXPECT_FALSE(typeAhead.Store('D'));
  }
  // A descriptor that is no terminal refuses TIOCSTI everywhere.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  TerminalTypeAhead typeAhead(pipeFds[0], commands);
  EXPECT_FALSE(typeAhead.Store('D'));
  // The failed push for 'D' has set the refusal flag, so this call returns without trying the
  // descriptor again.
  EXPECT_FALSE(typeAhead.Store('O'));
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
}

}  // namespace
}  // namespace torvelin
