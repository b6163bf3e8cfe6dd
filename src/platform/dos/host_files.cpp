#include "platform/dos/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "platform/dos/file_descriptors.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

using file_descriptors::Fd;
using file_descriptors::ThrowFileError;
using file_descriptors::WriteAll;

bool HasDrivePrefix(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  char c = path[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

/// The code points of a UTF-8 name with the letters folded to lower case. A byte that is not
/// valid UTF-8 stands for itself in a range no character uses, so such names still compare.
std::u32string FoldedName(std::string_view text) {
  std::u32string folded;
  for (std::size_t i = 0; i < text.size();) {
    Utf8Char character = DecodeUtf8(text, i);
    char32_t c = character.codePoint;
    if (character.status == Utf8Char::Status::kValid) {
      i += character.length;
    } else {
      c = 0x110000 + static_cast<unsigned char>(text[i++]);
    }
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
    folded += c;
  }
  return folded;
}

bool MatchesFolded(std::u32string_view name, std::u32string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starPattern = std::u32string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == U'*') {
      starPattern = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starPattern != std::u32string_view::npos) {
      p = starPattern + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == U'*') ++p;
  return p == pattern.size();
}

std::vector<std::string> SortedEntries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

/// The spelling under which `name` exists in `directory`: the exact one when it exists, else
/// the first in sorted order that differs only in case.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& name) {
  struct stat status;
  if (::lstat(Join(directory, name).c_str(), &status) == 0) return name;
  if (name == "." || name == "..") return std::nullopt;
  for (const auto& entry : SortedEntries(directory)) {
    if (SameNameIgnoringCase(entry, name)) return entry;
  }
  return std::nullopt;
}

/// The non-empty components of a host path.
std::vector<std::string> SplitHostPath(const std::string& text) {
  std::vector<std::string> components;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = std::min(text.find('/', start), text.size());
    if (end > start) components.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

bool IsExecutableFile(const std::string& hostPath) {
  struct stat status;
  return ::stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

bool EndsWithExe(std::string_view name) {
  return name.size() > 4 && SameNameIgnoringCase(name.substr(name.size() - 4), ".exe");
}

/// Opens an existing file for reading; a directory is refused as DOS refuses it. Opened without
/// waiting and then looked at: a pipe or a device swapped in after a check (a planted one in a
/// shared game directory) is refused, never read or waited for.
int OpenForReading(const HostFiles& files, const std::string& dosPath) {
  std::string host = files.HostPath(dosPath);
  if (host.empty()) ThrowFileError(Utf8FromCp437(dosPath), ENOENT);
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) ThrowFileError(host, errno);
  struct stat status;
  int error = ::fstat(fd, &status) != 0  ? errno
              : S_ISDIR(status.st_mode)  ? EISDIR
              : !S_ISREG(status.st_mode) ? EINVAL
                                         : 0;
  if (error != 0) {
    ::close(fd);
    ThrowFileError(host, error);
  }
  return fd;
}

/// Reads `fd` to its end into `content`; gives EFBIG as soon as more than `maxBytes` came, the
/// errno of a failed read, or 0.
int ReadToEnd(int fd, std::string& content, std::size_t maxBytes) {
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return 0;
    content.append(buffer, static_cast<std::size_t>(got));
    if (content.size() > maxBytes) return EFBIG;
  }
}

bool WriteAllAt(int fd, std::string_view content, std::uint64_t offset) {
  while (!content.empty()) {
    ssize_t written = ::pwrite(fd, content.data(), content.size(), static_cast<off_t>(offset));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
    offset += static_cast<std::uint64_t>(written);
  }
  return true;
}

/// Copies `length` bytes of `from` to `to` (both at their start) in pieces. The kernel copies
/// without passing the bytes through here where it can; the pieces written are handed to the
/// disk as they come, so the final flush has little left to wait for.
bool CopyFile(int from, int to, std::uint64_t length) {
  constexpr std::size_t kPiece = 8 << 20;
  std::uint64_t done = 0;
  bool inKernel = true;
  std::vector<char> buffer;
  while (done < length) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, length - done));
    ssize_t copied = -1;
    if (inKernel) {
      loff_t in = static_cast<loff_t>(done), out = static_cast<loff_t>(done);
      copied = ::copy_file_range(from, &in, to, &out, want, 0);
      if (copied < 0 && errno == EINTR) continue;
      if (copied < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL ||
                         errno == EOPNOTSUPP || errno == EBADF)) {
        inKernel = false;  // not between these files: through a buffer
        continue;
      }
    } else {
      buffer.resize(1 << 20);
      ssize_t got =
          ::pread(from, buffer.data(), std::min(want, buffer.size()), static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got > 0 && !WriteAllAt(to, std::string_view(buffer.data(), got), done)) return false;
      copied = got;
    }
    if (copied < 0) return false;
    if (copied == 0) {  // the file became shorter meanwhile
      errno = EIO;
      return false;
    }
    ::sync_file_range(to, static_cast<off_t>(done), copied, SYNC_FILE_RANGE_WRITE);
    done += static_cast<std::uint64_t>(copied);
  }
  return true;
}

mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

/// The FAT attributes that a replacement carries over (hidden, system, archive), where the file
/// system keeps them.
std::optional<std::uint32_t> FatAttributes(const std::string& hostPath) {
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::uint32_t attributes = 0;
  bool known = ::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0;
  ::close(fd);
  if (!known) return std::nullopt;
  return attributes;
}

/// Whether a symbolic link found in `directory` may be followed for writing: only where others
/// cannot have planted it. In a directory that others may write (group or world, sticky or
/// not), the link must belong to the writer or to root; the directory's owner is trusted no
/// more than any other member, for it may be the one who plants links there.
bool MayFollowLink(const std::string& directory, const struct stat& link) {
  struct stat status;
  if (::stat(directory.c_str(), &status) != 0) return false;
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
  return link.st_uid == ::geteuid() || link.st_uid == 0;
}

/// The absolute host path that `host` names with every symbolic link on the way resolved, each
/// one only where MayFollowLink allows. A missing last component is kept, so a new file can be
/// made there. Gives the errno of the failure, or 0.
int ResolveLinksForWriting(const std::string& host, std::string& resolved) {
  std::string current;  // absolute, without links; "" is the root directory
  if (host.front() != '/') {
    char* working = ::getcwd(nullptr, 0);
    if (working == nullptr) return errno;
    current = working;
    std::free(working);
    if (current == "/") current.clear();
  }
  std::vector<std::string> rest = SplitHostPath(host);
  std::reverse(rest.begin(), rest.end());  // the next component last
  int links = 0;
  while (!rest.empty()) {
    std::string name = std::move(rest.back());
    rest.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      current.resize(current.find_last_of('/') == std::string::npos ? 0
                                                                    : current.find_last_of('/'));
      continue;
    }
    std::string next = current + "/" + name;
    struct stat status;
    if (::lstat(next.c_str(), &status) != 0) {
      if (errno == ENOENT && rest.empty()) {
        current = next;  // a new file
        break;
      }
      return errno;
    }
    if (!S_ISLNK(status.st_mode)) {
      current = next;
      continue;
    }
    if (++links > 40) return ELOOP;  // the kernel's limit
    if (!MayFollowLink(current.empty() ? "/" : current, status)) return EACCES;
    std::string content(PATH_MAX, '\0');
    ssize_t length = ::readlink(next.c_str(), content.data(), content.size());
    if (length < 0) return errno;
    if (length == 0 || static_cast<std::size_t>(length) == content.size()) return ENOENT;
    content.resize(static_cast<std::size_t>(length));
    if (content.front() == '/') current.clear();
    std::vector<std::string> linked = SplitHostPath(content);
    rest.insert(rest.end(), linked.rbegin(), linked.rend());
  }
  resolved = current.empty() ? "/" : current;
  return 0;
}

}  // namespace

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return FoldedName(a) == FoldedName(b);
}

bool MatchesDosWildcard(std::string_view name, std::string_view pattern) {
  std::u32string folded = FoldedName(name);
  std::u32string foldedPattern = FoldedName(pattern);
  if (MatchesFolded(folded, foldedPattern)) return true;
  // DOS lets "NAME.*" match "NAME": the extension of a name without one is empty.
  std::u32string_view withoutExtension = foldedPattern;
  if (!withoutExtension.ends_with(U".*") || folded.find(U'.') != std::u32string::npos) {
    return false;
  }
  withoutExtension.remove_suffix(2);
  return MatchesFolded(folded, withoutExtension);
}

HostFiles::HostFiles(const std::string& root) {
  char* real = ::realpath(root.c_str(), nullptr);
  root_ = real != nullptr ? std::string(real) : root;
  std::free(real);
}

