#pragma once
/// Private temporary directories below TMPDIR (or /tmp where TMPDIR is open to others).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/process/scratch_files.h"

namespace torvelin {

class HostScratchFiles : public ScratchFiles {
 public:
  std::string MakePrivateDirectory() override;
  void Link(const std::string& target, const std::string& link) override;
  void Write(const std::string& path, const std::string& content) override;
  std::vector<std::string> List(const std::string& directory) override;
  std::optional<std::string> Read(const std::string& path, std::size_t maxBytes) override;
  void RemoveTree(const std::string& directory) override;
};

/// Whether `path` is absolute and holds only A-Z, a-z, 0-9, "/", ".", "_" and "-": a path that
/// can stand in a configuration line as it is.
bool IsPlainPath(std::string_view path);

/// Whether nobody but this user and root can take away or swap what is made in `directory`: a
/// directory of this user's or root's that others cannot write into, or whose sticky bit keeps
/// them from renaming what is not theirs. Links are followed.
bool KeepsOthersOut(const std::string& directory);

/// The directory below which private directories are made: TMPDIR when it is a plain path that
/// keeps others out, else /tmp.
std::string ScratchBase(const std::optional<std::string>& tmpdir);

}  // namespace torvelin
