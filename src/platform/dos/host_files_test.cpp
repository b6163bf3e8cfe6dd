/*
 * Checks HostFiles and MatchesDosWildcard by running them on real files. The fixture gives a test
 * its own scratch directory: the test lays out files with chosen modes there, hands DOS spellings
 * below it to HostFiles, then reads back content, permissions and the directory listing, since a
 * listing also shows a leftover temporary file. Many tests walk a table of cases whose label or
 * input is printed on failure. Some change state of the whole process (working directory, HOME,
 * umask, signal handling, file size limit) and must put it back, because later tests run in the
 * same process. The tests that switch users skip themselves where TestUsers gives a reason.
 */
#include "platform/dos/host_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host_fixtures.h"
#include "platform/terminal/cp437.h"
#include "test_users.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

// `files` has no root, so the tests prefix paths with `dir` to stay inside the scratch directory.
// The rooted form is built separately in the one test that needs it.
class HostFilesTest : public ::testing::Test {
 protected:
  // The tests pass names such as "Spiele/Doom2/SET" without making the directories first, so they
  // rely on scratch making them.
  void Write(const std::string& name, const std::string& content, mode_t mode = 0644) {
    scratch.Write(name, content, mode);
  }
  std::string Read(const std::string& name) { return scratch.Read(name); }
  mode_t Mode(const std::string& name) { return scratch.Mode(name); }
  // Sorted because directory_iterator promises no order. It does not descend, and "." and ".." are
  // not in it, so a test can compare the whole listing and thereby also catch a file that should
  // not be there.
  std::vector<std::string> Names(const std::string& sub = "") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir + "/" + sub)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TemporaryDirectory scratch{"files"};
  // A reference into `scratch`, which must therefore be declared before it: members are
  // initialised in the order of their declaration.
  const std::string& dir = scratch.Path();
  HostFiles files;
};

TEST_F(HostFilesTest, HostPathFindsNamesWithoutRegardToCaseAndSeparator) {
  Write("doom2.exe", "game");
  Write("Spiele/Doom2/SET", "-warp 1");
  Write("Spiele/Über/x", "x");  // host names are UTF-8
  // Without a root, runs of separators shrink to one "/", a trailing one stays, and ".." stays in
  // the result as an ordinary component. The rooted form resolves ".." instead.
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"/DOOM2.EXE", "/doom2.exe"},
      {"\\Doom2.Exe", "/doom2.exe"},
      {"\\SPIELE\\DOOM2\\set", "/Spiele/Doom2/SET"},
      {"/spiele/doom2\\Set", "/Spiele/Doom2/SET"},
      {"//spiele\\\\doom2/", "/Spiele/Doom2/"},
      {"/spiele/doom2/../doom2/SET", "/Spiele/Doom2/../Doom2/SET"},
      {Cp437("/spiele/über/X"), "/Spiele/Über/x"},
      // A missing component keeps the spelling given, and so does everything after it.
      {"/SPIELE/Neu.txt", "/Spiele/Neu.txt"},
      {"/SPIELE/FEHLT/doom2/set", "/Spiele/FEHLT/doom2/set"},
  };
  for (const auto& c : cases) EXPECT_EQ(files.HostPath(dir + c.dos), dir + c.host) << c.dos;
}

// An overlong form of "A" is no letter: each of its bytes stands for itself, so the name is
// neither another spelling of "a" nor a single character.
TEST_F(HostFilesTest, BytesThatAreNotValidUtf8MatchOnlyThemselves) {
  // Decoded carelessly, the two bytes give (0x01 << 6) | 0x01 = 0x41, which is "A". A lookup that
  // accepted this would find the file under "/A" or "/a".
  Write("\xC1\x81", "overlong");
  // Nothing matches, so the spelling given comes back, as for any missing name.
  EXPECT_EQ(files.HostPath(dir + "/A"), dir + "/A");
  EXPECT_EQ(files.HostPaths(dir + "/?"), std::vector<std::string>{});
  // Two invalid bytes count as two characters, so it takes two question marks to match the name.
  EXPECT_EQ(files.HostPaths(dir + "/??"), std::vector<std::string>{dir + "/\xC1\x81"});
}

TEST_F(HostFilesTest, ExactSpellingWinsThenTheFirstInSortedOrder) {
  Write("readme", "lower");
  Write("Readme", "mixed");
  Write("README", "upper");
  EXPECT_EQ(files.HostPath(dir + "/Readme"), dir + "/Readme");
  EXPECT_EQ(files.HostPath(dir + "/readme"), dir + "/readme");
  // No file has this exact spelling, so the choice is by byte order: "README" comes before
  // "Readme" because "E" (0x45) is less than "e" (0x65), and "readme" comes last.
  EXPECT_EQ(files.HostPath(dir + "/ReadMe"), dir + "/README");
  EXPECT_EQ(files.ReadAll(dir + "/rEADME"), "upper");
}

TEST_F(HostFilesTest, RelativePathsStartAtTheCurrentDirectory) {
  Write("Spiele/DOOM2.EXE", "game");
  std::string saved = fs::current_path();
  ASSERT_EQ(::chdir(dir.c_str()), 0);
  // The result stays relative, with only the spelling corrected. Both calls must come before the
  // second chdir, since a path is resolved against the working directory at the time of the call.
  std::string host = files.HostPath("spiele\\doom2.exe");
  bool readable = files.CanOpenForReading("SPIELE/Doom2.exe");
  ASSERT_EQ(::chdir(saved.c_str()), 0);
  EXPECT_EQ(host, "Spiele/DOOM2.EXE");
  EXPECT_TRUE(readable);
}