/// The host path of `names` below the host directory `start`, each name found as it exists
/// there; from the first missing name on, the spelling given.
std::string HostFiles::Resolved(const std::string& start,
                                const std::vector<std::string>& names) const {
  std::string host = start;
  // The common case: the path exists as spelled. Each name then is its own exact spelling,
  // which the lookup below would find one by one, a system call each.
  for (const std::string& name : names) host = Join(host, name);
  struct stat status;
  if (!names.empty() && ::lstat(host.c_str(), &status) == 0) return host;
  host = start;
  bool existing = true;  // whether every name so far was found
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string name = names[i];
    if (existing) {
      std::optional<std::string> found = FindEntry(host, name);
      if (!found && i + 1 == names.size() && EndsWithExe(name)) {
        // Executables carry no extension here.
        std::optional<std::string> stem = FindEntry(host, name.substr(0, name.size() - 4));
        if (stem && IsExecutableFile(Join(host, *stem))) found = stem;
      }
      if (found) {
        name = *found;
      } else {
        existing = false;
      }
    }
    host = Join(host, name);
  }
  return host;
}

std::string HostFiles::HostPath(const std::string& dosPath) const {
  // A zero byte would end the path early in every system call, naming some other file.
  if (dosPath.empty() || HasDrivePrefix(dosPath) || dosPath.find('\0') != std::string::npos) {
    return "";
  }
  std::string text = Utf8FromCp437(dosPath);
  std::replace(text.begin(), text.end(), '\\', '/');
  const bool absolute = text.front() == '/';
  std::vector<std::string> components = SplitHostPath(text);

  std::string host;
  if (root_) {
    // "." and ".." are taken by their text, so that no path leaves the root.
    std::vector<std::string> names =
        absolute ? std::vector<std::string>{} : SplitHostPath(current_);
    for (auto& name : components) {
      if (name == "..") {
        if (!names.empty()) names.pop_back();
      } else if (name != ".") {
        names.push_back(std::move(name));
      }
    }
    host = Resolved(*root_, names);
  } else {
    if (components.empty()) return absolute ? "/" : ".";
    host = Resolved(absolute ? "/" : "", components);
  }
  if (text.back() == '/' && host.back() != '/') host += '/';
  return host;
}

std::optional<std::string> HostFiles::AbsoluteDirectory(const std::string& directory) const {
  if (directory.empty() || HasDrivePrefix(directory) || directory.front() == '/' ||
      directory.front() == '\\') {
    return directory;
  }
  std::string base;  // UTF-8
  std::string_view rest = directory;
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/' && rest.front() == '~' &&
      (rest.size() == 1 || rest[1] == '/' || rest[1] == '\\')) {
    base = home;
    rest.remove_prefix(1);
  } else if (root_) {
    base = "/" + current_;
  } else {
    char* working = ::getcwd(nullptr, 0);
    if (working == nullptr) return std::nullopt;
    base = working;
    std::free(working);
  }
  // The directory must be named again by its CP437 text, or the stored text names another.
  std::string text = Cp437(base);
  if (Utf8FromCp437(text) != base) return std::nullopt;
  text += '/';
  text += rest;
  std::replace(text.begin(), text.end(), '\\', '/');
  std::vector<std::string> names;
  for (std::string& name : SplitHostPath(text)) {
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (name != ".") {
      names.push_back(std::move(name));
    }
  }
  std::string absolute;
  for (const std::string& name : names) absolute += "/" + name;
  return absolute.empty() ? "/" : absolute;
}

