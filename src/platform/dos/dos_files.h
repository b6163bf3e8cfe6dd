#pragma once
/// The DOS file services. Paths are DOS path texts in CP437 ("C:\SPIELE\DOOM2\SET", "/home/x/"),
/// resolved by the host: both separators, names found without regard to case, drive prefixes name
/// nothing, and "NAME.EXE" also finds an executable "name". Abstract so it can be faked in memory.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvelin {

/// A failed file operation: the run-time error that the error trap catches. Its text is
/// "file: reason"; where the host knows them, File() names the file (UTF-8, as the host names it)
/// and Reason() gives the system's reason.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  FileError(const std::string& file, const std::string& reason)
      : std::runtime_error(file + ": " + reason), file_(file), reason_(reason) {}
  /// Empty when the error names no file of its own.
  const std::string& File() const { return file_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

/// A file read with ReadUntrusted that is not a plain file of a size to read.
class UntrustedFileRefused : public FileError {
 public:
  enum class Why { kNotARegularFile, kTooLarge };
  UntrustedFileRefused(const std::string& what, Why why) : FileError(what), why_(why) {}
  Why why() const { return why_; }

 private:
  Why why_;
};

/// What Replace does with an existing file that is read-only.
enum class ReadOnlyFile {
  kRefused,   // Replace fails and the file stays: the user protected it
  kReplaced,  // replaced all the same, as removing it first would do; the new file is writable
};

class DosFiles {
 public:
  virtual ~DosFiles() = default;
  /// Whether the file can be opened for reading; never throws, changes nothing. A directory or
  /// a path with a drive prefix gives false.
  virtual bool CanOpenForReading(const std::string& path) = 0;
  /// The whole content. Throws FileError.
  virtual std::string ReadAll(const std::string& path) = 0;
  /// `count` bytes from 1-based `position`; bytes beyond the end read as zero. Throws FileError.
  virtual std::string ReadBytes(const std::string& path, std::uint64_t position,
                                std::size_t count) = 0;
  /// The text lines: CR, LF or CR LF ends a line, a last line without an end counts, character
  /// 26 ends the file. Throws FileError.
  virtual std::vector<std::string> ReadLines(const std::string& path) = 0;
  /// The length in bytes. Throws FileError.
  virtual std::uint64_t Length(const std::string& path) = 0;
  /// Replaces the file's content whole: written to a new file beside it and renamed into place,
  /// keeping an existing file's name and permissions, so a failure leaves the old content whole.
  /// A missing file is created under the name given. Throws FileError.
  virtual void Replace(const std::string& path, const std::string& content,
                       ReadOnlyFile readOnly) = 0;
  /// Replaces the file as Replace does with a copy of it in which `bytes` stand from 1-based
  /// `position` on; they must lie within the file. The copy is made in pieces, so the memory
  /// does not grow with the file. Throws FileError.
  virtual void ReplacePart(const std::string& path, std::uint64_t position,
                           const std::string& bytes, ReadOnlyFile readOnly) = 0;
  /// Makes the file `path` (or replaces it, as Replace does) as a copy of `source` with its
  /// permissions, in which `bytes` stand from 1-based `position` on. The directories above
  /// `path` are made where missing, for the user alone. Throws FileError.
  virtual void CopyWithPart(const std::string& source, const std::string& path,
                            std::uint64_t position, const std::string& bytes) = 0;
  /// The whole content of a file that others may have placed (a shared game directory): a link
  /// is followed only where the link rule of Replace allows it, the file is opened without
  /// waiting (a pipe or a device never blocks) and must be a regular file of at most
  /// `maxBytes`, else UntrustedFileRefused. Throws FileError for the other failures.
  virtual std::string ReadUntrusted(const std::string& path, std::size_t maxBytes) {
    std::string content = ReadAll(path);
    if (content.size() > maxBytes) {
      throw UntrustedFileRefused(path, UntrustedFileRefused::Why::kTooLarge);
    }
    return content;
  }
  /// Whether users other than the owner may write `directory` (group or world write
  /// permission), so that others may have placed what it holds. Never throws.
  virtual bool OthersMayWrite(const std::string& directory) {
    static_cast<void>(directory);
    return false;
  }
  /// The path under which the host keeps the file that `path` names (UTF-8, relative when
  /// `path` is), for handing to another program. A store without host paths gives `path`.
  virtual std::string HostPath(const std::string& path) const { return path; }
  /// The absolute directory text (CP437) that a typed directory names now, without a final
  /// separator: a relative one is joined to the current directory, "~" and "~/..." to HOME, and
  /// its "." and ".." components are then taken out by their text, as a shell's cd does. An
  /// absolute one, one with a drive prefix and the empty text stay as they are. Nothing when
  /// that directory has no CP437 name (characters the code page lacks) or the current directory
  /// is gone. A store without a current directory gives `directory`.
  virtual std::optional<std::string> AbsoluteDirectory(const std::string& directory) const {
    return directory;
  }
};

/// Text lines and the end each had in the file: "\r\n", "\r", "\n", or empty for a last line
/// without one.
struct LinesWithEnds {
  std::vector<std::string> lines;
  std::vector<std::string> ends;
};

/// Splits file content into text lines by the rules of DosFiles::ReadLines. Files written on
/// Linux end their lines with LF alone, so it ends a line as CR LF and CR do.
LinesWithEnds SplitLinesWithEnds(const std::string& content);
std::vector<std::string> SplitDosLines(const std::string& content);

/// Joins lines into file content, each line (the last one too) ended by CR LF: the rule for the
/// files the program writes.
std::string JoinDosLines(const std::vector<std::string>& lines);

/// Joins lines into file content for a file written back: each line gets the end it had in
/// `ends`; a line without one (the last line of the file, or a line added) gets the end of the
/// file's first line, CR LF when that is unknown too.
std::string JoinLinesWithEnds(const std::vector<std::string>& lines,
                              const std::vector<std::string>& ends);

}  // namespace torvelin
