/*
 * Checks the fixed byte layout of the configuration block and the functions that find, patch,
 * verify and read it. Helpers turn the shipped block into a string, which the search tests embed
 * in filler of about 9000 bytes so that the marker falls inside or outside the last tenth of an
 * image. Patching is judged by comparing whole images, so a stray write shows up as well as a
 * missing one. Block offsets count from 0, whereas the search positions count from 1, which
 * explains the added and subtracted ones. The reading tests put altered fields into a block and
 * hand it to a program fixture.
 */
#include "config/config_block.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::BlockField;
using testing::ExecutableImage;

const std::string kMarker = "Hallo, so geht Patchen du dummer Sack";

// The size is passed explicitly because the block contains NUL bytes, at which a plain C string
// conversion would stop.
std::string ShippedBytes() {
  auto block = ShippedConfigBlock();
  return std::string(reinterpret_cast<const char*>(block.data()), block.size());
}

// The result is only a view: the string must outlive it and must not be changed in length
// meanwhile.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The text must not be longer than the width, as the unsigned subtraction would wrap round to a
// huge count.
std::string Padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST(ConfigBlockLayout, ShippedBlockIsLaidOutByteForByte) {
  const std::string block = ShippedBytes();
  ASSERT_EQ(block.size(), 229u);
  // Each line is a two-byte id, a blank, a quoted value and a NUL: 4 + 37 + 2 = 43 bytes for the
  // marker, 86 for each directory and 12 for the colour code. With the two closing bytes that
  // makes 43 + 86 + 86 + 12 + 2 = 229. The NULs are added as separate strings since one inside a
  // literal would cut it short.
  const std::string expected = std::string("\xF4\x5A \"") + kMarker + "\"" + std::string(1, '\0') +
                               "\xF5\x5A \"" + Padded("c:\\spiele\\doom2\\", 80) + "\"" +
                               std::string(1, '\0') + "\xF6\x5A \"" +
                               Padded(TORVELIN_SHIPPED_OWN_DIR, 80) + "\"" + std::string(1, '\0') +
                               "\xF7\x5A \"" + "/(7,/(" + "\"" + std::string(1, '\0') + "\xFF\xFF";
  EXPECT_EQ(block, expected);
  EXPECT_EQ(block.substr(kMarkerOffset, kMarkerLength), kMarker);
  EXPECT_EQ(block.substr(kColourCodeOffset, kColourCodeWidth), "/(7,/(");
}

TEST(ConfigBlockLayout, ShippedOwnDirectoryEndsWithSeparator) {
  // The field is filled up with blanks, so without trimming the last character would be padding
  // and not the separator.
  const std::string ownDir =
      TrimBlanks(ShippedBytes().substr(kLauncherDirOffset, kDirectoryFieldWidth));
  ASSERT_FALSE(ownDir.empty());
  EXPECT_EQ(ownDir.back(), '/');
}

// Each colour becomes the character with code value + 40: 7 gives 47, which is '/', and 15 gives
// 55, which is '7'. In the second scheme 31 gives 71, 'G', and 16 gives 56, '8'.
TEST(ColourCodeTest, EachValuePlusFortyInBlockOrder) {
  EXPECT_EQ(ColourCode(ColourScheme{}), "/(7,/(");
  ColourScheme extremes{
      .NormalFg = 31, .NormalBg = 7, .HighlightFg = 0, .HighlightBg = 0, .DosFg = 16, .DosBg = 1};
  EXPECT_EQ(ColourCode(extremes), "G/((8)");
}

TEST(SearchWindowStartTest, NineTenthsRounded) {
  EXPECT_EQ(SearchWindowStart(10000), 9000u);
  EXPECT_EQ(SearchWindowStart(10001), 9001u);  // 9000.9
  EXPECT_EQ(SearchWindowStart(10004), 9004u);  // 9003.6
  // Rounding halves to the even neighbour would give 9004 here, so this case tells the two rules
  // apart.
  EXPECT_EQ(SearchWindowStart(10005), 9005u);  // 9004.5, halves up
  // Positions count from 1, so even an empty file yields 1 and not 0.
  EXPECT_EQ(SearchWindowStart(0), 1u);
}

// An empty optional means that the field is not asked for. For a refused value, expectedField
// holds the shipped content, so the test then demands an unchanged image.
struct PatchCase {
  const char* name;
  std::optional<std::string> gameDir;
  std::optional<std::string> launcherDir;
  std::optional<std::string> colourCode;
  std::size_t fieldOffset;  // block offset of the one field expected to change
  std::string expectedField;
};

