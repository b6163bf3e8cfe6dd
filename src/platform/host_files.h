#pragma once
/// DOS file services on the host's POSIX file system.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace torvelin {

class HostFiles : public DosFiles {
 public:
  bool CanOpenForReading(const std::string& path) override;
  std::string ReadAll(const std::string& path) override;
  std::string ReadBytes(const std::string& path, std::uint64_t position,
                        std::size_t count) override;
  std::vector<std::string> ReadLines(const std::string& path) override;
  std::uint64_t Length(const std::string& path) override;
  /// Refuses a file without the owner's write permission (the DOS read-only attribute). An
  /// existing file keeps its permissions and owner; a symbolic link stays and the file it names
  /// gets the content; a new file gets 0666 less the umask.
  void Replace(const std::string& path, const std::string& content) override;

  /// The host path (UTF-8) that a DOS path text names: separators, case-insensitive lookup of
  /// each existing component, the ".EXE" rule. Empty when the path cannot name anything here
  /// (a drive prefix or a zero byte). A missing last component keeps the spelling given.
  std::string HostPath(const std::string& dosPath) const;

  /// The host paths that a DOS path with the wildcards `?` and `*` in its last component names,
  /// in sorted order (every entry of the directory, of any type, except "." and ".."). A path
  /// without wildcards names its HostPath alone, whether or not it exists.
  std::vector<std::string> HostPaths(const std::string& dosPattern) const;
};

/// Whether two host names (UTF-8) are equal without regard to the case of their letters (the
/// ASCII and Latin-1 letters, which covers the umlauts of CP437).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

/// Whether a host name (UTF-8) matches a DOS wildcard pattern (UTF-8) without regard to case:
/// `?` stands for one character, `*` for any run of characters, and a final ".*" also matches
/// a name without an extension (so "*.*" matches every name).
bool MatchesDosWildcard(std::string_view name, std::string_view pattern);

}  // namespace torvelin
