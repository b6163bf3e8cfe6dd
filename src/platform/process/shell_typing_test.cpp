/*
 * Checks the texts meant for shells in two ways: against exact expected strings, and by handing
 * them to real shells and comparing what printf prints there. The second way shows that quoted
 * words, typed keystrokes and hand-over records are read back as the original characters, whatever
 * shell syntax they contain. Those tests run in sh, bash, zsh and fish alike. The tables also hold
 * edge cases such as control characters, umlauts, unfinished lines and a word that merely begins
 * like the program's name.
 */
#include "platform/process/shell_typing.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace torvelin {
namespace {

/// What `shell` prints for `script` given with -c (its standard output).
std::string ShellOutput(const std::string& shell, const std::string& script) {
  int out[2];
  if (::pipe(out) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const char* argv[] = {shell.c_str(), "-c", script.c_str(), nullptr};
  pid_t pid = 0;
  int spawned =
      ::posix_spawnp(&pid, shell.c_str(), &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string output;
  char buffer[256];
  // Reads to the end before waiting, since a child facing a full pipe would block and not exit.
  // The end is seen only because the parent's own write end is already closed.
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(out[0]);
  // No child exists then, so there is nothing to wait for; the text returned matches no expected
  // output.
  if (spawned != 0) return "spawn failed";
  int status = 0;
  ::waitpid(pid, &status, 0);
  return output;
}

// A shell that is missing fails the tests that loop over this list; they do not skip it.
const std::vector<std::string> kShells = {"sh", "bash", "zsh", "fish"};

TEST(ShellCdLineTest, QuotesTheDirectoryForEveryShell) {
  // The umlaut's literal is split because a hex escape takes in every hex digit that follows, and
  // the b and e of "ber" are such digits.
  struct Case {
    std::string directory, line;
  } cases[] = {
      {"/home/x/doom2", "cd -- '/home/x/doom2'\n"},
      {"/home/x/my games", "cd -- '/home/x/my games'\n"},
      {"/home/x/it's", "cd -- '/home/x/it'\\''s'\n"},
      {"/a''b", "cd -- '/a'\\'''\\''b'\n"},
      // fish reads \\ and \' inside single quotes as escapes: a backslash stands outside them.
      {"/a\\b\\'c", "cd -- '/a'\\\\'b'\\\\''\\''c'\n"},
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
  // Beside ASCII control characters the list has two C1 controls in UTF-8, U+0085 and U+009B; the
  // second opens a terminal control sequence just as ESC [ does.
  for (std::string directory :
       std::vector<std::string>{"/a\nb", "/a\rb", "/a\tb", "/a\x1b[2Jb", "/a\x7f", "/a\x03",
                                "/a\xC2\x85"
                                "b",
                                "/a\xC2\x9B"
                                "31m"}) {
    EXPECT_EQ(ShellCdLine(directory), std::nullopt) << directory;
  }
}

TEST(ShellQuotedTest, EveryShellReadsTheWordAsItself) {
  // If "x  y" lost its quotes, printf would get two arguments and print two lines instead of one.
  const std::vector<std::string> words = {"it's",
                                          "a\\b",
                                          "a\\\\'b\\",
                                          "$(touch x) `id` ;|& *",
                                          "x  y",
                                          "-n",
                                          "\xC3\x9C"
                                          "ber",
                                          "''",
                                          "%~#{}[]!^"};
  for (const std::string& shell : kShells) {
    for (const std::string& word : words) {
      EXPECT_EQ(ShellOutput(shell, "printf '%s\\n' " + ShellQuoted(word).value()), word + "\n")
          << shell << ": " << word;
    }
  }
}

TEST(ShellQuotedTest, PlainWordsStayUnquoted) {
  EXPECT_EQ(ShellWord("./torvelin"), "./torvelin");
  EXPECT_EQ(ShellWord("/opt/games/doom-1.9"), "/opt/games/doom-1.9");
  EXPECT_EQ(ShellWord("/opt/my games/torvelin"), "'/opt/my games/torvelin'");
  EXPECT_EQ(ShellWord(""), "''");
  EXPECT_EQ(ShellWord("/a\nb"), std::nullopt);
}

TEST(ShellKeystrokeTest, EveryShellReadsEveryCharacterAsItself) {
  // First five characters of command-line tails, as the restart types them after "torvelin ".
  struct Case {
    std::string tail, words;
  } cases[] = {
      {"-HELP", "-HELP\n"},     {"-?", "-?\n"},       {"/?", "/?\n"},       {"A B", "A\nB\n"},
      {";RM *", ";RM\n*\n"},    {"$(ID)", "$(ID)\n"}, {"`ID`|", "`ID`|\n"}, {"&&>X<", "&&>X<\n"},
      {"'\"\\~#", "'\"\\~#\n"}, {"!{}=%", "!{}=%\n"}, {"^[*]?", "^[*]?\n"}, {"@+,:_", "@+,:_\n"},
  };
  for (const std::string& shell : kShells) {
    for (const auto& c : cases) {
      // For ";RM *" this becomes "\;RM \*": two words, because the blank is typed as it is. printf
      // repeats its format for each argument, so every word gets a line of its own.
      std::string typed;
      for (char k : c.tail) typed += ShellKeystroke(static_cast<std::uint8_t>(k)).value();
      EXPECT_EQ(ShellOutput(shell, "printf '%s\\n' " + typed), c.words) << shell << ": " << c.tail;
    }
  }
}

TEST(ShellKeystrokeTest, UmlautsGoInAsUtf8AndControlCharactersNotAtAll) {
  EXPECT_EQ(ShellKeystroke(0x84), "\xC3\xA4");  // ä
  EXPECT_EQ(ShellKeystroke('\r'), "\n");
  // LF (0x0A) is refused as a keystroke although CR is typed as one.
  for (std::uint8_t control : {0x01, 0x03, 0x04, 0x09, 0x0A, 0x15, 0x1B, 0x7F}) {
    EXPECT_EQ(ShellKeystroke(control), std::nullopt) << int{control};
  }
}

TEST(ShellTypedTest, TheRestartNamesThisVeryProgram) {
  // In the third case the name matches in upper case, the path needs no quotes and the question
  // mark gets a backslash, so "TORVELIN /?" becomes "/b/torvelin /\?".
  struct Case {
    std::string keys, ownCommand, typed;
  } cases[] = {
      {"torvelin\r", "./torvelin", "./torvelin\n"},
      {"torvelin -HELP\r", "/opt/my games/torvelin", "'/opt/my games/torvelin' -HELP\n"},
      {"TORVELIN /?\r", "/b/torvelin", "/b/torvelin /\\?\n"},
      // Not the program's name as a whole word, or cut off before the word ended.
      {"torvelinx\r", "./torvelin", "torvelinx\n"},
      {"torvelin", "./torvelin", "torvelin"},
      {"DOOM2 @SET\r\r", "./torvelin", "DOOM2 @SET\n\n"},
      // Nothing known of the executable: the name stays as typed.
      {"torvelin\r", "", "torvelin\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellTyped(c.keys, c.ownCommand), c.typed) << c.keys;
}

TEST(HandoverRecordsTest, DirectoryKindAndWordsOneRecordALine) {
  // The octal digits follow the 0 of each escape: 047 is the quote, 040 the blank, 100 the at
  // sign. The umlaut 0x84 is C3 A4 in UTF-8, hence 303 and 244.
  struct Case {
    const char* name;
    std::optional<std::string> directory;
    std::string keys, records;
  } cases[] = {
      {"Game", "/g/it's a $(x)", "DOOM2 @SET\r\r",
       "/g/it\\0047s\\0040a\\0040\\0044\\0050x\\0051\nrun\nDOOM2\n\\0100SET\n"},
      {"Restart", "/b", "torvelin -HELP\r", "/b\nrestart\n/opt/t\\0040v/torvelin\n-HELP\n"},
      {"RestartWithoutTail", "/b", "torvelin\r", "/b\nrestart\n/opt/t\\0040v/torvelin\n"},
      // Cut off by a full buffer: the shell changes directory and runs nothing.
      {"Unfinished", "/b", "torvelin -HEL", "/b\n\n"},
      {"NoDirectory", std::nullopt, "DOOM2 @SET\r\r", "\nrun\nDOOM2\n\\0100SET\n"},
      // Blanks only separate; an umlaut goes as UTF-8; a line feed is data like any other byte.
      {"Words", "/a\nb\\", "X  \x84Y \r", "/a\\0012b\\0134\nrun\nX\n\\0303\\0244Y\n"},
      {"EmptyLine", "/b", "\r", "/b\n\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HandoverRecords(c.directory, c.keys, "/opt/t v/torvelin"), c.records) << c.name;
  }
}

TEST(HandoverRecordsTest, PrintfTurnsEachRecordBackIntoItsBytes) {
  std::string bytes;
  // Byte 0 is left out, as no path can hold it.
  for (int byte = 1; byte < 256; ++byte) bytes += static_cast<char>(byte);
  const std::string records = HandoverRecords(bytes, "", "");
  // The first line feed ends the record, because the byte 0x0A inside it is written as \0012. The
  // quote is escaped too, so the single quotes put around the record below stay balanced.
  const std::string record = records.substr(0, records.find('\n'));
  for (const std::string& shell : kShells) {
    EXPECT_EQ(ShellOutput(shell, "printf '%b' '" + record + "'"), bytes) << shell;
  }
}

TEST(KeysInTest, CountsKeysNotBytes) {
  // The expected numbers count key presses: the nine bytes of ESC O B and ESC [ 1 ; 5 C are two
  // keys.
  struct Case {
    std::string bytes;
    int keys;
  } cases[] = {
      {"", 0},
      {"a", 1},
      {"\x1b[A", 1},
      {"\x1b[A\r", 2},
      {"\x1bOB\x1b[1;5C", 2},
      {"\xC3\xA4x", 2},
      {"\x1b", 1},
      {"0123456789abcdefghij", 20},
  };
  for (const auto& c : cases) EXPECT_EQ(KeysIn(c.bytes), c.keys) << c.bytes;
}

}  // namespace
}  // namespace torvelin
