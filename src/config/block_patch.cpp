/*
 * Finds the block through ranged reads, edits the 188 bytes behind its marker in memory and hands
 * them back as one replacement of equal length.
 */
#include "config/block_patch.h"

#include "config/config_block.h"

namespace torvelin {

bool PatchBlockInFile(DosFiles& files, const std::string& path, std::string_view marker,
                      const std::optional<std::string>& gameDir,
                      const std::optional<std::string>& launcherDir,
                      const std::optional<std::string>& colourCode) {
  const std::uint64_t found =
      FindBlockMarker(files.Length(path), marker, [&](std::uint64_t position, std::size_t count) {
        return files.ReadBytes(path, position, count);
      });
  if (found == 0) return false;
  // Positions count from 1: a marker found at 1000 ends at 1036, so the fields' part begins at
  // 1037.
  const std::uint64_t behindMarker = found + marker.size();
  std::string behind = files.ReadBytes(path, behindMarker, kBlockBehindMarker);
  WriteBlockFields(behind, marker, gameDir, launcherDir, colourCode);
  // Reached even when WriteBlockFields skipped every field and `behind` is unchanged.
  files.ReplacePart(path, behindMarker, behind, ReadOnlyFile::kRefused);
  return true;
}

}  // namespace torvelin
