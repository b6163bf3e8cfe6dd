/*
 * Runs whole command lines against real files in a scratch directory and checks what is left on
 * disk: modes, contents, existing names, the process's current directory and the recorded one. The
 * fixture's interpreter works on files without a root, so its cd moves the test process itself;
 * one test builds a second interpreter on rooted files, whose cd does not. Relative paths depend
 * on that current directory, so tests that use them set it first.
 */
#include "platform/dos/host_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host_fixtures.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

class HostCommandsTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, mode_t mode = 0644, const std::string& content = "data") {
    scratch.Write(name, content, mode);
  }
  std::string Read(const std::string& name) { return scratch.Read(name); }
  mode_t Mode(const std::string& name) { return scratch.Mode(name); }
  // The status is taken without following links, so a dangling symbolic link still counts as
  // existing.
  bool Exists(const std::string& name) {
    return fs::exists(fs::symlink_status(scratch.Path(name)));
  }

  testing::TemporaryDirectory scratch{"commands"};
  testing::WorkingDirectoryKeeper workingDirectory;
  // Refers to the path held by scratch, so scratch must be declared before it.
  const std::string& dir = scratch.Path();
  HostFiles files;
  HostCommandInterpreter commands{files};
};

// Only the owner's write bit, 0200, may move: 0664 becomes 0464 and keeps the group's write bit,
// and 0400 becomes 0600. The TORVELIN.EXE case reaches "torvelin" because a missing .exe name
// falls back to its stem when that is an executable file, which 0555 makes it.
TEST_F(HostCommandsTest, AttribReadOnlyIsTheOwnersWritePermission) {
  struct Case {
    std::string line;
    std::string file;
    mode_t before, after;
  } cases[] = {
      {"attrib +r " + dir + "\\SET", "SET", 0644, 0444},
      {"attrib -r " + dir + "\\SET", "SET", 0444, 0644},
      {"attrib -r " + dir + "\\set >nul ", "SET", 0400, 0600},
      {"attrib +h+r " + dir + "/start.BAT>nul", "start.bat", 0664, 0464},
      {"ATTRIB -H -A -S -R " + dir + "\\TORVELIN.EXE", "torvelin", 0555, 0755},
      // Hidden, system and archive live only on FAT; elsewhere they change nothing.
      {"attrib +h " + dir + "\\SET >nul ", "SET", 0644, 0644},
      {"attrib -h -a -s " + dir + "\\SET", "SET", 0444, 0444},
  };
  for (const auto& c : cases) {
    Write(c.file, c.before);
    commands.Run(c.line);
    EXPECT_EQ(Mode(c.file), c.after) << c.line;
    EXPECT_EQ(Read(c.file), "data") << c.line;
  }
}

TEST_F(HostCommandsTest, AttribWildcardsMatchFilesWithoutRegardToCase) {
  Write("DOOMSAV0.DSG");
  Write("doomsav5.dsg");
  Write("doomsav10.dsg");
  Write("other.dsg");
  fs::create_directory(dir + "/doomsav9.dsg");
  // Set explicitly because the mode of a new directory depends on the umask, and the check below
  // expects exactly 0755.
  fs::permissions(dir + "/doomsav9.dsg", fs::perms(0755));
  // The question mark stands for exactly one character, so doomsav10.dsg does not match. The
  // directory doomsav9.dsg does match and is passed over only because it is no regular file.
  commands.Run("attrib +r " + dir + "\\doomsav?.dsg");
  EXPECT_EQ(Mode("DOOMSAV0.DSG"), 0444u);
  EXPECT_EQ(Mode("doomsav5.dsg"), 0444u);
  EXPECT_EQ(Mode("doomsav10.dsg"), 0644u);
  EXPECT_EQ(Mode("other.dsg"), 0644u);
  EXPECT_EQ(Mode("doomsav9.dsg"), 0755u);  // directories keep their attributes
}

