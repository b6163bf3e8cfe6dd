// Executable bytes through the configuration block: the placement check, the search for the
// block and the patch of its fields.
//
// The input chooses the fields to write and where (if at all) the shipped block goes into the
// bytes that follow. Properties: the patch finds the last marker in the searched window with
// a whole block around it, or leaves the image unchanged; it changes only bytes of the
// three fields of that block and keeps the length; every field written reads back from the
// block that the next patch finds, also through the program's own reading of a block, and
// patching again with the same fields changes nothing.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/config_block.h"
#include "fakes.h"
#include "property.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;

std::string_view ShippedMarker() {
  return {reinterpret_cast<const char*>(ShippedConfigBlock().data()) + kMarkerOffset,
          kMarkerLength};
}

// The 1-based position of the marker of the block that a patch of `image` must use, or 0: the
// last match in the searched window that has a whole block around it, every byte outside the
// fields as in the shipped block.
std::size_t ExpectedMarker(std::string_view image) {
  const auto block = ShippedConfigBlock();
  std::size_t expected = 0;
  for (std::size_t p = SearchWindowStart(image.size());
       p + kConfigBlockSize - kMarkerOffset - 1 <= image.size(); ++p) {
    if (p - 1 < kMarkerOffset) continue;
    const std::size_t blockAt = p - 1 - kMarkerOffset;
    bool whole = true;
    for (std::size_t offset = 0; offset < kConfigBlockSize && whole; ++offset) {
      whole = IsConfigFieldOffset(offset) ||
              static_cast<std::uint8_t>(image[blockAt + offset]) == block[offset];
    }
    if (whole) expected = p;
  }
  return expected;
}

// One of the block's fields with the text the input gives it, if any.
struct Field {
  ConfigField layout;
  std::optional<std::string> text;
  // A text holding the marker would make a second block inside the field, so it is refused.
  bool Written() const {
    return text && text->size() <= layout.width &&
           (layout.padded || text->size() == layout.width) &&
           text->find(ShippedMarker()) == std::string::npos;
  }
  std::string Expected() const {
    std::string field = *text;
    field.resize(layout.width, ' ');
    return field;
  }
};

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvelin;
  FuzzedDataProvider provider(data, size);
  std::array<Field, kConfigFields.size()> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) fields[i].layout = kConfigFields[i];
  for (Field& field : fields) {
    if (!provider.ConsumeBool()) continue;
    field.text = provider.ConsumeRandomLengthString(100);
    // A typed directory may hold the marker text itself; random bytes would hardly find it.
    if (const auto at = provider.ConsumeIntegral<std::uint8_t>(); at < 16) {
      field.text->insert(std::min<std::size_t>(at, field.text->size()), ShippedMarker());
    }
  }
  const bool placeBlock = provider.ConsumeBool();
  const auto blockAt = provider.ConsumeIntegral<std::uint16_t>();
  std::string image = provider.ConsumeRemainingBytesAsString();
  if (placeBlock) {
    const auto block = ShippedConfigBlock();
    image.insert(std::min<std::size_t>(blockAt, image.size()),
                 reinterpret_cast<const char*>(block.data()), block.size());
  }

  (void)BlockPlacementFault(image, ShippedConfigBlock());

  std::string patched = image;
  const bool found =
      PatchBlockInImage(patched, ShippedMarker(), fields[0].text, fields[1].text, fields[2].text);
  const std::size_t marker = ExpectedMarker(image);
  PROPERTY(found == (marker != 0), "found " + std::to_string(found) + ", expected marker at " +
                                       std::to_string(marker) + " of " +
                                       std::to_string(image.size()));
  PROPERTY(patched.size() == image.size(), "length " + std::to_string(patched.size()) +
                                               " instead of " + std::to_string(image.size()));
  if (!found) {
    PROPERTY(patched == image, "no block found, yet the image changed");
    return 0;
  }

  const std::size_t blockStart = marker - 1 - kMarkerOffset;
  auto inWrittenField = [&](std::size_t at) {
    for (const Field& field : fields) {
      if (field.Written() && at >= blockStart + field.layout.offset &&
          at < blockStart + field.layout.offset + field.layout.width) {
        return true;
      }
    }
    return false;
  };
  for (std::size_t at = 0; at < image.size(); ++at) {
    PROPERTY(patched[at] == image[at] || inWrittenField(at),
             "byte " + std::to_string(at) + " changed outside the fields of the block at " +
                 std::to_string(blockStart));
  }

  const std::size_t next = ExpectedMarker(patched);
  PROPERTY(next == marker, "the next patch finds the marker at " + std::to_string(next) +
                               " instead of " + std::to_string(marker));
  for (const Field& field : fields) {
    if (!field.Written()) continue;
    const std::string stored = patched.substr(blockStart + field.layout.offset, field.layout.width);
    PROPERTY(stored == field.Expected(), "field at " + std::to_string(field.layout.offset) +
                                             " holds " + Escaped(stored) + " instead of " +
                                             Escaped(field.Expected()));
  }
  // The program reads its block from memory as a patched copy of itself would hold it.
  testing::ProgramFixture fixture;
  const std::string block = patched.substr(blockStart, kConfigBlockSize);
  fixture.program.ConfigBlockBytes = {reinterpret_cast<const std::uint8_t*>(block.data()),
                                      block.size()};
  fixture.program.ReadConfigBlock();
  PROPERTY(fixture.program.ConfigMarker == ShippedMarker(), "the marker reads back changed");
  const std::string* readBack[] = {&fixture.program.GameDir, &fixture.program.LauncherDir};
  for (std::size_t i = 0; i < 2; ++i) {
    if (!fields[i].Written()) continue;
    PROPERTY(*readBack[i] == TrimBlanks(*fields[i].text),
             "directory " + Escaped(*fields[i].text) + " reads back as " + Escaped(*readBack[i]));
  }
  if (fields[2].Written()) {
    PROPERTY(ColourCode(fixture.program.Colours) == *fields[2].text,
             "colour code " + Escaped(*fields[2].text) + " reads back as " +
                 Escaped(ColourCode(fixture.program.Colours)));
  }

  std::string again = patched;
  PatchBlockInImage(again, ShippedMarker(), fields[0].text, fields[1].text, fields[2].text);
  PROPERTY(again == patched, "patching again with the same fields changed the image");
  return 0;
}
