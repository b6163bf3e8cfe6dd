#include "platform/process/host_scratch_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/dos/dos_files.h"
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
  if (base.back() != '/') base += '/';
  std::string pattern = base + "torvelin-start-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) Fail(pattern, errno);
  return pattern;
}

void HostScratchFiles::Link(const std::string& target, const std::string& link) {
  if (::symlink(target.c_str(), link.c_str()) != 0) Fail(link, errno);
}

void HostScratchFiles::Write(const std::string& path, const std::string& content) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) Fail(path, errno);
  std::string_view rest = content;
  while (!rest.empty()) {
    ssize_t written = ::write(fd, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      Fail(path, error);
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  if (::close(fd) != 0) Fail(path, errno);
}

void HostScratchFiles::RemoveTree(const std::string& directory) {
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

}  // namespace torvelin
