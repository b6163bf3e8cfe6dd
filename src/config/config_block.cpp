// The shipped configuration block, and the pure routines that read its layout from an image.

#include "config/config_block.h"

#include <algorithm>
#include <array>
#include <string>

#ifndef TORVELIN_SHIPPED_OWN_DIR
#define TORVELIN_SHIPPED_OWN_DIR ""
#endif

namespace torvelin {
namespace {

using BlockBytes = std::array<std::uint8_t, kConfigBlockSize>;

// Built at compile time so that the marker exists in the binary only inside the block: the
// literals handed to this function are never emitted as data of their own. A text that does
// not fit its field makes the build fail.
consteval BlockBytes MakeBlock(std::string_view marker, std::string_view gameDir,
                               std::string_view ownDir, std::string_view colourCode) {
  BlockBytes block{};
  std::size_t at = 0;
  auto line = [&](std::uint8_t id, std::string_view text, std::size_t width) {
    if (text.size() > width) throw "text does not fit its field";
    block[at++] = id;
    block[at++] = 0x5A;
    block[at++] = ' ';
    block[at++] = '"';
    for (std::size_t i = 0; i < width; ++i) {
      block[at++] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
    }
    block[at++] = '"';
    block[at++] = 0;
  };
  line(0xF4, marker, kMarkerLength);
  const std::array<std::string_view, kConfigFields.size()> texts = {gameDir, ownDir, colourCode};
  for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
    if (at + 4 != kConfigFields[i].offset) throw "field offset";
    line(kConfigFields[i].lineId, texts[i], kConfigFields[i].width);
  }
  block[at++] = 0xFF;
  block[at++] = 0xFF;
  if (at != kConfigBlockSize) throw "block size";
  return block;
}

// Writable data in a section of its own: the linker places it after .data, at the end of the
// loaded bytes and so in the last tenth of a stripped executable, and it is stored in the file
// byte for byte. Not const, so no reader can fold the bytes at compile time.
[[gnu::used, gnu::section("torvelin_config")]] constinit BlockBytes gConfigBlock =
    MakeBlock("Hallo, so geht Patchen du dummer Sack", "c:\\spiele\\doom2\\",
              TORVELIN_SHIPPED_OWN_DIR, "/(7,/(");

// Whether the bytes at `blockAt` have a block's fixed bytes (line ids, blanks, quotation marks,
// zero bytes, end mark) around a marker; the marker and the fields are not compared.
bool HasBlockLayout(std::string_view image, std::size_t blockAt) {
  if (blockAt > image.size() || image.size() - blockAt < kConfigBlockSize) return false;
  const std::span<const std::uint8_t> block = ShippedConfigBlock();
  for (std::size_t offset = 0; offset < kConfigBlockSize; ++offset) {
    bool marker = offset >= kMarkerOffset && offset < kMarkerOffset + kMarkerLength;
    if (!marker && !IsConfigFieldOffset(offset) &&
        static_cast<std::uint8_t>(image[blockAt + offset]) != block[offset]) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::span<const std::uint8_t> ShippedConfigBlock() {
  const std::uint8_t* bytes = gConfigBlock.data();
  // Hides where the pointer comes from, so the reader takes the bytes from memory at run time:
  // a patched file gives patched values.
  asm("" : "+r"(bytes));
  return {bytes, kConfigBlockSize};
}

std::string ColourCode(const ColourScheme& colours) {
  std::string code;
  for (std::int16_t value : {colours.NormalFg, colours.NormalBg, colours.HighlightFg,
                             colours.HighlightBg, colours.DosFg, colours.DosBg}) {
    code += static_cast<char>(value + 40);
  }
  return code;
}

std::uint64_t SearchWindowStart(std::uint64_t length) {
  std::uint64_t start = (9 * length + 5) / 10;
  return start < 1 ? 1 : start;
}

std::uint64_t FindBlockMarker(std::uint64_t length, std::string_view marker,
                              const BlockReader& read, std::size_t piece) {
  const std::uint64_t m = marker.size();
  if (m != kMarkerLength || length < m + kBlockBehindMarker) return 0;
  // Positions count from 1. Only a match with a whole block around it counts: one without room
  // for the fields behind it, or the marker text inside a field of the real block, is no block,
  // and writing behind it would damage the file.
  const std::uint64_t first = std::max<std::uint64_t>(SearchWindowStart(length), kMarkerOffset + 1);
  std::uint64_t high = length - m - kBlockBehindMarker + 1;
  if (first > high) return 0;
  // The last match wins, so the search runs from the end: the block lies near it. Each piece
  // holds the whole blocks around its candidate positions low..high.
  piece = std::max<std::size_t>(piece, 1);
  for (;;) {
    const std::uint64_t low = high - first + 1 > piece ? high - piece + 1 : first;
    const std::string bytes =
        read(low - kMarkerOffset, static_cast<std::size_t>(high - low) + kConfigBlockSize);
    const std::string_view view(bytes);
    for (std::size_t from = static_cast<std::size_t>(high - low) + kMarkerOffset;;) {
      const std::size_t at = view.rfind(marker, from);
      if (at == std::string_view::npos || at < kMarkerOffset) break;
      if (HasBlockLayout(view, at - kMarkerOffset)) return low + (at - kMarkerOffset);
      if (at == kMarkerOffset) break;
      from = at - 1;
    }
    if (low == first) return 0;
    high = low - 1;
  }
}

void WriteBlockFields(std::string& behind, std::string_view marker,
                      const std::optional<std::string>& gameDir,
                      const std::optional<std::string>& launcherDir,
                      const std::optional<std::string>& colourCode) {
  const std::array<const std::optional<std::string>*, kConfigFields.size()> texts = {
      &gameDir, &launcherDir, &colourCode};
  for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
    const ConfigField& field = kConfigFields[i];
    const std::optional<std::string>& text = *texts[i];
    if (!text || text->size() > field.width || (!field.padded && text->size() != field.width)) {
      continue;
    }
    // A field that held the marker text would be found by the next patch as a block of its own.
    if (text->find(marker) != std::string::npos) continue;
    std::string written = *text;
    written.resize(field.width, ' ');
    // The offsets count from the block's start; `behind` begins at the end of the marker text.
    behind.replace(field.offset - kMarkerOffset - kMarkerLength, field.width, written);
  }
}

bool PatchBlockInImage(std::string& image, std::string_view marker,
                       const std::optional<std::string>& gameDir,
                       const std::optional<std::string>& launcherDir,
                       const std::optional<std::string>& colourCode) {
  const std::uint64_t found =
      FindBlockMarker(image.size(), marker, [&image](std::uint64_t position, std::size_t count) {
        return image.substr(position - 1, count);
      });
  if (found == 0) return false;
  const std::size_t behindMarker = found - 1 + marker.size();
  std::string behind = image.substr(behindMarker, kBlockBehindMarker);
  WriteBlockFields(behind, marker, gameDir, launcherDir, colourCode);
  image.replace(behindMarker, kBlockBehindMarker, behind);
  return true;
}

std::string BlockPlacementFault(std::string_view image, std::span<const std::uint8_t> block) {
  if (block.size() != kConfigBlockSize) return "the reference block has the wrong size";
  const std::string_view marker(reinterpret_cast<const char*>(block.data()) + kMarkerOffset,
                                kMarkerLength);
  std::size_t count = 0;
  std::size_t markerAt = 0;
  for (std::size_t at = image.find(marker); at != std::string_view::npos;
       at = image.find(marker, at + 1)) {
    ++count;
    markerAt = at;
  }
  if (count != 1) {
    return "the marker occurs " + std::to_string(count) + " times instead of once";
  }
  if (markerAt < kMarkerOffset || markerAt - kMarkerOffset + kConfigBlockSize > image.size()) {
    return "the marker has no whole block around it";
  }
  const std::size_t blockAt = markerAt - kMarkerOffset;
  if (blockAt + 1 < SearchWindowStart(image.size())) {
    return "the block begins at byte " + std::to_string(blockAt + 1) + " of " +
           std::to_string(image.size()) + ", before the last tenth (from byte " +
           std::to_string(SearchWindowStart(image.size())) + ")";
  }
  for (std::size_t offset = 0; offset < kConfigBlockSize; ++offset) {
    if (!IsConfigFieldOffset(offset) &&
        static_cast<std::uint8_t>(image[blockAt + offset]) != block[offset]) {
      return "the block's byte at offset " + std::to_string(offset) + " differs";
    }
  }
  return {};
}

}  // namespace torvelin
