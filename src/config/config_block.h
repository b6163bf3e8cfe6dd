#pragma once
/// The configuration block: 229 bytes in the program's initialized data, four quoted lines
/// (marker, game directory, own directory, colour code) and an end mark. The patch finds it on
/// disk by its marker and overwrites the fields in place.

#include <cstddef>
#include <cstdint>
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

/// The block as built into this program.
std::span<const std::uint8_t> ShippedConfigBlock();

/// The six-character colour code: each value plus 40, in the order NormalFg, NormalBg,
/// HighlightFg, HighlightBg, DosFg, DosBg.
std::string ColourCode(const ColourScheme& colours);

/// Patches an executable's bytes in memory: searches `marker` from position 0.9 x length
/// (rounded) to the end, the last match winning, and writes the fields given (directories padded
/// with blanks to 80 characters) behind it. Returns whether the marker was found; when it was
/// not, `image` is unchanged. Directories longer than 80 characters are not written.
bool PatchBlockInImage(std::string& image, std::string_view marker,
                       const std::optional<std::string>& gameDir,
                       const std::optional<std::string>& launcherDir,
                       const std::optional<std::string>& colourCode);

}  // namespace torvelin
