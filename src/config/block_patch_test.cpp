#include "config/block_patch.h"

#include <gtest/gtest.h>

#include <string>

#include "config/config_block.h"
#include "fakes.h"

namespace torvelin {
namespace {

const std::string kMarker = "Hallo, so geht Patchen du dummer Sack";
const std::string kProgram = "C:\\TORVELIN\\TORVELIN.EXE";

std::string LargeImage() {
  auto block = ShippedConfigBlock();
  std::string image(3 << 20, 'x');  // larger than the pieces the search reads
  // The search window starts at position 2831155 of 3145728; the block starts at 2945729, inside
  // it and within the first piece read from the end.
  image.replace(image.size() - 200000, block.size(),
                std::string(reinterpret_cast<const char*>(block.data()), block.size()));
  return image;
}

TEST(PatchBlockInFileTest, WritesWhatTheImagePatchWritesReadingOnlyPieces) {
  testing::MemoryFiles files;
  files.Add(kProgram, LargeImage());
  std::string expected = LargeImage();
  ASSERT_TRUE(PatchBlockInImage(expected, kMarker, "/games/", "/opt/bin/", "G/(G/("));

  ASSERT_TRUE(PatchBlockInFile(files, kProgram, kMarker, "/games/", "/opt/bin/", "G/(G/("));
  EXPECT_TRUE(files.Content(kProgram) == expected);
  EXPECT_EQ(files.replaced, std::vector<std::string>{kProgram});
  // With the default piece of 262144 positions a read takes at most 262372 bytes, well under this
  // limit.
  EXPECT_LT(files.largestRead, 1u << 20) << "the file must not be read whole";
}

TEST(PatchBlockInFileTest, WithoutAMarkerInTheLastTenthTheFileStays) {
  testing::MemoryFiles files;
  std::string image = LargeImage();
  // Five letters replace five, so length and fixed bytes stay those of a block and the marker
  // comparison alone fails.
  image.replace(image.find(kMarker), 5, "Hello");
  files.Add(kProgram, image);
  EXPECT_FALSE(PatchBlockInFile(files, kProgram, kMarker, "/games/", {}, {}));
  EXPECT_TRUE(files.replaced.empty());
  EXPECT_TRUE(files.Content(kProgram) == image);
}

TEST(CopyWithSettingsOfTest, TheNewProgramGetsTheOlderCopysFields) {
  testing::MemoryFiles files;
  std::string older = LargeImage();
  ASSERT_TRUE(PatchBlockInImage(older, kMarker, "/games/", "/usr/games/", "G/(G/("));
  older.replace(0, 5, "OLDER");  // another version: other bytes around the block
  files.Add("/home/ann/torvelin-2.33", older);
  files.Add("/usr/games/torvelin", LargeImage());
  std::string expected = LargeImage();
  ASSERT_TRUE(PatchBlockInImage(expected, kMarker, "/games/", "/usr/games/", "G/(G/("));

  ASSERT_TRUE(CopyWithSettingsOf(files, "/usr/games/torvelin", "/home/ann/torvelin-2.33",
                                 "/home/ann/torvelin-2.34", kMarker));
  EXPECT_TRUE(files.Content("/home/ann/torvelin-2.34") == expected);
  EXPECT_TRUE(files.Content("/usr/games/torvelin") == LargeImage());

  files.Add("/home/ann/torvelin-2.33", std::string(1000, 'x'));
  EXPECT_FALSE(CopyWithSettingsOf(files, "/usr/games/torvelin", "/home/ann/torvelin-2.33",
                                  "/home/ann/other", kMarker))
      << "an older copy without a block carries nothing";
  EXPECT_FALSE(files.Has("/home/ann/other"));
}

}  // namespace
}  // namespace torvelin
