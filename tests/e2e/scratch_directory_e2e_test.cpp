// Where the game start makes its private directory: below TMPDIR only when others cannot swap
// what is made there, else below /tmp. A stand-in for DOSBox first on PATH notes the arguments
// it is given (its configuration lies in the private directory) and what TMPDIR holds while the
// game runs.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_installation.h"
#include "e2e/game_start_checks.h"
#include "e2e/pty_session.h"

namespace torvelin::e2e {
namespace {

namespace fs = std::filesystem;

struct TmpdirCase {
  const char* name;
  mode_t mode;
  bool taken;  // the private directory is made in TMPDIR
};

void PrintTo(const TmpdirCase& c, std::ostream* out) {
  *out << c.name;
}

class ScratchDirectoryE2eTest : public ::testing::TestWithParam<TmpdirCase> {};

TEST_P(ScratchDirectoryE2eTest, PrivateDirectoryIsInTmpdirOnlyWhereOthersCannotSwapIt) {
  const TmpdirCase& c = GetParam();
  GameInstallation installation;
  const fs::path bin = installation.Root() / "start-bin";
  const fs::path tmpdir = installation.Root() / "tmp";
  // In the game directory: DOSBox's sandbox lets it write nowhere else of the test's.
  const fs::path noted = installation.GameDir() / "dosbox.txt";
  fs::create_directories(bin);
  fs::create_symlink(TORVELIN_START_BINARY, bin / "DOOM2");
  std::ofstream(bin / "dosbox") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << noted.string()
                                << "'\n";
  fs::permissions(bin / "dosbox", fs::perms(0755));
  fs::copy_file(fs::path(TORVELIN_DOS_STAND_INS_DIR) / "DOOM2.EXE",
                installation.GameDir() / "DOOM2.EXE", fs::copy_options::overwrite_existing);
  installation.WriteGameFile("SET", "-WARP 1 \r\n");
  fs::create_directory(tmpdir);
  ASSERT_EQ(::chmod(tmpdir.c_str(), c.mode), 0);

  SessionOptions options;
  options.workingDirectory = installation.GameDir().string();
  options.environment = {{"PATH", bin.string() + ":/usr/bin:/bin"},
                         {"SDL_VIDEODRIVER", "dummy"},
                         {"TMPDIR", tmpdir.string()}};
  PtySession session({(bin / "DOOM2").string(), "@SET"}, options);
  ASSERT_EQ(session.WaitForExit(kEngineTimeout), 0) << session.Screen().Dump();

  // The private directory as its files are named to DOSBox.
  std::istringstream lines(FileContent(noted));
  fs::path privateDir;
  for (std::string line; std::getline(lines, line);) {
    if (const std::size_t at = line.find("/torvelin-start-");
        at != std::string::npos && privateDir.empty()) {
      privateDir = line.substr(0, line.find('/', at + 1));
    }
  }
  ASSERT_FALSE(privateDir.empty()) << FileContent(noted);
  EXPECT_EQ(privateDir.parent_path(), c.taken ? tmpdir : fs::path("/tmp"));
  EXPECT_FALSE(fs::exists(privateDir)) << "the private directory stays behind";
  EXPECT_TRUE(fs::is_empty(tmpdir)) << fs::directory_iterator(tmpdir)->path();
}

INSTANTIATE_TEST_SUITE_P(Modes, ScratchDirectoryE2eTest,
                         ::testing::Values(TmpdirCase{"Closed", 0700, true},
                                           TmpdirCase{"Sticky", 01777, true},
                                           TmpdirCase{"OpenWithoutSticky", 0777, false},
                                           TmpdirCase{"GroupWritable", 0770, false}),
                         [](const ::testing::TestParamInfo<TmpdirCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace torvelin::e2e
