#include "platform/native/host_native_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/dos/dos_files.h"
#include "platform/dos/file_descriptors.h"

namespace torvelin {
namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  file_descriptors::ThrowFileError(path, error);
}

using file_descriptors::Fd;
using file_descriptors::WriteAll;

/// Entries made by name relative to the directory's descriptor (openat, symlinkat), never by a
/// path that could be steered elsewhere.
class HostNativeDirectory : public NativeDirectory {
 public:
  HostNativeDirectory(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  bool Create(const std::string& name, const std::string& content) override {
    // O_EXCL fails on any existing name, a symbolic link included, so nothing there is followed.
    Fd fd(::openat(fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                   0666));
    if (fd.get() < 0) {
      if (errno == EEXIST) return false;
      Fail(Entry(name), errno);
    }
    if (!WriteAll(fd.get(), content)) Fail(Entry(name), errno);
    return true;
  }
  bool Link(const std::string& target, const std::string& name) override {
    if (::symlinkat(target.c_str(), fd_.get(), name.c_str()) == 0) return true;
    if (errno == EEXIST) return false;
    Fail(Entry(name), errno);
  }

 private:
  std::string Entry(const std::string& name) const {
    return (path_ == "/" ? "" : path_) + "/" + name;
  }
  Fd fd_;
  std::string path_;
};

}  // namespace

std::unique_ptr<NativeDirectory> HostNativeFiles::OpenDirectory(const std::string& path,
                                                                bool make) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) Fail(path, EINVAL);
  const std::string name = path.substr(slash + 1);
  const std::string parentPath = slash == 0 ? "/" : path.substr(0, slash);
  if (name.empty()) {  // the root directory
    Fd root(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (root.get() < 0 || make) Fail(path, make ? EEXIST : errno);
    return std::make_unique<HostNativeDirectory>(::fcntl(root.get(), F_DUPFD_CLOEXEC, 0), path);
  }
  Fd parent(::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent.get() < 0) Fail(parentPath, errno);
  if (make && ::mkdirat(parent.get(), name.c_str(), 0777) != 0) Fail(path, errno);
  // The directory just made is opened by its name in the parent held, and a link swapped in for
  // it is not followed; an existing one may be the user's own link to a directory.
  const int fd = ::openat(parent.get(), name.c_str(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (make ? O_NOFOLLOW : 0));
  if (fd < 0) Fail(path, errno);
  // Another directory put in its place between the making and the opening is another user's:
  // nothing is made in it.
  struct stat status;
  if (make && (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid())) {
    ::close(fd);
    Fail(path, EACCES);
  }
  return std::make_unique<HostNativeDirectory>(fd, path);
}

NativeFiles::Kind HostNativeFiles::KindOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return errno == ENOENT ? Kind::kMissing : Kind::kOther;
  return S_ISDIR(status.st_mode) ? Kind::kDirectory : Kind::kOther;
}

std::vector<std::string> HostNativeFiles::Names(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) Fail(directory, errno);
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

void HostNativeFiles::MakeDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) != 0) Fail(path, errno);
}

std::optional<std::uint64_t> HostNativeFiles::Length(const std::string& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status;
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_size);
}

std::string HostNativeFiles::ReadBytes(const std::string& path, std::uint64_t position,
                                       std::size_t count) {
  if (position == 0) Fail(path, EINVAL);
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) Fail(path, errno);
  std::string bytes(count, '\0');
  if (int error = file_descriptors::ReadAt(fd.get(), position, bytes); error != 0) {
    Fail(path, error);
  }
  return bytes;
}

}  // namespace torvelin
