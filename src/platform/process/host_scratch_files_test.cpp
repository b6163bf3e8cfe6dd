#include "platform/process/host_scratch_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "host_fixtures.h"
#include "platform/dos/dos_files.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

TEST(HostScratchFilesTest, BaseIsTmpdirOnlyWhenItIsAPlainPath) {
  testing::TemporaryDirectory base{"scratch-base"};
  EXPECT_EQ(ScratchBase(std::nullopt), "/tmp");
  EXPECT_EQ(ScratchBase(base.Path()), base.Path());
  EXPECT_EQ(ScratchBase(""), "/tmp");
  EXPECT_EQ(ScratchBase("tmp"), "/tmp");
  // These directories exist, so it is the characters in their names that get them refused, not a
  // failed stat.
  for (const char* name : {"with blank", "x\nexit", "\"q\""}) {
    fs::create_directory(base.Path(name));
    EXPECT_EQ(ScratchBase(base.Path(name)), "/tmp") << name;
  }
}

// Others who may write into TMPDIR could swap the private directory (or what is in it) for
// their own; there the private directories go below /tmp.
TEST(HostScratchFilesTest, BaseIsTmpdirOnlyWhereOthersCannotSwapWhatIsInIt) {
  struct Case {
    const char* name;
    mode_t mode;
    bool taken;
  };
  const Case cases[] = {
      {"private", 0700, true},         {"readable", 0755, true},        {"setgid", 02755, true},
      {"sticky", 01777, true},         {"group-sticky", 01770, true},   {"open", 0777, false},
      {"group-writable", 0775, false}, {"other-writable", 0757, false},
  };
  testing::TemporaryDirectory base{"scratch-base"};
  for (const Case& c : cases) {
    fs::create_directory(base.Path(c.name));
    // Set with chmod because the mode of a newly made directory depends on the umask.
    ASSERT_EQ(::chmod(base.Path(c.name).c_str(), c.mode), 0);
    EXPECT_EQ(ScratchBase(base.Path(c.name)), c.taken ? base.Path(c.name) : "/tmp") << c.name;
  }
  // A link to a directory that keeps others out names that directory.
  fs::create_directory_symlink(base.Path("private"), base.Path("link"));
  EXPECT_EQ(ScratchBase(base.Path("link")), base.Path("link"));
  // A plain path that stat finds, but not a directory.
  base.Write("file", "", 0600);
  EXPECT_EQ(ScratchBase(base.Path("file")), "/tmp");
  EXPECT_EQ(ScratchBase(base.Path("missing")), "/tmp");
  // Giving a directory to another owner takes root's rights. Mode 0700 passes the write check, so
  // the owner check alone refuses this one.
  if (::geteuid() == 0) {
    // Another user's directory, however closed.
    fs::create_directory(base.Path("theirs"));
    ASSERT_EQ(::chmod(base.Path("theirs").c_str(), 0700), 0);
    ASSERT_EQ(::chown(base.Path("theirs").c_str(), 65534, 65534), 0);
    EXPECT_EQ(ScratchBase(base.Path("theirs")), "/tmp");
  }
}

TEST(HostScratchFilesTest, PrivateDirectoryHoldsLinkAndFileAndGoesWithoutTouchingTheTarget) {
  testing::TemporaryDirectory game{"scratch-game"};
  game.Write("DOOM2.EXE", "MZ");
  HostScratchFiles scratch;
  const std::string directory = scratch.MakePrivateDirectory();
  EXPECT_TRUE(IsPlainPath(directory)) << directory;
  struct stat status;
  ASSERT_EQ(::stat(directory.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  scratch.Link(game.Path(), directory + "/spiel");
  EXPECT_EQ(fs::read_symlink(directory + "/spiel"), game.Path());
  scratch.Write(directory + "/dosbox.conf", "[autoexec]\n");
  EXPECT_THROW(scratch.Write(directory + "/dosbox.conf", "again"), FileError);
  // The link's name already exists, so exclusive creation fails before the game directory behind
  // it is touched.
  EXPECT_THROW(scratch.Write(directory + "/spiel", "through the link"), FileError);
  ASSERT_EQ(::stat((directory + "/dosbox.conf").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  scratch.RemoveTree(directory);
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory)));
  // The removed tree held a link to the game directory; the link went and the target's file
  // stayed.
  EXPECT_EQ(game.Read("DOOM2.EXE"), "MZ");
}

// What a started program left in its private directory is read back as plain files only: a
// link it made, a pipe or a file beyond the bound is nothing, so reading it back neither follows
// the link nor waits.
TEST(HostScratchFilesTest, WhatTheProgramLeftIsListedAndReadAsPlainFilesOnly) {
  testing::TemporaryDirectory base{"scratch-read"};
  base.Write("doomsav1.dsg", "saved", 0600);
  base.Write("woofsav2.dsg", std::string(100, 'x'), 0600);
  base.Write("elsewhere", "not the program's", 0600);
  fs::create_symlink(base.Path("elsewhere"), base.Path("doomsav3.dsg"));
  ASSERT_EQ(::mkfifo(base.Path("doomsav4.dsg").c_str(), 0600), 0);
  fs::create_directory(base.Path("doomsav5.dsg"));
  HostScratchFiles scratch;
  EXPECT_EQ(scratch.List(base.Path()),
            (std::vector<std::string>{"doomsav1.dsg", "elsewhere", "woofsav2.dsg"}));
  EXPECT_EQ(scratch.Read(base.Path("doomsav1.dsg"), 5), "saved");
  EXPECT_EQ(scratch.Read(base.Path("woofsav2.dsg"), 99), std::nullopt);
  for (const char* name : {"doomsav3.dsg", "doomsav4.dsg", "doomsav5.dsg", "missing"}) {
    EXPECT_EQ(scratch.Read(base.Path(name), 1000), std::nullopt) << name;
  }
  EXPECT_THROW(scratch.List(base.Path("missing")), FileError);
}

}  // namespace
}  // namespace torvelin