std::optional<std::string> HostFiles::ChangeDirectory(const std::string& dosPath) {
  std::string host = HostPath(dosPath);
  if (host.empty()) return std::nullopt;
  if (!root_) {
    if (::chdir(host.c_str()) != 0) return std::nullopt;
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr) return std::nullopt;
    std::string entered = current;
    std::free(current);
    return entered;
  }
  // The checks that chdir would make.
  struct stat status;
  if (::stat(host.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
      ::access(host.c_str(), X_OK) != 0) {
    return std::nullopt;
  }
  char* real = ::realpath(host.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string entered = real;
  std::free(real);
  std::vector<std::string> names = SplitHostPath(host.substr(root_->size()));
  current_.clear();
  for (const auto& name : names) current_ = Join(current_, name);
  return entered;
}

std::vector<std::string> HostFiles::HostPaths(const std::string& dosPattern) const {
  std::string full = HostPath(dosPattern);
  if (full.empty()) return {};
  std::size_t split = dosPattern.find_last_of("\\/");
  std::string pattern =
      Utf8FromCp437(split == std::string::npos ? dosPattern : dosPattern.substr(split + 1));
  if (pattern.find_first_of("?*") == std::string::npos) return {full};

  // Without a separator the names are those of the current directory: the process's own
  // (listed as "."), or the one below the root.
  std::string directory = split != std::string::npos ? HostPath(dosPattern.substr(0, split + 1))
                          : root_                    ? HostPath(".")
                                                     : "";
  std::vector<std::string> paths;
  for (const auto& entry : SortedEntries(directory)) {
    if (MatchesDosWildcard(entry, pattern)) paths.push_back(Join(directory, entry));
  }
  return paths;
}

bool HostFiles::CanOpenForReading(const std::string& path) {
  try {
    std::string host = HostPath(path);
    if (host.empty()) return false;
    // Look before opening: opening a device or a pipe can have effects of its own.
    struct stat status;
    if (::stat(host.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  } catch (...) {
    return false;
  }
}

void HostFiles::Fail(const std::string& dosPath, int error) const {
  // The message names the file on this host ("torvelin" for "TORVELIN.EXE", the spelling found
  // on disk); a path that names nothing here is shown as given.
  std::string host = HostPath(dosPath);
  ThrowFileError(host.empty() ? Utf8FromCp437(dosPath) : host, error);
}

std::string HostFiles::ReadAll(const std::string& path) {
  Fd fd(OpenForReading(*this, path));
  std::string content;
  if (int error = ReadToEnd(fd.get(), content, SIZE_MAX); error != 0) Fail(path, error);
  return content;
}

std::string HostFiles::ReadBytes(const std::string& path, std::uint64_t position,
                                 std::size_t count) {
  if (position == 0) Fail(path, EINVAL);
  Fd fd(OpenForReading(*this, path));
  std::string bytes(count, '\0');
  if (int error = file_descriptors::ReadAt(fd.get(), position, bytes); error != 0) {
    Fail(path, error);
  }
  return bytes;
}

std::vector<std::string> HostFiles::ReadLines(const std::string& path) {
  return SplitDosLines(ReadAll(path));
}

std::uint64_t HostFiles::Length(const std::string& path) {
  Fd fd(OpenForReading(*this, path));
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) Fail(path, errno);
  return static_cast<std::uint64_t>(status.st_size);
}

std::string HostFiles::ReadUntrusted(const std::string& path, std::size_t maxBytes) {
  std::string host = HostPath(path);
  if (host.empty()) Fail(path, ENOENT);
  std::string resolved;
  if (int error = ResolveLinksForWriting(host, resolved); error != 0) ThrowFileError(host, error);
  // The last component is no link now; one swapped in since is not followed either.
  Fd fd(::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) ThrowFileError(host, errno);
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) ThrowFileError(host, errno);
  if (!S_ISREG(status.st_mode)) {
    throw UntrustedFileRefused(host, UntrustedFileRefused::Why::kNotARegularFile);
  }
  std::string content;
  // The bound holds however large the file claims or grows to be.
  if (int error = ReadToEnd(fd.get(), content, maxBytes); error == EFBIG) {
    throw UntrustedFileRefused(host, UntrustedFileRefused::Why::kTooLarge);
  } else if (error != 0) {
    ThrowFileError(host, error);
  }
  return content;
}

bool HostFiles::OthersMayWrite(const std::string& directory) {
  const std::string host = HostPath(directory);
  struct stat status;
  return !host.empty() && ::stat(host.c_str(), &status) == 0 &&
         (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

void HostFiles::ReplaceWith(const std::string& path, ReadOnlyFile readOnly,
                            const std::function<bool(int fd)>& fill,
                            std::optional<mode_t> newMode) const {
  std::string host = HostPath(path);
  if (host.empty()) Fail(path, ENOENT);
  if (host.back() == '/') Fail(path, EISDIR);  // names a directory, not a file
  // Keep a symbolic link: the content goes to the file it names, where following it is safe.
  std::string target;
  int error = ResolveLinksForWriting(host, target);
  if (error != 0 && error != ENOENT) Fail(path, error);
  struct stat existing;
  bool exists = error == 0 && ::lstat(target.c_str(), &existing) == 0;
  if (error == 0 && !exists && errno != ENOENT) Fail(path, errno);
  if (!exists) {
    // A new file; a link that names no file is itself replaced by it.
    std::size_t slash = host.find_last_of('/');
    std::string parent;
    error = ResolveLinksForWriting(slash == std::string::npos ? "." : host.substr(0, slash + 1),
                                   parent);
    if (error != 0) Fail(path, error);
    target = Join(parent, host.substr(slash == std::string::npos ? 0 : slash + 1));
  }
  if (exists) {
    if (S_ISDIR(existing.st_mode)) Fail(path, EISDIR);
    if (!S_ISREG(existing.st_mode)) Fail(path, EINVAL);
    // Read-only on DOS, and for a user who may not write it (root may write anything).
    if (readOnly == ReadOnlyFile::kRefused &&
        ((existing.st_mode & S_IWUSR) == 0 || ::access(target.c_str(), W_OK) != 0)) {
      Fail(path, EACCES);
    }
  }

  std::size_t slash = target.find_last_of('/');
  std::string directory = target.substr(0, slash + 1);
  std::string name = target.substr(slash + 1);
  // A temporary name that stays within the length limit of a file name.
  std::string temporary = directory + "." + name.substr(0, 200) + ".new-XXXXXX";

  Fd fd(::mkostemp(temporary.data(), O_CLOEXEC));
  if (fd.get() < 0) Fail(path, errno);
  auto failWith = [&](int error) {
    ::unlink(temporary.c_str());
    Fail(path, error);
  };

  if (!fill(fd.get())) failWith(errno);
  mode_t mode = newMode.value_or(NewFileMode());
  if (exists) {
    // The owner first: changing it clears set-user-ID bits that the mode then restores. Only
    // root may give the file away; anyone else keeps at least the old group where they are a
    // member of it, so that the others sharing a game directory can still write the file.
    if (::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
      // Where even that is refused the file keeps the writer's group: not a failed write.
      [[maybe_unused]] const int groupKept =
          ::fchown(fd.get(), static_cast<uid_t>(-1), existing.st_gid);
    }
    mode = existing.st_mode & 07777;
    // As after removing the old file and writing a new one, the new file is not read-only.
    if (readOnly == ReadOnlyFile::kReplaced) mode |= S_IWUSR;
    if (std::optional<std::uint32_t> attributes = FatAttributes(target)) {
      std::uint32_t kept = *attributes & (ATTR_HIDDEN | ATTR_SYS | ATTR_ARCH);
      ::ioctl(fd.get(), FAT_IOCTL_SET_ATTRIBUTES, &kept);
    }
  }
  if (::fchmod(fd.get(), mode) != 0) {
    // FAT derives the permissions from its mount options and may refuse a change; what counts
    // is that the new file ends up with the mode wanted.
    int error = errno;
    struct stat written;
    if (::fstat(fd.get(), &written) != 0 || (written.st_mode & 07777) != mode) failWith(error);
  }
  if (::fsync(fd.get()) != 0) failWith(errno);
  if (fd.Close() != 0) failWith(errno);
  // A rename also replaces the file of a running program, which cannot be opened for writing.
  if (::rename(temporary.c_str(), target.c_str()) != 0) failWith(errno);

  int directoryFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd >= 0) {
    ::fsync(directoryFd);  // makes the rename durable; the content is in place already
    ::close(directoryFd);
  }
}

void HostFiles::Replace(const std::string& path, const std::string& content,
                        ReadOnlyFile readOnly) {
  ReplaceWith(path, readOnly, [&content](int fd) { return WriteAll(fd, content); });
}

void HostFiles::ReplacePart(const std::string& path, std::uint64_t position,
                            const std::string& bytes, ReadOnlyFile readOnly) {
  ReplaceFromCopy(path, path, position, bytes, readOnly, false);
}

void HostFiles::CopyWithPart(const std::string& source, const std::string& path,
                             std::uint64_t position, const std::string& bytes) {
  const std::string host = HostPath(path);
  if (host.empty()) Fail(path, ENOENT);
  // The directories above, made one by one from the top for the user alone.
  for (std::size_t slash = host.find('/', 1); slash != std::string::npos;
       slash = host.find('/', slash + 1)) {
    if (::mkdir(host.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) Fail(path, errno);
  }
  ReplaceFromCopy(source, path, position, bytes, ReadOnlyFile::kReplaced, true);
}

void HostFiles::ReplaceFromCopy(const std::string& source, const std::string& path,
                                std::uint64_t position, const std::string& bytes,
                                ReadOnlyFile readOnly, bool sourceMode) {
  Fd from(OpenForReading(*this, source));
  struct stat status;
  if (::fstat(from.get(), &status) != 0) Fail(source, errno);
  const auto length = static_cast<std::uint64_t>(status.st_size);
  if (position == 0 || position - 1 > length || bytes.size() > length - (position - 1)) {
    Fail(path, EINVAL);
  }
  std::optional<mode_t> mode;
  // A new copy keeps the source's permissions, its execute bits too, less the umask's others.
  if (sourceMode) mode = (status.st_mode & 0777) & (NewFileMode() | 0111);
  ReplaceWith(
      path, readOnly,
      [&](int to) {
        return CopyFile(from.get(), to, length) && WriteAllAt(to, bytes, position - 1);
      },
      mode);
}

}  // namespace torvelin
