#pragma once
/// DOS file services on the host's POSIX file system.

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
  void Replace(const std::string& path, const std::string& content) override;

  /// The host path (UTF-8) that a DOS path text names: separators, case-insensitive lookup of
  /// each existing component, the ".EXE" rule. Empty when the path cannot name anything here
  /// (a drive prefix, for instance). A missing last component keeps the spelling given.
  std::string HostPath(const std::string& dosPath) const;
};

}  // namespace torvelin
