/*
 * Checks the choice of base directory as a plain function of its argument, then takes one private
 * directory on the real file system from creation through filling to removal.
 */
#include "platform/host_scratch_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host_fixtures.h"
#include "platform/dos_files.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

TEST(HostScratchFilesTest, BaseIsTmpdirOnlyWhenItIsAPlainPath) {
  EXPECT_EQ(ScratchBase(std::nullopt), "/tmp");
  EXPECT_EQ(ScratchBase("/var/tmp/user-1_x.y"), "/var/tmp/user-1_x.y");
  EXPECT_EQ(ScratchBase(""), "/tmp");
  EXPECT_EQ(ScratchBase("tmp"), "/tmp");
  EXPECT_EQ(ScratchBase("/tmp/with blank"), "/tmp");
  // A line break would split a configuration line in two, here leaving "exit" as a line of its
  // own.
  EXPECT_EQ(ScratchBase("/tmp/x\nexit"), "/tmp");
  EXPECT_EQ(ScratchBase("/tmp/\"q\""), "/tmp");
}

TEST(HostScratchFilesTest, PrivateDirectoryHoldsLinkAndFileAndGoesWithoutTouchingTheTarget) {
  testing::TemporaryDirectory game{"scratch-game"};
  game.Write("DOOM2.EXE", "MZ");
  HostScratchFiles scratch;
  const std::string directory = scratch.MakePrivateDirectory();
  EXPECT_TRUE(IsPlainPath(directory)) << directory;
  struct stat status;
  ASSERT_EQ(::stat(directory.c_str(), &status), 0);
  // The mask drops the file type that st_mode also carries; 0700 leaves group and others no
  // access.
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  scratch.Link(game.Path(), directory + "/spiel");
  EXPECT_EQ(fs::read_symlink(directory + "/spiel"), game.Path());
  scratch.Write(directory + "/dosbox.conf", "[autoexec]\n");
  EXPECT_THROW(scratch.Write(directory + "/dosbox.conf", "again"), FileError);
  // The name is taken by a link to a directory, so the write has to fail and not follow it.
  EXPECT_THROW(scratch.Write(directory + "/spiel", "through the link"), FileError);
  ASSERT_EQ(::stat((directory + "/dosbox.conf").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  scratch.RemoveTree(directory);
  // symlink_status does not follow links, so even a dangling link left under this name would count
  // as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(directory)));
  EXPECT_EQ(game.Read("DOOM2.EXE"), "MZ");
}

}  // namespace
}  // namespace torvelin