// GoogleTest finds this overload by the argument's type and prints the case name instead of a dump
// of the object's bytes.
void PrintTo(const PatchCase& c, std::ostream* out) {
  *out << c.name;
}

class PatchBlockInImageTest : public ::testing::TestWithParam<PatchCase> {};

TEST_P(PatchBlockInImageTest, WritesOnlyTheFieldAsked) {
  const PatchCase& c = GetParam();
  const std::string before = ExecutableImage(ShippedConfigBlock());
  std::string image = before;
  // True reports that a block was found, not that a value was written: the cases with a refused
  // directory expect it too.
  ASSERT_TRUE(PatchBlockInImage(image, kMarker, c.gameDir, c.launcherDir, c.colourCode));
  ASSERT_EQ(image.size(), before.size());

  // The block's start is taken from the image before the patch, so the check does not depend on
  // what the patch wrote.
  const std::size_t blockAt = before.find(kMarker) - kMarkerOffset;
  const std::size_t width = c.expectedField.size();
  EXPECT_EQ(BlockField(image, kMarker, c.fieldOffset, width), c.expectedField);
  for (std::size_t i = 0; i < image.size(); ++i) {
    const bool inField = i >= blockAt + c.fieldOffset && i < blockAt + c.fieldOffset + width;
    if (!inField) {
      ASSERT_EQ(image[i], before[i]) << "byte " << i << " outside the field changed";
    }
  }
}

// 1 + 78 + 1 = 80 characters fill the field exactly and leave no blank before the closing quote.
// One more character makes the case that is too long. The directory holding the marker has only 8
// + 37 + 1 = 46, so it is refused for its content and not its length.
const std::string kEightyChars = "/" + std::string(78, 'd') + "/";

