#pragma once
/// The host's own files by host path, on its POSIX file system.

#include "platform/native/native_files.h"

namespace torvelin {

class HostNativeFiles : public NativeFiles {
 public:
  Kind KindOf(const std::string& path) override;
  std::vector<std::string> Names(const std::string& directory) override;
  void MakeDirectory(const std::string& path) override;
  std::unique_ptr<NativeDirectory> OpenDirectory(const std::string& path, bool make) override;
  std::optional<std::uint64_t> Length(const std::string& path) override;
  std::string ReadBytes(const std::string& path, std::uint64_t position,
                        std::size_t count) override;
};

}  // namespace torvelin
