#pragma once
/// DOS file services on the host's POSIX file system.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos_files.h"

namespace torvelin {

class HostFiles : public DosFiles {
 public:
  /// Paths as the process sees them: a relative one starts at its working directory, which
  /// ChangeDirectory changes.
  HostFiles() = default;
  /// Paths below the host directory `root`, as if it were the file system's root: an absolute
  /// DOS path starts at `root`, a relative one at the current directory (at first `root`
  /// itself), and ".." never climbs above `root`. The process's working directory is neither
  /// used nor changed. Symbolic links inside the tree are followed as the host follows them.
  explicit HostFiles(const std::string& root);

  bool CanOpenForReading(const std::string& path) override;
  std::string ReadAll(const std::string& path) override;
  std::string ReadBytes(const std::string& path, std::uint64_t position,
                        std::size_t count) override;
  std::vector<std::string> ReadLines(const std::string& path) override;
  std::uint64_t Length(const std::string& path) override;
  std::string ReadUntrusted(const std::string& path, std::size_t maxBytes) override;
  bool OthersMayWrite(const std::string& directory) override;
  /// With ReadOnlyFile::kRefused, refuses a file without the owner's write permission (the DOS
  /// read-only attribute) or that the user may not write. An existing file keeps its
  /// permissions (kReplaced adds the owner's write permission), its owner where the writer is
  /// root, and its group where the writer may set it; a new file gets 0666 less the umask. A
  /// symbolic link stays and the file it names gets the content, but a link in a directory that
  /// others may write is followed only when it belongs to the writer or to root: otherwise
  /// the write is refused (EACCES).
  void Replace(const std::string& path, const std::string& content, ReadOnlyFile readOnly) override;
  /// As Replace; copies in the kernel (copy_file_range) where the file system can, else
  /// through a buffer.
  void ReplacePart(const std::string& path, std::uint64_t position, const std::string& bytes,
                   ReadOnlyFile readOnly) override;
  void CopyWithPart(const std::string& source, const std::string& path, std::uint64_t position,
                    const std::string& bytes) override;

  /// The host path (UTF-8) that a DOS path text names, below the root where one is given:
  /// separators, case-insensitive lookup of each existing component, the ".EXE" rule. Empty when
  /// the path cannot name anything here (a drive prefix or a zero byte). A missing last component
  /// keeps the spelling given.
  std::string HostPath(const std::string& dosPath) const override;
  /// The current directory is the process's, or the one below the root; HOME is the process's
  /// environment variable, taken only when it holds an absolute path.
  std::optional<std::string> AbsoluteDirectory(const std::string& directory) const override;

  /// The host paths that a DOS path with the wildcards `?` and `*` in its last component names,
  /// in sorted order (every entry of the directory, of any type, except "." and ".."). A path
  /// without wildcards names its HostPath alone, whether or not it exists.
  std::vector<std::string> HostPaths(const std::string& dosPattern) const;

  /// Makes the directory that a DOS path names the current one. Gives its host path (absolute,
  /// without symbolic links), or nothing, and changes nothing, when the path names no directory
  /// that can be entered.
  std::optional<std::string> ChangeDirectory(const std::string& dosPath);

 private:
  /// Throws the FileError for `dosPath`, named by the host path it resolves to.
  [[noreturn]] void Fail(const std::string& dosPath, int error) const;
  std::string Resolved(const std::string& start, const std::vector<std::string>& names) const;
  /// Replaces the file at `path` with a new file beside it that `fill` writes (false with
  /// errno set on failure), then renamed into place. A new file gets `newMode` where given.
  void ReplaceWith(const std::string& path, ReadOnlyFile readOnly,
                   const std::function<bool(int fd)>& fill,
                   std::optional<mode_t> newMode = std::nullopt) const;
  /// Copies `source` into the file `path` with `bytes` from 1-based `position` on.
  void ReplaceFromCopy(const std::string& source, const std::string& path, std::uint64_t position,
                       const std::string& bytes, ReadOnlyFile readOnly, bool sourceMode);

  std::optional<std::string> root_;  // when set, every path lies below it
  std::string current_;              // the current directory below root_, "" for root_ itself
};

/// Whether two host names (UTF-8) are equal without regard to the case of their letters (the
/// ASCII and Latin-1 letters, which covers the umlauts of CP437).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

/// Whether a host name (UTF-8) matches a DOS wildcard pattern (UTF-8) without regard to case:
/// `?` stands for one character, `*` for any run of characters, and a final ".*" also matches
/// a name without an extension (so "*.*" matches every name).
bool MatchesDosWildcard(std::string_view name, std::string_view pattern);

}  // namespace torvelin
