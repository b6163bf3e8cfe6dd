#pragma once
/// A private temporary directory for the files a started program is given (its configuration,
/// links), removed again after it has ended. Paths are host paths (UTF-8). Abstract so it can be
/// faked in memory.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace torvelin {

class ScratchFiles {
 public:
  virtual ~ScratchFiles() = default;
  /// Makes a new directory that only this user can enter and returns its absolute path, which
  /// holds only the characters A-Z, a-z, 0-9, "/", ".", "_" and "-". Throws FileError.
  virtual std::string MakePrivateDirectory() = 0;
  /// Makes the symbolic link `link` pointing at `target`. Throws FileError.
  virtual void Link(const std::string& target, const std::string& link) = 0;
  /// Creates the new file `path` (readable by this user only) holding `content`. Throws
  /// FileError, also when the file exists.
  virtual void Write(const std::string& path, const std::string& content) = 0;
  /// The names of the plain files in `directory` (no links, no directories), sorted. Throws
  /// FileError.
  virtual std::vector<std::string> List(const std::string& directory) = 0;
  /// The content of the plain file `path`, which a started program may have written: nothing
  /// when it is missing, a link, not a plain file or longer than `maxBytes`. Throws FileError for
  /// the other failures.
  virtual std::optional<std::string> Read(const std::string& path, std::size_t maxBytes) = 0;
  /// Removes `directory` and everything in it; links are removed, never followed. Never throws.
  virtual void RemoveTree(const std::string& directory) = 0;
};

}  // namespace torvelin
