#include <gtest/gtest.h>

#include "config/config_block.h"
#include "fakes.h"

namespace torvelin {
namespace {

using testing::BlockField;
using testing::ExecutableImage;

// A program whose own executable, with the shipped block, lies in /opt/tv/.
struct PatchFixture : ::testing::Test {
  void SetUp() override {
    // Comes before the assignment below, since ReadConfigBlock sets LauncherDir from the block and
    // would overwrite the path.
    f.program.ReadConfigBlock();
    f.program.LauncherDir = "/opt/tv/";
    f.files.Add(kExecutable, image);
  }
  std::string Field(std::size_t offset, std::size_t width) const {
    return BlockField(f.files.Content(kExecutable), f.program.ConfigMarker, offset, width);
  }
  static constexpr const char* kExecutable = "/opt/tv/torvelin.exe";
  testing::ProgramFixture f;
  std::string image = ExecutableImage(ShippedConfigBlock());
};

TEST_F(PatchFixture, ClearsTheAttributesAndReplacesTheFileWithTheFieldsGiven) {
  ColourScheme colours{.NormalFg = 31, .NormalBg = 7};
  f.program.PatchConfigBlock("/games/doom2/", std::nullopt, colours);
  EXPECT_EQ(f.commands.lines, std::vector<std::string>{"attrib -h -a -s -r /opt/tv/torvelin.exe"});
  EXPECT_EQ(f.files.replaced, std::vector<std::string>{kExecutable});
  // The directory's 13 characters and 67 blanks fill the 80-character field.
  EXPECT_EQ(Field(kGameDirOffset, 80), "/games/doom2/" + std::string(67, ' '));
  EXPECT_EQ(Field(kLauncherDirOffset, 80),
            BlockField(image, f.program.ConfigMarker, kLauncherDirOffset, 80));
  // Each character is a colour number plus 40: 31 gives G (71), 7 gives / (47). The last four come
  // from the scheme's defaults 15, 4, 7 and 0.
  EXPECT_EQ(Field(kColourCodeOffset, 6), "G/7,/(");
  EXPECT_EQ(f.files.Content(kExecutable).size(), image.size());
}

TEST_F(PatchFixture, WithAUserCopyTheFirstChangeMakesItAndTheNextPatchesIt) {
  const std::string copy = "/home/ann/.local/share/torvelin/torvelin-2.34";
  f.program.OwnCopy = copy;
  f.program.PatchConfigBlock("/games/doom2/", std::nullopt, std::nullopt);
  EXPECT_EQ(f.files.Content(kExecutable), image) << "the program's own file stays";
  EXPECT_TRUE(f.commands.lines.empty()) << "nothing is asked of the shared file";
  EXPECT_EQ(BlockField(f.files.Content(copy), f.program.ConfigMarker, kGameDirOffset, 80),
            "/games/doom2/" + std::string(67, ' '));

  f.files.Add(kExecutable, "no longer read");
  f.program.PatchConfigBlock(std::nullopt, std::nullopt, ColourScheme{.NormalFg = 31});
  EXPECT_EQ(f.commands.lines, std::vector<std::string>{"attrib -h -a -s -r " + copy});
  const std::string patched = f.files.Content(copy);
  EXPECT_EQ(BlockField(patched, f.program.ConfigMarker, kGameDirOffset, 80),
            "/games/doom2/" + std::string(67, ' '))
      << "the copy keeps its earlier change";
  EXPECT_EQ(BlockField(patched, f.program.ConfigMarker, kColourCodeOffset, 6).front(), 'G');
  EXPECT_EQ(patched.size(), image.size());
}

TEST_F(PatchFixture, FailingReplaceLeavesTheFileWhole) {
  f.files.failReplace = true;
  EXPECT_THROW(f.program.PatchConfigBlock("/games/doom2/", "/opt/tv/", std::nullopt), FileError);
  EXPECT_EQ(f.files.Content(kExecutable), image);
}

TEST_F(PatchFixture, WithoutTheMarkerNothingIsWrittenAndTheUserIsTold) {
  const std::string foreign(20000, 'x');
  f.files.Add(kExecutable, foreign);
  // Taken by the ReadKey that follows the message.
  f.keyboard.Press("\r");
  f.program.PatchConfigBlock("/games/doom2/", "/opt/tv/", ColourScheme{});
  EXPECT_TRUE(f.files.replaced.empty());
  EXPECT_EQ(f.files.Content(kExecutable), foreign);
  EXPECT_TRUE(f.keyboard.keys.empty()) << "the message waits for a key";
  bool told = false;
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    told = told || f.program.Screen.RowText(row).find("nichts eingetragen") != std::string::npos;
  }
  EXPECT_TRUE(told);
}

TEST_F(PatchFixture, MissingExecutableIsARunTimeError) {
  f.program.LauncherDir = "/elsewhere/";
  EXPECT_THROW(f.program.PatchConfigBlock("/games/doom2/", std::nullopt, std::nullopt), FileError);
  EXPECT_TRUE(f.files.replaced.empty());
}

}  // namespace
}  // namespace torvelin
