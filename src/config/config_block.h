#pragma once
/// The configuration block: 229 bytes in the program's initialized data, four quoted lines
/// (marker, game directory, own directory, colour code) and an end mark. The patch finds it on
/// disk by its marker and overwrites the fields in place.

#include <cstddef>
#include <cstdint>
#include <span>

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

}  // namespace torvelin
