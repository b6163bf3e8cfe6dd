#pragma once
/// Patching the configuration block into an executable file on disk, with memory that does not
/// grow with the file: the marker is searched in pieces and the file is replaced by a copy made
/// in pieces, with only the block's bytes changed.

#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"

namespace torvelin {

/// Does to the file at `path` what PatchBlockInImage does to an image in memory. Returns whether
/// the marker was found; when it was not, the file is left as it is. With `source`, `path` is
/// made (or replaced) as a copy of `source` with the patched block. Throws FileError.
bool PatchBlockInFile(DosFiles& files, const std::string& path, std::string_view marker,
                      const std::optional<std::string>& gameDir,
                      const std::optional<std::string>& launcherDir,
                      const std::optional<std::string>& colourCode,
                      const std::optional<std::string>& source = std::nullopt);

/// Makes `path` a copy of the executable `source` that holds the block fields of the executable
/// `settings` (another version's: the block's layout is the same). Returns whether both have
/// the block. Throws FileError.
bool CopyWithSettingsOf(DosFiles& files, const std::string& source, const std::string& settings,
                        const std::string& path, std::string_view marker);

}  // namespace torvelin