TEST_F(HostCommandsTest, DeltreeRemovesFilesButNeverADirectory) {
  Write("SET", 0444);
  // Even mode 0000 does not protect the file, since unlinking needs write permission on its
  // directory.
  Write("start.bat", 0000);
  Write("SAVE/doomsav0.dsg");
  Write("keep.txt");
  commands.Run("deltree /y " + dir + "\\set >nul ");
  commands.Run("DELTREE /Y " + dir + "/START.BAT >nul");
  commands.Run("deltree /y " + dir + "\\save");
  commands.Run("deltree /y " + dir + "\\SAVE\\");
  commands.Run("deltree " + dir + "\\keep.txt");  // without /y it would have to ask
  commands.Run("deltree /y " + dir + "\\fehlt.txt");
  // A drive prefix makes the host path empty, so there is nothing to remove even though the rest
  // names an existing file.
  commands.Run("deltree /y C:" + dir + "\\keep.txt");
  EXPECT_FALSE(Exists("SET"));
  EXPECT_FALSE(Exists("start.bat"));
  EXPECT_TRUE(Exists("SAVE/doomsav0.dsg"));
  EXPECT_TRUE(Exists("keep.txt"));
}

TEST_F(HostCommandsTest, CdChangesAndRecordsTheDirectory) {
  fs::create_directories(dir + "/Spiele/Doom2");
  Write("Spiele/file");
  // The command is spelled in capitals, but the directory is read back from the system after the
  // change, so the checks expect the spelling on disk.
  commands.Run("cd " + dir + "\\SPIELE\\DOOM2 >nul");
  EXPECT_EQ(fs::current_path(), dir + "/Spiele/Doom2");
  ASSERT_TRUE(commands.RecordedDirectory().has_value());
  EXPECT_EQ(*commands.RecordedDirectory(), dir + "/Spiele/Doom2");

  // A relative path starts at the current directory.
  commands.Run("cd ..");
  EXPECT_EQ(commands.RecordedDirectory(), dir + "/Spiele");
  commands.Run("CD doom2/");
  EXPECT_EQ(commands.RecordedDirectory(), dir + "/Spiele/Doom2");

  // A drive or a path that names no directory changes nothing.
  for (const std::string& line :
       std::vector<std::string>{"cd C:", "cd c: >nul", "cd C:\\SPIELE", "cd " + dir + "\\FEHLT",
                                "cd " + dir + "\\Spiele\\file", "cd"}) {
    // Each line runs after a successful cd, so a failure that cleared or overwrote the earlier
    // record would show here.
    commands.Run(line);
    EXPECT_EQ(fs::current_path(), dir + "/Spiele/Doom2") << line;
    EXPECT_EQ(commands.RecordedDirectory(), dir + "/Spiele/Doom2") << line;
  }
}

TEST_F(HostCommandsTest, ABareDriveRecordsNothing) {
  commands.Run("cd C:");
  EXPECT_EQ(fs::current_path(), workingDirectory.Saved());
  EXPECT_FALSE(commands.RecordedDirectory().has_value());
}

TEST_F(HostCommandsTest, OnRootedFilesEveryCommandActsBelowTheRoot) {
  for (std::string top : {"root/", ""}) {  // the same names outside the root
    Write(top + "Spiele/Doom2/SET", 0644);
    Write(top + "Spiele/Doom2/start.bat", 0644);
    Write(top + "Spiele/Doom2/DOOMSAV0.DSG", 0644);
  }
  // Created after the files, because the constructor resolves the root with realpath, which fails
  // for a directory that does not exist.
  HostFiles rooted(scratch.Path("root"));
  HostCommandInterpreter interpreter(rooted);
  interpreter.Run("attrib +r \\spiele\\doom2\\doomsav?.dsg");
  interpreter.Run("cd /Spiele/Doom2 >nul");
  interpreter.Run("deltree /y start.bat >nul");
  // The current names are Spiele and Doom2. The first two ".." remove them, the other two find
  // nothing left to remove, and the path becomes Spiele/Doom2/SET below the root.
  interpreter.Run("deltree /y ../../../../Spiele/Doom2/SET >nul ");  // stops at the root
  interpreter.Run("cd /.. >nul");

  EXPECT_EQ(Mode("root/Spiele/Doom2/DOOMSAV0.DSG"), 0444u);
  EXPECT_FALSE(Exists("root/Spiele/Doom2/start.bat"));
  EXPECT_FALSE(Exists("root/Spiele/Doom2/SET"));
  EXPECT_EQ(interpreter.RecordedDirectory(), scratch.Path("root"));
  // With a root, cd only updates the interpreter's own current directory and never calls chdir.
  EXPECT_EQ(fs::current_path(), workingDirectory.Saved());
  EXPECT_EQ(Mode("Spiele/Doom2/DOOMSAV0.DSG"), 0644u);
  EXPECT_TRUE(Exists("Spiele/Doom2/start.bat"));
  EXPECT_TRUE(Exists("Spiele/Doom2/SET"));
}

