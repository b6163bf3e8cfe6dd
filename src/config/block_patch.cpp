#include "config/block_patch.h"

#include "config/config_block.h"

namespace torvelin {
namespace {

// The 1-based position of the bytes behind the block's marker in the file, 0 without a block.
std::uint64_t BehindMarker(DosFiles& files, const std::string& path, std::string_view marker) {
  const std::uint64_t found =
      FindBlockMarker(files.Length(path), marker, [&](std::uint64_t position, std::size_t count) {
        return files.ReadBytes(path, position, count);
      });
  return found == 0 ? 0 : found + marker.size();
}

}  // namespace

bool PatchBlockInFile(DosFiles& files, const std::string& path, std::string_view marker,
                      const std::optional<std::string>& gameDir,
                      const std::optional<std::string>& launcherDir,
                      const std::optional<std::string>& colourCode,
                      const std::optional<std::string>& source) {
  const std::string& from = source.value_or(path);
  const std::uint64_t behindMarker = BehindMarker(files, from, marker);
  if (behindMarker == 0) return false;
  std::string behind = files.ReadBytes(from, behindMarker, kBlockBehindMarker);
  WriteBlockFields(behind, marker, gameDir, launcherDir, colourCode);
  if (source) {
    files.CopyWithPart(from, path, behindMarker, behind);
  } else {
    files.ReplacePart(path, behindMarker, behind, ReadOnlyFile::kRefused);
  }
  return true;
}

bool CopyWithSettingsOf(DosFiles& files, const std::string& source, const std::string& settings,
                        const std::string& path, std::string_view marker) {
  const std::uint64_t settingsAt = BehindMarker(files, settings, marker);
  const std::uint64_t sourceAt = settingsAt == 0 ? 0 : BehindMarker(files, source, marker);
  if (sourceAt == 0) return false;
  files.CopyWithPart(source, path, sourceAt,
                     files.ReadBytes(settings, settingsAt, kBlockBehindMarker));
  return true;
}

}  // namespace torvelin
