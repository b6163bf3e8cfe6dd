#pragma once
/// The host's own files by their host paths (UTF-8), where DosFiles takes DOS path texts: for
/// making new files and links beside whatever a directory holds, never touching what is there.
/// Abstract so it can be faked in memory.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace torvelin {

/// A directory held open for making entries in it: what is made lands in that directory, also
/// when its name has been swapped for another directory or a link since it was opened.
class NativeDirectory {
 public:
  virtual ~NativeDirectory() = default;
  /// Creates the new file `name` holding `content`, with the permissions 0666 less the umask.
  /// False, and nothing changed, when the name exists (a symbolic link too, wherever it points).
  /// Throws FileError for any other failure.
  virtual bool Create(const std::string& name, const std::string& content) = 0;
  /// Makes the symbolic link `name` pointing at `target`. False, and nothing changed, when the
  /// name exists. Throws FileError for any other failure.
  virtual bool Link(const std::string& target, const std::string& name) = 0;
};

class NativeFiles {
 public:
  enum class Kind { kMissing, kDirectory, kOther };

  virtual ~NativeFiles() = default;
  /// What `path` names, symbolic links followed; a link that points nowhere is kMissing.
  virtual Kind KindOf(const std::string& path) = 0;
  /// The names of a directory's entries of any type, "." and ".." left out. Throws FileError.
  virtual std::vector<std::string> Names(const std::string& directory) = 0;
  /// Makes the directory `path`, whose parent must exist. Throws FileError, also when the name
  /// exists.
  virtual void MakeDirectory(const std::string& path) = 0;
  /// Opens the directory `path` (absolute). With `make`, makes it first in its parent, which
  /// must exist, fails when the name exists, and follows no link put in its place since.
  /// Throws FileError.
  virtual std::unique_ptr<NativeDirectory> OpenDirectory(const std::string& path, bool make) = 0;
  /// The length of the regular file `path` (links followed) that can be opened for reading;
  /// nothing for anything else. Never throws.
  virtual std::optional<std::uint64_t> Length(const std::string& path) = 0;
  /// `count` bytes from 1-based `position`; bytes beyond the end read as zero. Throws FileError.
  virtual std::string ReadBytes(const std::string& path, std::uint64_t position,
                                std::size_t count) = 0;
};

}  // namespace torvelin
