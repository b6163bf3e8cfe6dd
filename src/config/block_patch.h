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
/// the marker was found; when it was not, the file is left as it is. Throws FileError.
bool PatchBlockInFile(DosFiles& files, const std::string& path, std::string_view marker,
                      const std::optional<std::string>& gameDir,
                      const std::optional<std::string>& launcherDir,
                      const std::optional<std::string>& colourCode);

}  // namespace torvelin
