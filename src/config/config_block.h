#pragma once
/// The configuration block: 229 bytes in the program's initialized data, four quoted lines
/// (marker, game directory, own directory, colour code) and an end mark. The patch finds it on
/// disk by its marker and overwrites the fields in place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/colour_scheme.h"

namespace torvelin {

inline constexpr std::size_t kConfigBlockSize = 229;
inline constexpr std::size_t kMarkerOffset = 4;
inline constexpr std::size_t kMarkerLength = 37;
inline constexpr std::size_t kGameDirOffset = 47;
inline constexpr std::size_t kLauncherDirOffset = 133;
inline constexpr std::size_t kColourCodeOffset = 219;
inline constexpr std::size_t kDirectoryFieldWidth = 80;
inline constexpr std::size_t kColourCodeWidth = 6;
/// The bytes from the end of the marker text to the end of the block: what a patch rewrites.
inline constexpr std::size_t kBlockBehindMarker = kConfigBlockSize - kMarkerOffset - kMarkerLength;

/// A field of the block that a patch writes: its line's id, where its text begins in the block,
/// its width, and whether a shorter text is padded with blanks (a directory) or refused (the
/// colour code).
struct ConfigField {
  const char* name;
  std::uint8_t lineId;
  std::size_t offset;
  std::size_t width;
  bool padded;
};

/// The block's fields in the order of the patch's arguments: game directory, own directory,
/// colour code. Each line is its id, 0x5A, a blank, the quoted text and a zero byte.
inline constexpr std::array<ConfigField, 3> kConfigFields = {{
    {"game directory", 0xF5, kGameDirOffset, kDirectoryFieldWidth, true},
    {"own directory", 0xF6, kLauncherDirOffset, kDirectoryFieldWidth, true},
    {"colour code", 0xF7, kColourCodeOffset, kColourCodeWidth, false},
}};
static_assert(kConfigFields[0].offset == kMarkerOffset + kMarkerLength + 6);
static_assert(kConfigFields[1].offset == kConfigFields[0].offset + kConfigFields[0].width + 6);
static_assert(kConfigFields[2].offset == kConfigFields[1].offset + kConfigFields[1].width + 6);
static_assert(kConfigFields[2].offset + kConfigFields[2].width + 4 == kConfigBlockSize);

/// Whether `offset` in the block lies within one of the fields.
constexpr bool IsConfigFieldOffset(std::size_t offset) {
  for (const ConfigField& field : kConfigFields) {
    if (offset >= field.offset && offset < field.offset + field.width) return true;
  }
  return false;
}

/// The block as built into this program.
std::span<const std::uint8_t> ShippedConfigBlock();

/// The six-character colour code: each value plus 40, in the order NormalFg, NormalBg,
/// HighlightFg, HighlightBg, DosFg, DosBg.
std::string ColourCode(const ColourScheme& colours);

/// Patches an executable's bytes in memory: searches `marker` from position 0.9 x length
/// (rounded) to the end, the last match winning, and writes the fields given (directories padded
/// with blanks to 80 characters) behind it. Returns whether the marker was found; when it was
/// not, `image` is unchanged. Directories longer than 80 characters or holding the marker, and a
/// colour code of other than 6 characters, are not written. Only a match with a whole block
/// around it counts (its fixed bytes those of a block), so nothing is written outside a block.
bool PatchBlockInImage(std::string& image, std::string_view marker,
                       const std::optional<std::string>& gameDir,
                       const std::optional<std::string>& launcherDir,
                       const std::optional<std::string>& colourCode);

/// Reads `count` bytes from 1-based `position` of the file searched.
using BlockReader = std::function<std::string(std::uint64_t position, std::size_t count)>;

/// The 1-based position of the marker a patch writes behind, in a file of `length` bytes read
/// through `read`: the last match from SearchWindowStart(length) on with a whole block around it
/// (the fixed bytes of a block); 0 when there is none. Reads backwards from the end in pieces of
/// about `piece` bytes, so its memory does not grow with the file.
std::uint64_t FindBlockMarker(std::uint64_t length, std::string_view marker,
                              const BlockReader& read, std::size_t piece = 1 << 18);

/// Writes the fields given into `behind`, the kBlockBehindMarker bytes that follow `marker`:
/// directories padded with blanks to 80 characters; a directory longer than 80 characters or
/// holding the marker, and a colour code of other than 6 characters, are not written.
void WriteBlockFields(std::string& behind, std::string_view marker,
                      const std::optional<std::string>& gameDir,
                      const std::optional<std::string>& launcherDir,
                      const std::optional<std::string>& colourCode);

/// The 1-based position at which the patch starts searching a file of `length` bytes:
/// 0.9 x length rounded to the nearest whole number (halves up), at least 1.
std::uint64_t SearchWindowStart(std::uint64_t length);

/// What keeps an executable image from being patched as built, or an empty text when nothing
/// does: the marker of `block` must occur exactly once in the image, the block around it must lie
/// wholly within the search window, and its fixed bytes (line ids, blanks, quotation marks, zero
/// bytes, end mark) must equal those of `block`. The three fields may differ (a patched copy).
std::string BlockPlacementFault(std::string_view image, std::span<const std::uint8_t> block);

}  // namespace torvelin
