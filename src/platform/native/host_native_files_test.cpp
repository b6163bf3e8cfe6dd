/*
 * Exercises HostNativeFiles on a real temporary directory: making entries through an opened
 * directory, and the queries and calls that take a path. Each test builds its own tree, acts
 * through the class, and mostly checks the disk with the fixture or std::filesystem rather than
 * with the class itself. From Create and Link a taken name comes back as false, while other
 * failures are expected as FileError.
 */
#include "platform/native/host_native_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "host_fixtures.h"
#include "platform/dos/dos_files.h"

namespace torvelin {
namespace {

namespace fs = std::filesystem;

TEST(HostNativeFilesTest, NewFilesAndLinksNeverTouchWhatIsThere) {
  testing::TemporaryDirectory dir{"native"};
  dir.Write("outside", "keep");
  dir.Write("game/DOOM2.EXE", "MZ");
  fs::create_symlink(dir.Path("outside"), dir.Path("game/SETUP.EXE"));
  fs::create_symlink(dir.Path("planted"), dir.Path("game/MODEM.CFG"));  // points nowhere
  HostNativeFiles files;
  const auto game = files.OpenDirectory(dir.Path("game"), false);

  // Each of these calls meets EEXIST, whether the name is a plain file, a live link or a dangling
  // one.
  EXPECT_FALSE(game->Create("DOOM2.EXE", "new"));
  EXPECT_FALSE(game->Create("SETUP.EXE", "through the link"));
  EXPECT_FALSE(game->Create("MODEM.CFG", "through the dangling link"));
  EXPECT_FALSE(game->Link(dir.Path("outside"), "DOOM2.EXE"));
  EXPECT_EQ(dir.Read("game/DOOM2.EXE"), "MZ");
  EXPECT_EQ(dir.Read("outside"), "keep");
  // symlink_status looks at the name itself; had the dangling link been followed, its target would
  // now exist.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path("planted"))));

  // The umask belongs to the whole process, so it is pinned for this one call and then put back:
  // 0666 without the bits of 022 gives 0644.
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(game->Create("SERSETUP.EXE", "text\r\n"));
  ::umask(mask);
  EXPECT_EQ(dir.Read("game/SERSETUP.EXE"), "text\r\n");
  EXPECT_EQ(dir.Mode("game/SERSETUP.EXE"), 0644u);
  EXPECT_TRUE(game->Link(dir.Path("outside"), "DOOM2.WAD"));
  EXPECT_EQ(fs::read_symlink(dir.Path("game/DOOM2.WAD")), dir.Path("outside"));
  // The parent is absent, which gives ENOENT rather than EEXIST, so these throw instead of
  // returning false.
  EXPECT_THROW(game->Create("missing/x", ""), FileError);
  EXPECT_THROW(game->Link("/x", "missing/x"), FileError);
  EXPECT_THROW(files.OpenDirectory(dir.Path("missing"), false), FileError);

  // readdir promises no order, so the names are sorted before the comparison.
  std::vector<std::string> names = files.Names(dir.Path("game"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"DOOM2.EXE", "DOOM2.WAD", "MODEM.CFG", "SERSETUP.EXE",
                                             "SETUP.EXE"}));
  EXPECT_THROW(files.Names(dir.Path("missing")), FileError);
}

// A directory just made, renamed away and replaced by a link to another one: what is made
// through the descriptor lands in the directory made, never behind the link.
TEST(HostNativeFilesTest, EntriesMadeThroughAnOpenedDirectoryFollowItWhereverItGoes) {
  testing::TemporaryDirectory dir{"native"};
  dir.Write("outside/x", "");
  HostNativeFiles files;
  const auto made = files.OpenDirectory(dir.Path("doom2"), true);
  // The descriptor refers to the directory, not to its name: it now reaches `away`, while the path
  // `doom2` leads to `outside`.
  fs::rename(dir.Path("doom2"), dir.Path("away"));
  fs::create_symlink(dir.Path("outside"), dir.Path("doom2"));
  EXPECT_TRUE(made->Create("DEFAULT.CFG", "cfg"));
  EXPECT_TRUE(made->Link("/usr/share/games/doom/freedoom2.wad", "DOOM2.WAD"));
  EXPECT_FALSE(made->Create("DEFAULT.CFG", "again"));
  EXPECT_EQ(dir.Read("away/DEFAULT.CFG"), "cfg");
  EXPECT_TRUE(fs::is_symlink(dir.Path("away/DOOM2.WAD")));
  // Only `x` from the setup may be here; a second entry would have come through the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path("outside")), fs::directory_iterator()),
            1);

  // A link in place of the directory to be made, and a parent that is missing, fail; an
  // existing directory reached through the user's own link is opened.
  EXPECT_THROW(files.OpenDirectory(dir.Path("doom2"), true), FileError);
  EXPECT_THROW(files.OpenDirectory(dir.Path("missing/doom2"), true), FileError);
  EXPECT_TRUE(files.OpenDirectory(dir.Path("doom2"), false)->Create("SET", ""));
  EXPECT_TRUE(fs::exists(dir.Path("outside/SET")));
}

TEST(HostNativeFilesTest, KindsLengthsAndDirectories) {
  testing::TemporaryDirectory dir{"native"};
  dir.Write("wad", "IWAD1234");
  fs::create_symlink(dir.Path("wad"), dir.Path("link"));
  fs::create_symlink(dir.Path("nowhere"), dir.Path("dangling"));
  HostNativeFiles files;

  EXPECT_EQ(files.KindOf(dir.Path()), NativeFiles::Kind::kDirectory);
  EXPECT_EQ(files.KindOf(dir.Path("wad")), NativeFiles::Kind::kOther);
  EXPECT_EQ(files.KindOf(dir.Path("dangling")), NativeFiles::Kind::kMissing);
  EXPECT_EQ(files.KindOf(dir.Path("none")), NativeFiles::Kind::kMissing);
  EXPECT_EQ(files.Length(dir.Path("link")), 8u);
  // A directory can be opened for reading, but it fails the regular-file check.
  EXPECT_EQ(files.Length(dir.Path()), std::nullopt);
  EXPECT_EQ(files.Length(dir.Path("dangling")), std::nullopt);
  // Position 5 is the fifth byte, so "1234" is read and the last two of the six bytes stay zero;
  // the explicit length keeps those zeros in the expected string.
  EXPECT_EQ(files.ReadBytes(dir.Path("link"), 5, 6), std::string("1234\0\0", 6));

  files.MakeDirectory(dir.Path("doom2"));
  EXPECT_EQ(files.KindOf(dir.Path("doom2")), NativeFiles::Kind::kDirectory);
  EXPECT_THROW(files.MakeDirectory(dir.Path("doom2")), FileError);
  // mkdir does not follow a link in the last component, so even a dangling one counts as an
  // existing name.
  EXPECT_THROW(files.MakeDirectory(dir.Path("dangling")), FileError);
  EXPECT_THROW(files.MakeDirectory(dir.Path("a/b")), FileError);
  EXPECT_FALSE(fs::exists(dir.Path("a")));
}

}  // namespace
}  // namespace torvelin