INSTANTIATE_TEST_SUITE_P(
    Fields, PatchBlockInImageTest,
    ::testing::Values(
        PatchCase{
            "GameDirPadded", "/games/doom2/", {}, {}, kGameDirOffset, Padded("/games/doom2/", 80)},
        PatchCase{
            "GameDirOfEightyWithoutBlank", kEightyChars, {}, {}, kGameDirOffset, kEightyChars},
        PatchCase{"OwnDir", {}, "/opt/tv/", {}, kLauncherDirOffset, Padded("/opt/tv/", 80)},
        PatchCase{"ColourCode", {}, {}, "G/(G/(", kColourCodeOffset, "G/(G/("},
        PatchCase{"TooLongDirNotWritten",
                  kEightyChars + "x",
                  {},
                  {},
                  kGameDirOffset,
                  Padded("c:\\spiele\\doom2\\", 80)},
        PatchCase{"DirHoldingTheMarkerNotWritten",
                  "/spiele/" + kMarker + "/",
                  {},
                  {},
                  kGameDirOffset,
                  Padded("c:\\spiele\\doom2\\", 80)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PatchBlockInImageSearch, LaterOfTwoMarkersInTheLastTenthWins) {
  const std::string block = ShippedBytes();
  std::string image = std::string(9000, 'x') + block + std::string(50, 'z') + block + "yy";
  const std::size_t first = image.find(kMarker) - kMarkerOffset;
  // Both blocks must lie in the window, or the later one would win merely because the first is not
  // searched. The image has 9510 bytes, so the window starts at 8559, and the first block begins
  // at position 9001.
  ASSERT_GE(first + 1, SearchWindowStart(image.size()));
  ASSERT_TRUE(PatchBlockInImage(image, kMarker, "/games/", {}, {}));
  EXPECT_EQ(image.substr(first, block.size()), block);
  EXPECT_EQ(BlockField(image, kMarker, kGameDirOffset, 80), Padded("/games/", 80));
}

// A copy of the marker inside a field (stored by an older copy of the program) is no block of its
// own: the patch writes into the real block around it and nowhere else.
TEST(PatchBlockInImageSearch, MarkerInsideAFieldIsNoBlock) {
  std::string block = ShippedBytes();
  // The copy starts 8 bytes into the game directory field, behind the real marker, so a search
  // that simply took the last occurrence would settle on it.
  block.replace(kGameDirOffset, 80, Padded("/spiele/" + kMarker + "/", 80));
  const std::string before = std::string(9000, 'x') + block + std::string(100, 'y');
  std::string image = before;
  ASSERT_TRUE(PatchBlockInImage(image, kMarker, {}, "/opt/tv/", "G/(G/("));
  std::string expected = before;
  expected.replace(9000 + kLauncherDirOffset, 80, Padded("/opt/tv/", 80));
  expected.replace(9000 + kColourCodeOffset, 6, "G/(G/(");
  EXPECT_EQ(image, expected);
}

// Bytes that look like a marker but lack the block's fixed bytes around them are no block.
TEST(PatchBlockInImageSearch, MarkerWithoutTheBlockAroundItIsNoMatch) {
  std::string lookalike = ShippedBytes();
  lookalike[kGameDirOffset - 2] = 'Q';  // the blank after the game directory's line id
  const std::string before = std::string(9000, 'x') + lookalike + std::string(100, 'y');
  std::string image = before;
  EXPECT_FALSE(PatchBlockInImage(image, kMarker, "/games/", {}, {}));
  EXPECT_EQ(image, before);
}

TEST(PatchBlockInImageSearch, MarkerOutsideTheLastTenthLeavesImageUnchanged) {
  // The marker stands at position 5 of 9229 bytes, while the window starts at 8306.
  const std::string before = ShippedBytes() + std::string(9000, 'x');
  std::string image = before;
  EXPECT_FALSE(PatchBlockInImage(image, kMarker, "/games/", "/opt/", "G/(G/("));
  EXPECT_EQ(image, before);
}

TEST(PatchBlockInImageSearch, WindowBeginsAtNineTenths) {
  // A 10000-byte file is searched from position 9000 on.
  for (std::size_t markerPosition : {9000u, 8999u}) {
    std::string image(10000, 'x');
    // Position 9000 is index 8999, and the marker lies 4 bytes into the block, so the block starts
    // at index 8995. It thus begins before the window and is still found: the marker's position
    // decides, not the block's.
    image.replace(markerPosition - 1 - kMarkerOffset, kConfigBlockSize, ShippedBytes());
    EXPECT_EQ(PatchBlockInImage(image, kMarker, "/games/", {}, {}), markerPosition == 9000)
        << "marker at " << markerPosition;
  }
}

TEST(PatchBlockInImageSearch, MarkerWithoutRoomForTheFieldsIsNoBlock) {
  // 200 bytes hold the marker and the whole game directory field, but the own directory field
  // would run to 213 and the colour code lies behind it.
  const std::string before = std::string(9000, 'x') + ShippedBytes().substr(0, 200);
  std::string image = before;
  EXPECT_FALSE(PatchBlockInImage(image, kMarker, "/games/", {}, {}));
  EXPECT_EQ(image, before);
}

// The search reads the file backwards in pieces: a block across a piece boundary, the later of
// two blocks in different pieces, a marker copy in a field and the window's first position must
// come out as a search of the whole window does.
TEST(FindBlockMarkerTest, PiecesFindWhatTheWholeWindowFinds) {
  const std::string block = ShippedBytes();
  std::string inField = block;
  inField.replace(kGameDirOffset, 80, Padded("/spiele/" + kMarker + "/", 80));
  std::string atWindowStart(10000, 'x');
  atWindowStart.replace(9000 - 1 - kMarkerOffset, kConfigBlockSize, block);
  struct {
    const char* name;
    std::string image;
    std::uint64_t found;  // the marker's position
  } cases[] = {
      {"two blocks", std::string(9000, 'x') + block + std::string(300, 'z') + block + "yy",
       9000 + kConfigBlockSize + 300 + kMarkerOffset + 1},
      {"marker in a field", std::string(9000, 'x') + inField + "yy", 9000 + kMarkerOffset + 1},
      {"window start", atWindowStart, 9000},
      {"cut short", std::string(9000, 'x') + block.substr(0, 200), 0},
  };
  for (const auto& c : cases) {
    // The sizes run from a single byte, past the marker's length of 37 and one either side of it,
    // to a piece larger than the block and one larger than the whole image.
    for (std::size_t piece : {1u, 5u, 36u, 37u, 38u, 250u, 1u << 18}) {
      std::size_t largest = 0;
      // The reader takes positions counted from 1, hence the subtraction, and records the largest
      // request.
      auto read = [&](std::uint64_t position, std::size_t count) {
        largest = std::max(largest, count);
        return c.image.substr(position - 1, count);
      };
      EXPECT_EQ(FindBlockMarker(c.image.size(), kMarker, read, piece), c.found)
          << c.name << ", pieces of " << piece;
      // A piece may be read with at most one block's length of overlap, so a search that simply
      // loaded the whole file would fail for the small pieces.
      EXPECT_LE(largest, piece + kConfigBlockSize) << c.name;
    }
  }
}

TEST(BlockPlacementFaultTest, AcceptsOnlyABlockOnceAndWhollyInTheLastTenth) {
  const std::string block = ShippedBytes();
  // The patched copy differs from the shipped block in all three fields and must still pass, so
  // the check has to ignore field contents.
  std::string patched = ExecutableImage(ShippedConfigBlock());
  ASSERT_TRUE(PatchBlockInImage(patched, kMarker, "/games/", "/opt/", "G/(G/("));
  std::string brokenId = ExecutableImage(ShippedConfigBlock());
  // Four bytes before the directory text lies the first byte of its line id, since the id takes
  // two bytes and the blank and quote one each.
  brokenId[brokenId.find(kMarker) - kMarkerOffset + kGameDirOffset - 4] = 'Q';
  struct {
    const char* name;
    std::string image;
    bool sound;
  } cases[] = {
      {"as built", ExecutableImage(ShippedConfigBlock()), true},
      {"patched copy", patched, true},
      {"marker twice", std::string(9000, 'x') + block + block, false},
      {"marker missing", std::string(9000, 'x'), false},
      {"before the last tenth", block + std::string(9000, 'x'), false},
      {"line id changed", brokenId, false},
      {"block cut short", std::string(9000, 'x') + block.substr(0, 100), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlockPlacementFault(c.image, ShippedConfigBlock()).empty(), c.sound) << c.name;
  }
}

// The first three strings are the raw fields put into the block; the remaining members are what
// the program should hold after reading it.
struct ReadCase {
  const char* name;
  std::string gameField;
  std::string ownField;
  std::string colourCode;
  std::string gameDir;
  std::string launcherDir;
  ColourScheme colours;
};

TEST(ReadConfigBlockTest, FillsTheValuesAndSetsTheDosColours) {
  const ReadCase cases[] = {
      {"shipped", "c:\\spiele\\doom2\\", TORVELIN_SHIPPED_OWN_DIR, "/(7,/(", "c:\\spiele\\doom2\\",
       TORVELIN_SHIPPED_OWN_DIR, ColourScheme{7, 0, 15, 4, 7, 0}},
      {"blank fields", "", "", "G/(/2+", "", "", ColourScheme{31, 7, 0, 7, 10, 3}},
      {"blanks around", "  /games/doom2/", " /opt/tv/", "/(7,/(", "/games/doom2/", "/opt/tv/",
       ColourScheme{}},
      {"eighty characters", kEightyChars, kEightyChars, "/(7,/(", kEightyChars, kEightyChars,
       ColourScheme{}},
  };
  for (const ReadCase& c : cases) {
    std::string block = ShippedBytes();
    // Each replacement has exactly the field's width, so the offsets of the fields behind it stay
    // valid.
    block.replace(kGameDirOffset, 80, Padded(c.gameField, 80));
    block.replace(kLauncherDirOffset, 80, Padded(c.ownField, 80));
    block.replace(kColourCodeOffset, 6, c.colourCode);
    testing::ProgramFixture f;
    // The program gets a view of the local string, which is declared before the fixture and
    // therefore outlives it.
    f.program.ConfigBlockBytes = Bytes(block);
    f.program.ReadConfigBlock();
    EXPECT_EQ(f.program.ConfigMarker, kMarker) << c.name;
    EXPECT_EQ(f.program.GameDir, c.gameDir) << c.name;
    EXPECT_EQ(f.program.LauncherDir, c.launcherDir) << c.name;
    EXPECT_EQ(f.program.Colours, c.colours) << c.name;
    // Reading also switches the screen to the DOS colours: the code "G/(/2+" ends in '2' and '+',
    // 50 - 40 = 10 and 43 - 40 = 3.
    EXPECT_EQ(f.program.Screen.Foreground(), c.colours.DosFg) << c.name;
    EXPECT_EQ(f.program.Screen.Background(), c.colours.DosBg) << c.name;
  }
}

TEST(ReadConfigBlockTest, TheProgramReadsTheShippedBlockByDefault) {
  testing::ProgramFixture f;
  f.program.ReadConfigBlock();
  EXPECT_EQ(f.program.GameDir, "c:\\spiele\\doom2\\");
  // The extra parentheses keep the preprocessor from taking the commas in the braces as separators
  // of macro arguments.
  EXPECT_EQ(f.program.Colours, (ColourScheme{7, 0, 15, 4, 7, 0}));
}

}  // namespace
}  // namespace torvelin