// A typed directory is stored as the absolute one it names when it is typed: from the current
// directory, or from HOME for "~" and "~/...".
TEST_F(HostFilesTest, AbsoluteDirectoryResolvesRelativeAnswersAndTheHomeDirectory) {
  fs::create_directories(dir + "/Spiele");
  fs::create_directories(dir + "/heim");
  testing::WorkingDirectoryKeeper working;
  ASSERT_EQ(::chdir((dir + "/Spiele").c_str()), 0);
  const char* savedHome = std::getenv("HOME");
  // Copied because the setenv calls below may invalidate the pointer that getenv gave. After them
  // `savedHome` serves only to tell whether HOME was set at all.
  const std::string home = savedHome != nullptr ? savedHome : "";
  // An `absolute` of nullopt means the answer is refused. Relative answers are resolved by their
  // text and need not exist: from Spiele, "..\\x/./y/" goes up to `dir`, then to x, skips ".", and
  // ends at y without the trailing separator. Where HOME gives no absolute path, "~" is an
  // ordinary name below the current directory.
  struct Case {
    std::string home, typed;
    std::optional<std::string> absolute;
  } cases[] = {
      {dir + "/heim", ".", dir + "/Spiele"},
      {dir + "/heim", "doom2\\", dir + "/Spiele/doom2"},
      {dir + "/heim", "..\\x/./y/", dir + "/x/y"},
      {dir + "/heim", "../../../../../../../../../..", "/"},
      {dir + "/heim", "~", dir + "/heim"},
      {dir + "/heim", "~/doom2", dir + "/heim/doom2"},
      {dir + "/heim", "~\\doom2", dir + "/heim/doom2"},
      {dir + "/heim", "~other", dir + "/Spiele/~other"},
      {"relativ", "~/doom2", dir + "/Spiele/~/doom2"},  // HOME is no directory to start from
      {"", "~/doom2", dir + "/Spiele/~/doom2"},
      // Absolute answers, DOS ones and the empty one stay as typed.
      {dir + "/heim", "/spiele/./doom2/", "/spiele/./doom2/"},
      {dir + "/heim", "\\spiele", "\\spiele"},
      {dir + "/heim", "C:\\SPIELE", "C:\\SPIELE"},
      {dir + "/heim", "", ""},
      // A name is kept in CP437; one that code page cannot write is refused.
      {dir + "/Über", "~/x", Cp437(dir + "/Über/x")},
      {dir + "/\u65e5\u672c", "~/x", std::nullopt},
      {dir + "/do\nom", "~", dir + "/do\nom"},
  };
  for (const auto& c : cases) {
    ::setenv("HOME", c.home.c_str(), 1);
    EXPECT_EQ(files.AbsoluteDirectory(c.typed), c.absolute) << c.typed << " with HOME " << c.home;
  }
  // An unset HOME is not the same as an empty one, so it is removed again rather than set to "".
  if (savedHome != nullptr) {
    ::setenv("HOME", home.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
}

TEST_F(HostFilesTest, RootedFilesKeepEveryPathBelowTheRoot) {
  Write("root/Spiele/Doom2/SET", "-warp 1");
  Write("outside", "secret");
  // The root is given with a trailing "/", which must not show up doubled in the host paths
  // compared below.
  HostFiles rooted(dir + "/root/");
  const std::string root = dir + "/root";
  const std::string before = fs::current_path();
  // Here ".." is worked out on the names before anything is looked up.
  // "/spiele/./doom2/../../../spiele/Doom2/set" goes down two levels, up two to the root, stays
  // there at the third "..", then goes down again. In the same way the missing "fehlt" is
  // cancelled by the ".." after it.
  struct Case {
    std::string dos, host;
  } cases[] = {
      {"/SPIELE/doom2/set", "/Spiele/Doom2/SET"},
      {"spiele\\DOOM2\\", "/Spiele/Doom2/"},  // relative: from the current directory, the root
      {"/", "/"},
      {"/../outside", "/outside"},  // ".." stops at the root
      {"../../../outside", "/outside"},
      {"/spiele/./doom2/../../../spiele/Doom2/set", "/Spiele/Doom2/SET"},
      {"/spiele/fehlt/../doom2/set", "/Spiele/Doom2/SET"},
  };
  for (const auto& c : cases) EXPECT_EQ(rooted.HostPath(c.dos), root + c.host) << c.dos;
  EXPECT_EQ(rooted.HostPath("C:\\SPIELE"), "");
  // The path becomes root/outside, which does not exist yet, although a file of that name lies one
  // level above the root.
  EXPECT_FALSE(rooted.CanOpenForReading("/../outside"));
  EXPECT_THROW(rooted.ReadAll("../outside"), FileError);

  // A change of directory moves relative paths and leaves the process where it was.
  EXPECT_EQ(rooted.ChangeDirectory("/spiele/DOOM2"), root + "/Spiele/Doom2");
  EXPECT_EQ(rooted.HostPath("set"), root + "/Spiele/Doom2/SET");
  EXPECT_EQ(rooted.HostPaths("s*"), std::vector<std::string>{root + "/Spiele/Doom2/SET"});
  // Relative to Spiele/Doom2, where the change of directory above has led: up to Spiele, then down
  // again without regard to case.
  EXPECT_EQ(rooted.ReadAll("..\\doom2\\SET"), "-warp 1");
  EXPECT_EQ(rooted.HostPath("../../../outside"), root + "/outside");
  // One name is missing and the other is a regular file. Both changes fail, and the lookup after
  // them shows that the current directory is still Spiele/Doom2.
  EXPECT_EQ(rooted.ChangeDirectory("fehlt"), std::nullopt);
  EXPECT_EQ(rooted.ChangeDirectory("SET"), std::nullopt);
  EXPECT_EQ(rooted.HostPath("set"), root + "/Spiele/Doom2/SET");
  EXPECT_EQ(rooted.ChangeDirectory(".."), root + "/Spiele");
  EXPECT_EQ(rooted.ChangeDirectory("/.."), root);
  EXPECT_EQ(fs::current_path(), before);

  // Writing obeys the same limit as reading: the new file appears inside the root, and the file of
  // the same name above it keeps its content.
  rooted.Replace("/../outside", "new", ReadOnlyFile::kReplaced);
  EXPECT_EQ(Read("outside"), "secret");
  EXPECT_EQ(Read("root/outside"), "new");
}

TEST_F(HostFilesTest, DrivePrefixNamesNothing) {
  Write("DOOM2.EXE", "game");
  // The third path would name an existing file if the drive prefix were merely cut off, so this
  // also shows that the prefix is not ignored.
  for (const std::string& path : std::vector<std::string>{
           "C:", "c:\\spiele\\doom2\\", "C:" + dir + "/DOOM2.EXE", "d:DOOM2.EXE"}) {
    EXPECT_EQ(files.HostPath(path), "") << path;
    EXPECT_FALSE(files.CanOpenForReading(path)) << path;
    EXPECT_THROW(files.ReadAll(path), FileError) << path;
    EXPECT_THROW(files.Replace(path, "x", ReadOnlyFile::kRefused), FileError) << path;
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"DOOM2.EXE"});
}

TEST_F(HostFilesTest, PathWithAZeroByteNamesNothing) {
  // Cut at the zero, these would name the readable file and the directory beside it.
  Write("DOOM2.EXE", "game");
  Write("doom2/SET", "old");
  // The zero is added as std::string(1, '\0') because a literal "\0" appended as a C string would
  // add nothing.
  for (const std::string& path :
       {dir + "/DOOM2.EXE" + std::string(1, '\0') + "/x", dir + "/doom2" + std::string(1, '\0')}) {
    EXPECT_EQ(files.HostPath(path), "");
    EXPECT_TRUE(files.HostPaths(path).empty());
    EXPECT_FALSE(files.CanOpenForReading(path));
    EXPECT_THROW(files.ReadAll(path), FileError);
    // With the zero dropped instead of refused, the second path would reach doom2/SET, which is
    // why its old content is checked at the end.
    EXPECT_THROW(files.Replace(path + "/SET", "new", ReadOnlyFile::kReplaced), FileError);
  }
  EXPECT_EQ(Read("DOOM2.EXE"), "game");
  EXPECT_EQ(Read("doom2/SET"), "old");
}

TEST_F(HostFilesTest, ExeNameFindsAnExecutableWithoutExtension) {
  Write("torvelin", "program", 0755);
  Write("notes", "text", 0644);
  // This one is not executable while "both" is. The name with the extension must win all the same,
  // since the rule for a missing extension applies only when the full name is not found.
  Write("both.exe", "with extension", 0644);
  Write("both", "without", 0755);
  fs::create_directory(dir + "/tools");
  struct Case {
    std::string dos, host;
    // Whether CanOpenForReading finds a file there. Where the ".EXE" rule does not apply, HostPath
    // gives back the spelling typed, and that names nothing.
    bool readable;
  } cases[] = {
      {"/TORVELIN.EXE", "/torvelin", true},      {"/Torvelin.exe", "/torvelin", true},
      {"/NOTES.EXE", "/NOTES.EXE", false},  // not executable
      {"/BOTH.EXE", "/both.exe", true},     // the name with extension exists and wins
      {"/TOOLS.EXE", "/TOOLS.EXE", false},  // a directory is no executable
      {"/torvelin.com", "/torvelin.com", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.HostPath(dir + c.dos), dir + c.host) << c.dos;
    EXPECT_EQ(files.CanOpenForReading(dir + c.dos), c.readable) << c.dos;
  }
}

TEST_F(HostFilesTest, CanOpenForReadingOnlyRegularFilesAndCreatesNothing) {
  Write("DEFAULT.CFG", "cfg");
  fs::create_directory(dir + "/SAVE");
  EXPECT_TRUE(files.CanOpenForReading(dir + "\\default.cfg"));
  EXPECT_FALSE(files.CanOpenForReading(dir + "\\save"));
  EXPECT_FALSE(files.CanOpenForReading(dir + "\\missing.cfg"));
  EXPECT_FALSE(files.CanOpenForReading(dir + "\\DEFAULT.CFG\\inner"));
  EXPECT_FALSE(files.CanOpenForReading(""));
  // A look at a missing name must not leave an empty file behind, as opening it with a creating
  // mode would.
  EXPECT_EQ(Names(), (std::vector<std::string>{"DEFAULT.CFG", "SAVE"}));
}

TEST_F(HostFilesTest, ReadBytesCountsFromOneAndPadsBeyondTheEndWithZeros) {
  Write("doomsav0.dsg", "ABCDEF");
  // Positions count from 1 in a file of six bytes. Position 5 with count 4 takes "E" and "F" and
  // fills the other two with zeros; position 7 is already past the end and gives zeros alone. The
  // lengths are passed to std::string explicitly because the expected bytes contain zeros.
  struct Case {
    std::uint64_t position;
    std::size_t count;
    std::string bytes;
  } cases[] = {
      {1, 3, "ABC"},
      {4, 3, "DEF"},
      {5, 4, std::string("EF\0\0", 4)},
      {7, 2, std::string(2, '\0')},
      {1000000, 1, std::string(1, '\0')},
      {2, 0, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files.ReadBytes(dir + "/DOOMSAV0.DSG", c.position, c.count), c.bytes)
        << c.position << "," << c.count;
  }
  // Position 0 lies before the first byte and is an error, unlike a position past the end.
  EXPECT_THROW(files.ReadBytes(dir + "/DOOMSAV0.DSG", 0, 1), FileError);
}

TEST_F(HostFilesTest, ReadingFollowsTheLineRulesAndLength) {
  // A lone "\r" ends a line just as "\r\n" does, and the byte 0x1a ends the text, so ReadLines
  // gives nothing of "after eof". The literal is split after \x1a because the hex escape would
  // otherwise swallow the "a" and "f" that follow.
  Write("DEFAULT.CFG",
        "chatmacro0\t\t\"hi\"\r\nmouse_sensitivity 5\rlast\x1a"
        "after eof\r\n");
  EXPECT_EQ(files.ReadLines(dir + "/default.cfg"),
            (std::vector<std::string>{"chatmacro0\t\t\"hi\"", "mouse_sensitivity 5", "last"}));
  // Length and ReadAll go by bytes and do not stop at 0x1a: 18 for the first line with its "\r\n",
  // 20 for the second with its "\r", 4 for "last", 1 for 0x1a and 11 for the rest make 54.
  EXPECT_EQ(files.Length(dir + "/default.cfg"), 54u);
  EXPECT_EQ(files.ReadAll(dir + "/default.cfg"), Read("DEFAULT.CFG"));
}

TEST_F(HostFilesTest, FailuresNameTheFileAndTheReason) {
  fs::create_directory(dir + "/SAVE");
  // Gives a text of its own when nothing is thrown, so that a missing error fails the comparison
  // instead of passing unnoticed.
  auto message = [](auto&& operation) {
    try {
      operation();
    } catch (const FileError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  // The file is named as it is on this host: separators, the spelling found, the ".EXE" rule.
  std::string missing = dir + "\\FEHLT.CFG";
  // The system's reason in German words, one it has none for by its number.
  const std::string kNotFound = "Datei oder Verzeichnis nicht gefunden";
  std::string notFound = dir + "/FEHLT.CFG: " + kNotFound;
  EXPECT_EQ(message([&] { files.ReadAll(missing); }), notFound);
  // Needs no check for the case that nothing is thrown, since the comparison just above already
  // fails then.
  try {
    files.ReadAll(missing);
  } catch (const FileError& error) {
    EXPECT_EQ(error.File(), dir + "/FEHLT.CFG");
    EXPECT_EQ(error.Reason(), kNotFound);
  }
  EXPECT_EQ(message([&] { files.ReadLines(missing); }), notFound);
  EXPECT_EQ(message([&] { files.ReadBytes(missing, 1, 4); }), notFound);
  EXPECT_EQ(message([&] { files.Length(missing); }), notFound);
  std::string isDir = dir + "/SAVE: Ist ein Verzeichnis";
  EXPECT_EQ(message([&] { files.ReadAll(dir + "/save"); }), isDir);
  EXPECT_EQ(message([&] { files.Length(dir + "/save"); }), isDir);
  EXPECT_EQ(message([&] { files.Replace(dir + "\\save", "x", ReadOnlyFile::kRefused); }), isDir);
  Write("torvelin", "program", 0755);
  // Position 0 is refused with EINVAL, which has no German text, so the number is shown. The name
  // in the message is the one the ".EXE" rule found, not the one typed.
  EXPECT_EQ(message([&] { files.ReadBytes(dir + "/TORVELIN.EXE", 0, 1); }),
            dir + "/torvelin: Systemfehler " + std::to_string(EINVAL));
  // A path that names nothing here is shown as given.
  EXPECT_EQ(message([&] { files.ReadAll("C:\\DOOM2\\SET"); }), "C:\\DOOM2\\SET: " + kNotFound);
  // The DOS path is reported in the host's characters.
  EXPECT_EQ(message([&] { files.ReadAll(Cp437("Ärger.cfg")); }), "Ärger.cfg: " + kNotFound);
  // Control characters would act on the terminal that shows the message.
  EXPECT_EQ(message([&] { files.ReadAll("x\x1b]0;t\x07\x1b[2J\x7f.cfg"); }),
            "x?]0;t??[2J?.cfg: " + kNotFound);
}

TEST_F(HostFilesTest, ReplaceCreatesAMissingFileUnderTheNameGiven) {
  files.Replace(dir + "/start.bat", "DOOM2 @SET\r\n", ReadOnlyFile::kReplaced);
  EXPECT_EQ(Names(), std::vector<std::string>{"start.bat"});
  EXPECT_EQ(Read("start.bat"), "DOOM2 @SET\r\n");
  // The umask can be read only by setting it, so it is set to 0 for a moment and put back at once.
  // With a mask of 022 the expected mode is 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(Mode("start.bat"), 0666 & ~mask);
}

TEST_F(HostFilesTest, ReplaceKeepsAnExistingNameAndItsPermissions) {
  // The old content is longer than the new, so a file overwritten without being shortened would
  // show a leftover tail. The mode 0640 differs from what a new file would get under the common
  // umask 022.
  Write("DEFAULT.CFG", "old configuration, longer than the new one", 0640);
  Write("torvelin", "old program", 0755);
  files.Replace(dir + "\\default.cfg", "new", ReadOnlyFile::kRefused);
  files.Replace(dir + "\\TORVELIN.EXE", "patched program", ReadOnlyFile::kRefused);
  EXPECT_EQ(Names(), (std::vector<std::string>{"DEFAULT.CFG", "torvelin"}));
  EXPECT_EQ(Read("DEFAULT.CFG"), "new");
  EXPECT_EQ(Mode("DEFAULT.CFG"), 0640u);
  EXPECT_EQ(Read("torvelin"), "patched program");
  EXPECT_EQ(Mode("torvelin"), 0755u);
}

TEST_F(HostFilesTest, ReplaceThroughASymbolicLinkKeepsTheLink) {
  Write("real/DEFAULT.CFG", "old", 0600);
  fs::create_symlink(dir + "/real/DEFAULT.CFG", dir + "/DEFAULT.CFG");
  // The new content goes into a temporary file beside the file the link names, not beside the
  // link. The listing of "real" shows that it was renamed away.
  files.Replace(dir + "/default.cfg", "new", ReadOnlyFile::kRefused);
  EXPECT_TRUE(fs::is_symlink(dir + "/DEFAULT.CFG"));
  EXPECT_EQ(Read("real/DEFAULT.CFG"), "new");
  EXPECT_EQ(Mode("real/DEFAULT.CFG"), 0600u);
  EXPECT_EQ(Names("real"), std::vector<std::string>{"DEFAULT.CFG"});

  // A link that names nothing is replaced by the file, and nothing appears where it pointed.
  fs::create_symlink(dir + "/real/fehlt/SET", dir + "/SET");
  files.Replace(dir + "/set", "-warp 1", ReadOnlyFile::kReplaced);
  EXPECT_FALSE(fs::is_symlink(dir + "/SET"));
  EXPECT_EQ(Read("SET"), "-warp 1");
  EXPECT_EQ(Names("real"), std::vector<std::string>{"DEFAULT.CFG"});
}

// Linux refuses to open the file of a running program for writing (ETXTBSY). Replace succeeds
// because it renames a new file over the name, while the process keeps running from the old one.
TEST_F(HostFilesTest, ReplaceWorksOnTheExecutableOfARunningProgram) {
  Write("torvelin", files.ReadAll("/bin/sleep"), 0755);
  std::string program = dir + "/torvelin";
  char* argv[] = {program.data(), const_cast<char*>("30"), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
  // With WNOHANG, waitpid gives 0 while the child runs and its pid once it has ended. If the copy
  // had already ended, the test would prove nothing.
  ASSERT_EQ(::waitpid(pid, nullptr, WNOHANG), 0) << "the copy must still be running";
  std::string patched = Read("torvelin");
  // An exclusive or with a value other than zero changes the byte whatever it was, so the patched
  // content is sure to differ from the file on disk.
  patched[patched.size() - 10] ^= 0x55;
  EXPECT_NO_THROW(files.Replace(dir + "/TORVELIN.EXE", patched, ReadOnlyFile::kRefused));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  EXPECT_EQ(Read("torvelin"), patched);
  EXPECT_EQ(Mode("torvelin"), 0755u);
  EXPECT_EQ(Names(), std::vector<std::string>{"torvelin"});
}

TEST_F(HostFilesTest, FailedReplaceLeavesTheOldFileWholeAndNoTemporaryFile) {
  const std::string old = "chatmacro0 \"old\"\r\n";
  Write("DEFAULT.CFG", old, 0644);
  Write("READONLY.CFG", old, 0444);
  fs::create_directory(dir + "/SAVE");

  // The write itself fails (a file size limit binds root too).
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so a user without privileges can raise
  // the soft one again afterwards.
  small.rlim_cur = 4096;
  // Going over the limit sends SIGXFSZ, which ends the process by default. With the signal ignored
  // the write fails with EFBIG instead, and that becomes the FileError expected here.
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // Recorded and checked only after the limit and the signal handler are restored, so that the
  // rest of the process does not run under the small limit.
  bool threw = false;
  try {
    files.Replace(dir + "/default.cfg", std::string(100000, 'x'), ReadOnlyFile::kRefused);
  } catch (const FileError& error) {
    threw = true;
    EXPECT_NE(std::string(error.what()).find("Die Datei ist zu groß"), std::string::npos);
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_TRUE(threw);

  // Mode bits do not stop root from writing, so for this to hold under root as well the refusal
  // has to come from looking at the owner's write bit, not from a failed open.
  EXPECT_THROW(files.Replace(dir + "/readonly.cfg", "new", ReadOnlyFile::kRefused),
               FileError);  // the read-only attribute
  EXPECT_THROW(files.Replace(dir + "/save", "new", ReadOnlyFile::kRefused), FileError);
  EXPECT_THROW(files.Replace(dir + "/DEFAULT.CFG/SET", "new", ReadOnlyFile::kRefused),
               FileError);  // parent is a file

  EXPECT_EQ(Names(), (std::vector<std::string>{"DEFAULT.CFG", "READONLY.CFG", "SAVE"}));
  EXPECT_EQ(Read("DEFAULT.CFG"), old);
  EXPECT_EQ(Read("READONLY.CFG"), old);
  EXPECT_TRUE(fs::is_empty(dir + "/SAVE"));
}

// SET and start.bat were once removed before they were written, which takes read-only files
// too; DEFAULT.CFG and the program's own file keep the user's protection.
TEST_F(HostFilesTest, AReadOnlyFileIsReplacedOnlyWhereRemovalWouldHaveTakenIt) {
  // `after` shows that kReplaced adds just the owner's write bit: 0444 | 0200 is 0644 and 0400 |
  // 0200 is 0600, while 0664 already has it and stays.
  struct Case {
    const char* name;
    mode_t before;
    ReadOnlyFile rule;
    bool replaced;
    mode_t after;
  } cases[] = {
      {"SET", 0444, ReadOnlyFile::kReplaced, true, 0644},
      {"start.bat", 0400, ReadOnlyFile::kReplaced, true, 0600},
      {"SET", 0664, ReadOnlyFile::kReplaced, true, 0664},
      {"DEFAULT.CFG", 0444, ReadOnlyFile::kRefused, false, 0444},
      {"DEFAULT.CFG", 0640, ReadOnlyFile::kRefused, true, 0640},
  };
  for (const auto& c : cases) {
    Write(c.name, "old", c.before);
    if (c.replaced) {
      EXPECT_NO_THROW(files.Replace(dir + "/" + c.name, "new", c.rule)) << c.name;
    } else {
      EXPECT_THROW(files.Replace(dir + "/" + c.name, "new", c.rule), FileError) << c.name;
    }
    EXPECT_EQ(Read(c.name), c.replaced ? "new" : "old") << c.name;
    EXPECT_EQ(Mode(c.name), c.after) << c.name;
    // Each case starts without the file. The check that follows finds the directory empty only if
    // no temporary file was left either.
    fs::remove(scratch.Path(c.name));
    EXPECT_TRUE(fs::is_empty(dir)) << c.name;
  }
}

// Root may write into any directory, so the directory that cannot be written is met by a user.
TEST_F(HostFilesTest, AReadOnlyFileInADirectoryTheUserCannotWriteStaysWhole) {
  testing::TestUsers users;
  if (!users.Reason().empty()) GTEST_SKIP() << users.Reason();
  // The test user must be able to pass through `dir` to reach the files below it.
  fs::permissions(dir, fs::perms(0755));
  struct Case {
    const char* name;
    mode_t mode;
    bool directoryWritable;
  } cases[] = {
      {"SET", 0444, false},
      {"start.bat", 0444, false},
      {"SET", 0644, false},
      {"SET", 0444, true},  // the same user where the directory is theirs: replaced
  };
  for (const auto& c : cases) {
    const std::string game = dir + "/doom2";
    Write(std::string("doom2/") + c.name, "old", c.mode);
    // The user owns the file in all cases. Putting a new file in its place takes write permission
    // on the directory, so even the 0644 file, which the user could write directly, is not
    // replaced while the directory belongs to another.
    ASSERT_EQ(::chown((game + "/" + c.name).c_str(), users.First().uid, users.First().gid), 0);
    if (c.directoryWritable) {
      ASSERT_EQ(::chown(game.c_str(), users.First().uid, users.First().gid), 0);
    }
    fs::permissions(game, fs::perms(0755));
    // The outcome comes back as a number, 0 for replaced and 1 for refused, and is judged outside
    // the callback.
    int result = users.RunAs(users.First(), [&] {
      try {
        files.Replace(game + "/" + c.name, "new", ReadOnlyFile::kReplaced);
        return 0;
      } catch (const FileError&) {
        return 1;
      }
    });
    EXPECT_EQ(result, c.directoryWritable ? 0 : 1) << c.name << " " << c.directoryWritable;
    EXPECT_EQ(Read(std::string("doom2/") + c.name), c.directoryWritable ? "new" : "old");
    EXPECT_EQ(Names("doom2"), std::vector<std::string>{c.name});
    fs::remove_all(game);
  }
}

// A game directory shared by a group: whoever of its members writes a file last, the others
// must still be able to write it.
TEST_F(HostFilesTest, ReplaceKeepsTheOldGroupWhereTheWriterMaySetIt) {
  testing::TestUsers users;
  if (!users.Reason().empty()) GTEST_SKIP() << users.Reason();
  fs::permissions(dir, fs::perms(0755));
  const std::string game = dir + "/doom2";
  fs::create_directory(game);
  // The directory has no set-group-ID bit, so on Linux a new file would take the writer's own
  // group. That the old group is kept must therefore be the work of Replace.
  ASSERT_EQ(::chown(game.c_str(), 0, users.Shared()), 0);
  // Set explicitly because create_directory leaves the mode subject to the umask, which could take
  // away the group's write permission.
  fs::permissions(game, fs::perms(0775));
  struct Case {
    const char* name;
    ReadOnlyFile rule;
    gid_t oldGroup;
    mode_t mode;
    gid_t newGroup;  // of the file the second user writes
  } cases[] = {
      {"SET", ReadOnlyFile::kReplaced, users.Shared(), 0664, users.Shared()},
      {"DEFAULT.CFG", ReadOnlyFile::kRefused, users.Shared(), 0664, users.Shared()},
      {"start.bat", ReadOnlyFile::kReplaced, users.Shared(), 0640, users.Shared()},
      // A group the writer is no member of: the new file takes the writer's own group.
      {"SET", ReadOnlyFile::kReplaced, users.First().gid, 0666, users.Second().gid},
  };
  for (const auto& c : cases) {
    const std::string path = game + "/" + c.name;
    Write(std::string("doom2/") + c.name, "first", c.mode);
    ASSERT_EQ(::chown(path.c_str(), users.First().uid, c.oldGroup), 0);
    auto replace = [&](const std::string& content) {
      try {
        files.Replace(path, content, c.rule);
        return 0;
      } catch (const FileError&) {
        return 1;
      }
    };
    EXPECT_EQ(users.RunAs(users.Second(), [&] { return replace("second"); }), 0) << c.name;
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(Read(std::string("doom2/") + c.name), "second") << c.name;
    // The file now belongs to the second user: a writer other than root cannot give a new file to
    // its former owner.
    EXPECT_EQ(status.st_uid, users.Second().uid) << c.name;
    EXPECT_EQ(status.st_gid, c.newGroup) << c.name;
    // The mask 07777 keeps the permission bits together with the set-user-ID, set-group-ID and
    // sticky bits, and leaves out the file type.
    EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
    // The roles are now reversed: the file belongs to the second user and the first reaches it
    // through the shared group. start.bat with 0640 gives that group no write permission, but
    // under kReplaced the group's right to write the directory is enough. DEFAULT.CFG under
    // kRefused needs its own group write bit, which 0664 has.
    if (c.newGroup == users.Shared()) {
      // And the first user can write it again.
      EXPECT_EQ(users.RunAs(users.First(), [&] { return replace("again"); }), 0) << c.name;
      EXPECT_EQ(Read(std::string("doom2/") + c.name), "again") << c.name;
    }
    fs::remove(path);
  }
}

// A link planted in a directory that others may write would make the user overwrite a file of
// their own elsewhere. Such a link is followed only where the writer or root made it; the
// directory's owner may be the one who planted it.
TEST_F(HostFilesTest, ALinkInADirectoryOthersMayWriteIsFollowedOnlyWhenTrusted) {
  testing::TestUsers users;
  if (!users.Reason().empty()) GTEST_SKIP() << users.Reason();
  fs::permissions(dir, fs::perms(0755));
  const testing::TestUsers::User& user = users.First();
  const testing::TestUsers::User& other = users.Second();
  // The user's own file elsewhere, in a directory of the user's.
  const std::string home = dir + "/home";
  fs::create_directory(home);
  ASSERT_EQ(::chown(home.c_str(), user.uid, user.gid), 0);
  // The last two cases have the same owner of directory and link and differ in the mode. At 02775
  // the group may write too, so the link is not followed; at 0755 nobody but the owner may write
  // there, the rule for shared directories does not apply, and it is followed.
  struct Case {
    const char* label;
    mode_t directoryMode;
    uid_t directoryOwner;
    uid_t linkOwner;
    bool directoryLink;  // the link names the directory of the file, not the file
    bool followed;
  } cases[] = {
      {"sticky, world-writable, by another", 01777, 0, other.uid, false, false},
      {"world-writable, by another", 0777, 0, other.uid, false, false},
      {"group-writable, by another", 0775, 0, other.uid, false, false},
      {"a planted directory link", 01777, 0, other.uid, true, false},
      {"sticky, world-writable, by the user", 01777, 0, user.uid, false, true},
      {"group-writable, by root", 0775, 0, 0, false, true},
      {"group-writable, by the directory's owner", 02775, other.uid, other.uid, false, false},
      {"the other's directory no one else may write", 0755, other.uid, other.uid, false, true},
  };
  for (const auto& c : cases) {
    const std::string game = dir + "/game";
    fs::create_directory(game);
    ASSERT_EQ(::chown(game.c_str(), c.directoryOwner, users.Shared()), 0);
    fs::permissions(game, fs::perms(c.directoryMode));
    // Written anew for each case, because a link that is followed has its target overwritten.
    Write("home/notes", "mine", 0644);
    ASSERT_EQ(::chown((home + "/notes").c_str(), user.uid, user.gid), 0);
    const std::string link = game + (c.directoryLink ? "/doom2" : "/SET");
    fs::create_symlink(c.directoryLink ? home : home + "/notes", link);
    // lchown changes the owner of the link itself; chown would follow it and change the user's
    // file or directory instead.
    ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner == 0 ? 0 : users.Shared()), 0);
    // With a directory link the last component is a plain file and the link sits in the middle of
    // the path, so the check has to cover the directories on the way as well.
    const std::string path = c.directoryLink ? game + "/doom2/notes" : game + "/SET";

    // Reading a file others may have placed keeps the same rule.
    int read = users.RunAs(user, [&] {
      try {
        return files.ReadUntrusted(path, 100) == "mine" ? 0 : 2;
      } catch (const FileError& error) {
        return std::string(error.what()).ends_with("Keine Berechtigung") ? 1 : 2;
      }
    });
    EXPECT_EQ(read, c.followed ? 0 : 1) << c.label;
    int result = users.RunAs(user, [&] {
      try {
        files.Replace(path, "SET content", ReadOnlyFile::kReplaced);
        return 0;
      } catch (const FileError& error) {
        return std::string(error.what()).ends_with("Keine Berechtigung") ? 1 : 2;
      }
    });
    EXPECT_EQ(result, c.followed ? 0 : 1) << c.label;
    EXPECT_EQ(Read("home/notes"), c.followed ? "SET content" : "mine") << c.label;
    EXPECT_TRUE(fs::is_symlink(link)) << c.label;
    EXPECT_EQ(Names("home"), std::vector<std::string>{"notes"}) << c.label;
    // remove_all deletes a link without following it, so "home" and its file survive for the next
    // case.
    fs::remove_all(game);
  }
}

// A game file that others may have placed is read only when it is a regular file of its bound:
// a pipe or a device never makes the reader wait, and a huge (sparse) file is not read whole.
TEST_F(HostFilesTest, ReadUntrustedTakesOnlyRegularFilesWithinTheirBound) {
  using Why = UntrustedFileRefused::Why;
  Write("SET", "-WARP 1 \r\n");
  // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does so
  // here, so a reader that opened it the plain way would hang the test.
  ASSERT_EQ(::mkfifo((dir + "/PIPE").c_str(), 0644), 0);
  { std::ofstream sparse(dir + "/HUGE"); }
  // 2 GiB in length with hardly any disk space used. The uintmax_t is needed because 2 << 30 does
  // not fit in an int.
  fs::resize_file(dir + "/HUGE", std::uintmax_t{2} << 30);
  // The content is exactly 10 bytes long: a bound of 10 takes it and the bound of 9 below refuses
  // it, so the bound itself is still allowed.
  EXPECT_EQ(files.ReadUntrusted(dir + "/set", 10), "-WARP 1 \r\n");
  struct Case {
    std::string path;
    std::size_t bound;
    Why why;
  } cases[] = {
      {dir + "/SET", 9, Why::kTooLarge},
      {dir + "/HUGE", 65536, Why::kTooLarge},
      {dir + "/PIPE", 65536, Why::kNotARegularFile},
      {"/dev/zero", 65536, Why::kNotARegularFile},
  };
  for (const Case& c : cases) {
    try {
      files.ReadUntrusted(c.path, c.bound);
      ADD_FAILURE() << c.path << " was read";
    } catch (const UntrustedFileRefused& refused) {
      EXPECT_EQ(refused.why(), c.why) << c.path;
    }
  }
  EXPECT_THROW(files.ReadUntrusted(dir + "/missing", 10), FileError);
  // The other reads refuse them too, at once: a pipe swapped in for DOOM2.EXE after a look.
  for (const std::string& path : {dir + "/PIPE", std::string("/dev/zero")}) {
    EXPECT_THROW(files.ReadBytes(path, 1, 2), FileError) << path;
    EXPECT_THROW(files.ReadAll(path), FileError) << path;
    EXPECT_THROW(files.Length(path), FileError) << path;
  }
}

TEST_F(HostFilesTest, ReplacePartCopiesTheFileWithTheBytesInPlace) {
  // Larger than one piece of the copy, so the pieces must join up.
  std::string content((9 << 20) + 123, '\0');
  // i * 7 alone repeats every 256 bytes, so a piece put in the wrong place by a multiple of 256
  // would look right. The second term grows by one every 4099 bytes and makes such a shift
  // visible.
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7 + i / 4099);
  Write("torvelin", content, 0751);
  std::string expected = content;
  expected.replace(content.size() - 300, 5, "PATCH");
  // The + 1 turns the string's offset, which counts from 0, into the position of ReplacePart,
  // which counts from 1.
  files.ReplacePart(dir + "/TORVELIN.EXE", content.size() - 300 + 1, "PATCH",
                    ReadOnlyFile::kRefused);
  // Compared as a truth value because EXPECT_EQ would print both strings of more than 9 million
  // bytes on failure.
  EXPECT_TRUE(Read("torvelin") == expected);
  EXPECT_EQ(Mode("torvelin"), 0751u);
  EXPECT_EQ(Names(), std::vector<std::string>{"torvelin"});
}

TEST_F(HostFilesTest, ReplacePartOutsideTheFileOrOfAReadOnlyFileChangesNothing) {
  Write("torvelin", "0123456789", 0755);
  Write("readonly", "0123456789", 0555);
  // The part must lie wholly inside the file. Of ten bytes, four starting at 7 cover 7 to 10 and
  // fit; starting at 8 they would need byte 11. Unlike ReadBytes, nothing is padded and the file
  // does not grow.
  for (std::uint64_t position : {0u, 8u, 11u, 12u}) {
    EXPECT_THROW(files.ReplacePart(dir + "/torvelin", position, "abcd", ReadOnlyFile::kRefused),
                 FileError)
        << position;
  }
  EXPECT_THROW(files.ReplacePart(dir + "/missing", 1, "a", ReadOnlyFile::kRefused), FileError);
  EXPECT_THROW(files.ReplacePart(dir + "/readonly", 1, "a", ReadOnlyFile::kRefused), FileError);
  files.ReplacePart(dir + "/torvelin", 7, "abcd", ReadOnlyFile::kRefused);  // the last four
  EXPECT_EQ(Read("torvelin"), "012345abcd");
  EXPECT_EQ(Read("readonly"), "0123456789");
  EXPECT_EQ(Names(), (std::vector<std::string>{"readonly", "torvelin"}));
}

TEST_F(HostFilesTest, CopyWithPartMakesTheDirectoriesAndKeepsTheSourceExecutable) {
  Write("torvelin", "0123456789", 0755);
  // Fixed so that the modes checked below do not depend on the caller's umask.
  const mode_t mask = ::umask(022);
  // Position 3 counts from 1, so "ab" takes the place of "2" and "3" in the copy and the length
  // stays ten.
  files.CopyWithPart(dir + "/torvelin", dir + "/data/torvelin/torvelin-2.34", 3, "ab");
  ::umask(mask);
  EXPECT_EQ(Read("torvelin"), "0123456789") << "the source stays";
  EXPECT_EQ(Read("data/torvelin/torvelin-2.34"), "01ab456789");
  EXPECT_EQ(Mode("data/torvelin/torvelin-2.34"), 0755u);
  EXPECT_EQ(Mode("data/torvelin"), 0700u) << "the directories made are the user's alone";
  EXPECT_EQ(Names("data/torvelin"), std::vector<std::string>{"torvelin-2.34"});
  // Two bytes from position 10 would end at byte 11 of a ten-byte source. The copy fails as a
  // whole and leaves no file under the new name.
  EXPECT_THROW(files.CopyWithPart(dir + "/torvelin", dir + "/data/c", 10, "ab"), FileError);
  EXPECT_FALSE(fs::exists(dir + "/data/c"));
}

TEST_F(HostFilesTest, EveryOperationWorksInADirectoryWithShellCharacters) {
  // If any operation passed the path through a shell, $(touch pwned) would run and leave a file
  // behind, in the working directory or in `dir`. The two checks at the end look in both places.
  const std::string game = "/Spiele & Co; 'alt' \"neu\" $(touch pwned) `id`";
  Write(game + "/DEFAULT.CFG", "a\r\nb\r\n");
  Write(game + "/doom2", "game", 0755);
  std::string base = dir + game + "\\";
  EXPECT_TRUE(files.CanOpenForReading(base + "default.cfg"));
  EXPECT_TRUE(files.CanOpenForReading(base + "DOOM2.EXE"));
  EXPECT_EQ(files.ReadAll(base + "DEFAULT.CFG"), "a\r\nb\r\n");
  EXPECT_EQ(files.ReadLines(base + "DEFAULT.CFG"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(files.ReadBytes(base + "DEFAULT.CFG", 4, 2), "b\r");
  EXPECT_EQ(files.Length(base + "DEFAULT.CFG"), 6u);
  files.Replace(base + "default.cfg", "c\r\n", ReadOnlyFile::kRefused);
  files.Replace(base + "SET", "-warp 1\r\n", ReadOnlyFile::kReplaced);
  // The leading "/" is cut off because Names adds its own. Capital letters sort before small ones,
  // which puts "doom2" last.
  EXPECT_EQ(Names(game.substr(1)), (std::vector<std::string>{"DEFAULT.CFG", "SET", "doom2"}));
  EXPECT_EQ(Read(game + "/DEFAULT.CFG"), "c\r\n");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_EQ(Names(), std::vector<std::string>{game.substr(1)});
}

TEST(DosWildcardTest, MatchesWithoutRegardToCase) {
  // A final ".*" may match nothing, and the rest must then match the whole name: "set.*" takes
  // "SET" but not "SETUP". "?" needs exactly one character, so "doomsav.dsg" and "doomsav10.dsg"
  // both fail, while "ü" counts as one although it takes two bytes in UTF-8.
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"doomsav0.dsg", "doomsav?.dsg", true},
      {"DOOMSAV5.DSG", "doomsav?.dsg", true},
      {"doomsav10.dsg", "doomsav?.dsg", false},
      {"doomsav.dsg", "doomsav?.dsg", false},
      {"doomsav0.dsgx", "doomsav?.dsg", false},
      {"SET", "*.*", true},
      {"start.bat", "*.*", true},
      {"SET", "set.*", true},
      {"SET.TXT", "set.*", true},
      {"SETUP", "set.*", false},
      {"DOOM2.WAD", "*.wad", true},
      {"DOOM2.WAD", "d*2.w?d", true},
      {"DOOM2.WAD", "*.exe", false},
      {"Ärger.txt", "ä*", true},
      {"über", "?ber", true},
      {"anything", "*", true},
      {"", "*", true},
      {"a", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesDosWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST_F(HostFilesTest, HostPathsExpandsWildcardsInTheLastComponent) {
  Write("Save/DOOMSAV0.DSG", "");
  Write("Save/doomsav3.dsg", "");
  Write("Save/doomsav10.dsg", "");
  Write("Save/other.dsg", "");
  // The directory is found without regard to case as well, and the results carry the spelling on
  // disk. They are in byte order, so the name in capitals comes first.
  EXPECT_EQ(files.HostPaths(dir + "\\SAVE\\doomsav?.dsg"),
            (std::vector<std::string>{dir + "/Save/DOOMSAV0.DSG", dir + "/Save/doomsav3.dsg"}));
  EXPECT_EQ(files.HostPaths(dir + "\\SAVE\\Other.DSG"),
            std::vector<std::string>{dir + "/Save/other.dsg"});
  EXPECT_EQ(files.HostPaths(dir + "\\SAVE\\*.wad"), std::vector<std::string>{});
  // A missing directory or a drive prefix gives an empty list and no error, just like a pattern
  // that matches nothing.
  EXPECT_EQ(files.HostPaths(dir + "\\FEHLT\\*.dsg"), std::vector<std::string>{});
  EXPECT_EQ(files.HostPaths("C:\\SAVE\\*.dsg"), std::vector<std::string>{});
}

}  // namespace
}  // namespace torvelin