TEST_F(HostCommandsTest, PathsWithShellCharactersAreTakenWhole) {
  const std::string game = "Spiele & Co; 'alt' \"neu\" $(touch pwned) `touch pwned` | x";
  Write(game + "/SET", 0444);
  Write(game + "/DOOMSAV0.DSG");
  fs::create_directory(dir + "/work");
  // A shell that expanded the name would run touch here and leave "pwned" in this directory, which
  // the check at the end looks for.
  fs::current_path(dir + "/work");
  std::string base = dir + "/" + game + "\\";
  commands.Run("attrib +r " + base + "doomsav?.dsg");
  commands.Run("deltree /y " + base + "SET >nul ");
  commands.Run("cd " + base.substr(0, base.size() - 1) + " >nul");
  EXPECT_EQ(Mode(game + "/DOOMSAV0.DSG"), 0444u);
  EXPECT_FALSE(Exists(game + "/SET"));
  EXPECT_EQ(commands.RecordedDirectory(), dir + "/" + game);
  EXPECT_FALSE(Exists("work/pwned"));
  EXPECT_FALSE(Exists(game + "/pwned"));
}

TEST_F(HostCommandsTest, BlanksAtTheEndsOfAPathBelongToIt) {
  // Each command must reach the directory with the blanks, not its blank-less neighbour.
  for (const std::string& game : {std::string(" doom2 "), std::string("\tdoom2\t")}) {
    for (const std::string& name : {game, std::string("doom2")}) {
      // Both directories get the same files, so a command that lost the blanks would change the
      // neighbour visibly instead of just failing to find its file.
      Write(name + "/SET", 0644);
      Write(name + "/start.bat", 0644);
    }
    // The paths must be relative, or the leading blank would not stand at the start of the path.
    fs::current_path(dir);
    commands.Run("attrib +r " + game + "\\start.bat");
    commands.Run("attrib -h -a -s -r " + game + "/SET");
    commands.Run("deltree /y " + game + "\\SET >nul ");
    commands.Run("cd " + game + " >nul");
    EXPECT_EQ(Mode(game + "/start.bat"), 0444u);
    EXPECT_EQ(Mode("doom2/start.bat"), 0644u);
    EXPECT_FALSE(Exists(game + "/SET"));
    EXPECT_TRUE(Exists("doom2/SET"));
    EXPECT_EQ(commands.RecordedDirectory(), dir + "/" + game);
    // The cd above made the directory current, so the process steps out before it is removed.
    fs::current_path(dir);
    fs::remove_all(dir + "/" + game);
    fs::remove_all(dir + "/doom2");
  }
}

TEST_F(HostCommandsTest, APathThatBeginsWithAFlagWordIsNoFlag) {
  Write(" +r/SET", 0444);
  fs::current_path(dir);
  // The first blank after -r separates, the second begins the directory name " +r". Read as a
  // flag, the +r would leave the file at 0444 instead of 0644.
  commands.Run("attrib -r  +r/SET");
  EXPECT_EQ(Mode(" +r/SET"), 0644u);
}

TEST_F(HostCommandsTest, OtherLinesDoNothing) {
  Write("SET");
  // With SET in the current directory, a line such as "del SET" or "echo x >SET" would hit a real
  // file if it were carried out.
  fs::current_path(dir);
  for (std::string line :
       {"", "   ", ">nul", "attrib", "attrib +r", "attrib +r >nul", "deltree /y", "deltree",
        "del SET", "format c: /u", "echo x >SET", "cd; rm SET", "attrib +x SET"}) {
    EXPECT_NO_THROW(commands.Run(line)) << line;
  }
  EXPECT_EQ(Read("SET"), "data");
  EXPECT_EQ(Mode("SET"), 0644u);
  EXPECT_EQ(fs::current_path(), dir);
  EXPECT_FALSE(commands.RecordedDirectory().has_value());
}

}  // namespace
}  // namespace torvelin
