/*
 * Checks the rules for DOS programs and IWADs mostly on headers and directories built in memory,
 * so that each limit can be hit exactly. The header, the directory's entries and the bounded read
 * are tested apart from each other. The last test puts an installed Freedoom through the same two
 * steps, header and then lumps.
 */
#include "gamestart/game_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "gamestart/roads/road.h"
#include "gamestart_fakes.h"

namespace torvelin::gamestart {
namespace {

using testing::Le32;

// `magic` must have four characters, or both numbers land at the wrong offsets.
std::string Header(const char* magic, std::uint32_t lumps, std::uint32_t offset) {
  return std::string(magic) + Le32(lumps) + Le32(offset);
}

TEST(GameFilesTest, OnlyAnMzHeaderMakesADosProgram) {
  EXPECT_TRUE(IsDosProgram("MZ\x90"));
  EXPECT_TRUE(IsDosProgram("MZ"));
  EXPECT_FALSE(IsDosProgram("ZM"));
  EXPECT_FALSE(IsDosProgram("#!/bin/sh"));
  EXPECT_FALSE(IsDosProgram("M"));
  // The explicit length keeps the two zero bytes; from the bare literal the string would be empty.
  EXPECT_FALSE(IsDosProgram(std::string("\0\0", 2)));
}

TEST(GameFilesTest, IwadNeedsItsMagicAndADirectoryOfLumpsWithinTheFile) {
  struct Case {
    const char* name;
    std::string header;
    std::uint64_t length;
    bool real;
  } cases[] = {
      {"one lump, directory at the end", Header("IWAD", 1, 16), 32, true},
      {"directory right behind the header", Header("IWAD", 2, 12), 44, true},
      {"the demo's placeholder: no lumps", Header("IWAD", 0, 12), 12, false},
      {"a PWAD", Header("PWAD", 1, 16), 32, false},
      {"directory one byte past the end", Header("IWAD", 1, 17), 32, false},
      {"directory inside the header", Header("IWAD", 1, 8), 32, false},
      {"negative lump count", Header("IWAD", 0x80000000u, 12), 1u << 31, false},
      {"huge count overflowing 32 bits", Header("IWAD", 0x10000000u, 12), 64, false},
      {"short file", "IWAD", 4, false},
  };
  // One lump at 17 ends at 17 + 16 = 33, past 32 bytes. 0x10000000 lumps take 2^32 bytes, which is
  // 0 in 32 bits, but the bound on the count already refuses them.
  for (const Case& c : cases) {
    EXPECT_EQ(IwadDirectory(c.header, c.length).has_value(), c.real) << c.name;
  }
}

// A sparse file of 1 GiB whose header claims 64 Mi lumps would have the directory read whole:
// beyond the bound only the header is read.
TEST(GameFilesTest, AnIwadClaimingMoreLumpsThanAnyRealOneIsRefusedUnread) {
  struct Case {
    const char* name;
    std::uint32_t lumps;
    IwadVerdict verdict;
  } cases[] = {
      {"at the bound", kMostIwadLumps, IwadVerdict::kReal},
      {"one beyond", kMostIwadLumps + 1, IwadVerdict::kTooManyLumps},
      {"64 Mi", 64u << 20, IwadVerdict::kTooManyLumps},
  };
  for (const Case& c : cases) {
    const std::uint64_t length = std::uint64_t{1} << 30;
    std::size_t largest = 0;
    // Position 1 is the header; any other read gives zeros, which are entries of offset 0 and size
    // 0 and so lie within the file. At the bound the verdict is therefore kReal.
    const IwadVerdict verdict = CheckIwad(length, [&](std::uint64_t position, std::size_t count) {
      largest = std::max(largest, count);
      return position == 1 ? Header("IWAD", c.lumps, 12) : std::string(count, '\0');
    });
    EXPECT_EQ(verdict, c.verdict) << c.name;
    // A refused header leaves `largest` at 12; the accepted one asks for 65536 * 16 bytes, exactly
    // the limit.
    EXPECT_LE(largest, std::size_t{kMostIwadLumps} * kLumpEntryBytes) << c.name;
  }
}

TEST(GameFilesTest, EveryLumpMustLieWithinTheFile) {
  // `inside` ends at 12 + 4 = 16, so a 16-byte file just holds it; `past` ends at 34, beyond 32.
  // The names' explicit length of 8 keeps their zero padding, which makes each entry 16 bytes.
  const std::string inside = Le32(12) + Le32(4) + std::string("MAP01\0\0\0", 8);
  const std::string empty = Le32(0) + Le32(0) + std::string("F_START\0", 8);
  const std::string past = Le32(30) + Le32(4) + std::string("THINGS\0\0", 8);
  EXPECT_TRUE(LumpsWithin(inside + empty, 32));
  EXPECT_TRUE(LumpsWithin(inside, 16));
  EXPECT_FALSE(LumpsWithin(inside + past, 32));
  // 15 bytes are no whole entry, so they are refused before any field is read.
  EXPECT_FALSE(LumpsWithin(inside.substr(0, 15), 32));
}

// The definition must hold for the IWAD that stands in for the game on Debian.
TEST(GameFilesTest, DebiansFreedoomIsARealIwad) {
  const std::filesystem::path path(kFreedoomIwad);
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "freedoom is not installed";
  std::ifstream in(path, std::ios::binary);
  const std::string wad{std::istreambuf_iterator<char>(in), {}};
  auto directory = IwadDirectory(wad.substr(0, kWadHeaderBytes), wad.size());
  // Must stop the test here, as the lines below dereference the directory.
  ASSERT_TRUE(directory.has_value());
  EXPECT_GT(directory->lumpCount, 1000u);
  EXPECT_TRUE(LumpsWithin(wad.substr(directory->offset, directory->lumpCount * kLumpEntryBytes),
                          wad.size()));
}

}  // namespace
}  // namespace torvelin::gamestart
