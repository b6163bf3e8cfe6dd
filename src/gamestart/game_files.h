#pragma once
/// What the game directory's files are, told from their bytes: a DOS program, a real IWAD.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/engines.h"
#include "platform/dos/dos_files.h"

namespace torvelin::gamestart {

using game::IsDosProgram;

/// Where a WAD's lump directory lies.
struct WadDirectory {
  std::uint32_t lumpCount;
  std::uint32_t offset;
};

inline constexpr std::size_t kWadHeaderBytes = 12;
/// The most lumps an IWAD may claim before its directory is read: DOOM II's has 2919, Freedoom's
/// 3649; 65536 entries are 1 MiB, so a planted header that claims millions costs no memory.
inline constexpr std::uint32_t kMostIwadLumps = 65536;
inline constexpr std::size_t kLumpEntryBytes = 16;

/// The lump directory of an IWAD from its first 12 bytes and the file's length: the magic
/// "IWAD", at least one lump, and a directory that lies wholly within the file behind the
/// header. Nothing for anything else (a PWAD, a placeholder that only starts with "IWAD", one
/// that claims more than kMostIwadLumps).
std::optional<WadDirectory> IwadDirectory(std::string_view header, std::uint64_t fileLength);

/// Whether every lump of a directory (its 16-byte entries: offset, size, name) lies within a
/// file of `fileLength` bytes.
bool LumpsWithin(std::string_view directory, std::uint64_t fileLength);

/// Reads `count` bytes of one file from 1-based `position`; bytes beyond its end read as zero.
using ByteReader = std::function<std::string(std::uint64_t position, std::size_t count)>;

enum class IwadVerdict {
  kReal,
  kNotAnIwad,
  kTooManyLumps,  // "IWAD" with more than kMostIwadLumps: refused before its directory is read
};

/// What a file of `fileLength` bytes, read through `read`, is: a real IWAD when its header names
/// a lump directory within the file and every lump lies within it too.
IwadVerdict CheckIwad(std::uint64_t fileLength, const ByteReader& read);
bool IsRealIwad(std::uint64_t fileLength, const ByteReader& read);

/// The same for `path` of `files`; a file that cannot be opened is no IWAD.
IwadVerdict CheckIwad(DosFiles& files, const std::string& path);
bool IsRealIwad(DosFiles& files, const std::string& path);

}  // namespace torvelin::gamestart
