/*
 * Carries out one parsed command line with direct system calls: the file services turn its path
 * into host paths, which are then changed or removed one by one, or entered as the current
 * directory. Run reports no failure, so a caller sees only what changed on disk and, after a cd,
 * the recorded directory.
 */
#include "platform/dos/host_commands.h"

#include <fcntl.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "platform/dos/dos_command_line.h"

namespace torvelin {
namespace {

// An empty change leaves the bit as it is. With attributes 0x21 and bit 0x02, true gives 0x23 and
// false gives 0x21.
void ApplyFatBit(std::uint32_t& attributes, std::uint32_t bit, std::optional<bool> change) {
  if (change) attributes = *change ? (attributes | bit) : (attributes & ~bit);
}

void ChangeAttributes(const std::string& hostPath, const AttributeChanges& changes) {
  struct stat status;
  if (::stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (changes.readOnly) {
    // The mask drops the file type that st_mode also holds; 0664 made read-only becomes 0464.
    mode_t mode = status.st_mode & 07777;
    mode_t wanted = *changes.readOnly ? (mode & ~S_IWUSR) : (mode | S_IWUSR);
    if (wanted != mode) ::chmod(hostPath.c_str(), wanted);
  }
  if (!changes.hidden && !changes.system && !changes.archive) return;
  // Only FAT keeps these; elsewhere the request fails and the command has no effect.
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  std::uint32_t attributes = 0;
  if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) == 0) {
    // The second ioctl writes the whole set, so the change starts from the bits just read and
    // keeps those not named.
    std::uint32_t wanted = attributes;
    ApplyFatBit(wanted, ATTR_HIDDEN, changes.hidden);
    ApplyFatBit(wanted, ATTR_SYS, changes.system);
    ApplyFatBit(wanted, ATTR_ARCH, changes.archive);
    if (wanted != attributes) ::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &wanted);
  }
  ::close(fd);
}

}  // namespace

void HostCommandInterpreter::Run(const std::string& commandLine) {
  try {
    DosCommandLine parsed = ParseDosCommandLine(commandLine);
    switch (parsed.command) {
      case DosCommandLine::Command::kAttrib:
        for (const auto& path : files_.HostPaths(parsed.path)) {
          ChangeAttributes(path, parsed.changes);
        }
        break;
      case DosCommandLine::Command::kDeltree:
        for (const auto& path : files_.HostPaths(parsed.path)) {
          // lstat does not follow a final symbolic link, so the link itself is removed and its
          // target stays.
          struct stat status;
          // Removing a file needs no write permission on the file itself, so read-only files
          // go too.
          if (::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
            ::unlink(path.c_str());
          }
        }
        break;
      case DosCommandLine::Command::kChangeDirectory:
        // An empty result keeps the directory recorded by an earlier cd.
        if (std::optional<std::string> entered = files_.ChangeDirectory(parsed.path)) {
          recordedDirectory_ = std::move(entered);
        }
        break;
      case DosCommandLine::Command::kNothing:
        break;
    }
  } catch (...) {
    // As on DOS, the outcome of a command is never looked at.
  }
}

}  // namespace torvelin
