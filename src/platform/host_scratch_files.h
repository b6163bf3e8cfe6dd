#pragma once
/// Private temporary directories below TMPDIR (or /tmp).

#include <optional>
#include <string>
#include <string_view>

#include "platform/scratch_files.h"

namespace torvelin {

class HostScratchFiles : public ScratchFiles {
 public:
  std::string MakePrivateDirectory() override;
  void Link(const std::string& target, const std::string& link) override;
  void Write(const std::string& path, const std::string& content) override;
  void RemoveTree(const std::string& directory) override;
};

/// Whether `path` is absolute and holds only A-Z, a-z, 0-9, "/", ".", "_" and "-": a path that
/// can stand in a configuration line as it is.
bool IsPlainPath(std::string_view path);

/// The directory below which private directories are made: TMPDIR when it is a plain path,
/// else /tmp.
std::string ScratchBase(const std::optional<std::string>& tmpdir);

}  // namespace torvelin
