/*
 * Gives a started program a private directory, puts links and new files into it, reads back the
 * plain files found there and removes the tree. TMPDIR is taken as the base only after a check of
 * its characters and one of its owner and mode. No state is kept between calls, so the caller must
 * hold on to the path it was given until removal.
 */
#include "platform/process/host_scratch_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos_files.h"
#include "platform/dos/file_descriptors.h"
#include "platform/error_reason.h"

namespace torvelin {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw FileError(path + ": " + ErrorReason(error));
}

}  // namespace

bool IsPlainPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

bool KeepsOthersOut(const std::string& directory) {
  struct stat status;
  if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return false;
  // An owner can change the mode at will, so another user's directory is refused even at 0700.
  if (status.st_uid != ::geteuid() && status.st_uid != 0) return false;
  return (status.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (status.st_mode & S_ISVTX) != 0;
}

std::string ScratchBase(const std::optional<std::string>& tmpdir) {
  if (tmpdir && IsPlainPath(*tmpdir) && KeepsOthersOut(*tmpdir)) return *tmpdir;
  return "/tmp";
}

std::string HostScratchFiles::MakePrivateDirectory() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string base =
      ScratchBase(tmpdir != nullptr ? std::optional<std::string>(tmpdir) : std::nullopt);
  // The base is never empty here, as an empty TMPDIR has already given way to "/tmp".
  if (base.back() != '/') base += '/';
  std::string pattern = base + "torvelin-start-XXXXXX";
  // Replaces the X's in place and creates the directory with mode 0700, so `pattern` then holds
  // the finished path.
  if (::mkdtemp(pattern.data()) == nullptr) Fail(pattern, errno);
  return pattern;
}

void HostScratchFiles::Link(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) Fail(link, errno);
}

void HostScratchFiles::Write(const std::string& path, const std::string& content) {
  // O_EXCL refuses a name already taken, even by a dangling link.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) Fail(path, errno);
  std::string_view rest = content;
  while (!rest.empty()) {
    ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      // Saved first, as close may overwrite errno.
      int error = errno;
      ::close(fd);
      Fail(path, error);
    }
    // A write may take only part: 4 of 10 bytes leaves 6 for the next round.
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0) Fail(path, errno);
}

std::vector<std::string> HostScratchFiles::List(const std::string& directory) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) Fail(directory, errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    struct stat status;
    // An entry gone since readdir fails here and is skipped.
    if (::fstatat(::dirfd(listing), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(listing);
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> HostScratchFiles::Read(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK keeps a pipe without a writer from blocking the open; the checks below then look at
  // the opened file, not at its name.
  file_descriptors::Fd fd(
      ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) {
    // ELOOP is what O_NOFOLLOW gives for a link.
    if (errno == ENOENT || errno == ELOOP) return std::nullopt;
    Fail(path, errno);
  }
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) Fail(path, errno);
  // Checked before the buffer is allocated, so `maxBytes` also bounds the memory.
  if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) > maxBytes) {
    return std::nullopt;
  }
  std::string content(static_cast<std::size_t>(status.st_size), '\0');
  if (int error = file_descriptors::ReadAt(fd.get(), 1, content)) Fail(path, error);
  return content;
}

void HostScratchFiles::RemoveTree(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace torvelin
