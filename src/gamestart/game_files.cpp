/*
 * Decides from a file's bytes whether it is a complete IWAD. The header is parsed first and bounds
 * the directory's size and position; only then is the directory read and each entry held against
 * the file's length. The DosFiles overloads merely supply a length and a reader, so both ways in
 * share one check.
 */
#include "gamestart/game_files.h"

namespace torvelin::gamestart {
namespace {

// The caller guarantees four bytes from `at`. Going through unsigned char keeps a byte of 0x80 or
// more from spreading its sign into the higher bits.
std::uint32_t LittleEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

}  // namespace

std::optional<WadDirectory> IwadDirectory(std::string_view header, std::uint64_t fileLength) {
  if (header.size() < kWadHeaderBytes || header.substr(0, 4) != "IWAD") return std::nullopt;
  WadDirectory directory{LittleEndian32(header, 4), LittleEndian32(header, 8)};
  // The fields are signed in the game; values of 2^31 and above are negative there.
  if (directory.lumpCount == 0 || directory.lumpCount > kMostIwadLumps ||
      directory.offset < kWadHeaderBytes || directory.offset > 0x7FFFFFFF) {
    return std::nullopt;
  }
  // One lump at offset 16 ends at 32: a 32-byte file passes, a 31-byte one does not.
  std::uint64_t end = std::uint64_t{directory.offset} + std::uint64_t{directory.lumpCount} * 16;
  if (end > fileLength) return std::nullopt;
  return directory;
}

bool LumpsWithin(std::string_view directory, std::uint64_t fileLength) {
  if (directory.size() % kLumpEntryBytes != 0) return false;
  for (std::size_t at = 0; at < directory.size(); at += kLumpEntryBytes) {
    std::uint64_t offset = LittleEndian32(directory, at);
    std::uint64_t size = LittleEndian32(directory, at + 4);
    // Both values are widened to 64 bits, so their sum cannot wrap round to a small one.
    if (offset + size > fileLength) return false;
  }
  return true;
}

IwadVerdict CheckIwad(std::uint64_t fileLength, const ByteReader& read) {
  const std::string header = read(1, kWadHeaderBytes);
  auto directory = IwadDirectory(header, fileLength);
  if (!directory) {
    return header.substr(0, 4) == "IWAD" && LittleEndian32(header, 4) > kMostIwadLumps
               ? IwadVerdict::kTooManyLumps
               : IwadVerdict::kNotAnIwad;
  }
  // The directory's offset counts from 0, the reader's positions from 1: offset 12 is read from
  // position 13.
  return LumpsWithin(read(std::uint64_t{directory->offset} + 1,
                          std::size_t{directory->lumpCount} * kLumpEntryBytes),
                     fileLength)
             ? IwadVerdict::kReal
             : IwadVerdict::kNotAnIwad;
}

bool IsRealIwad(std::uint64_t fileLength, const ByteReader& read) {
  return CheckIwad(fileLength, read) == IwadVerdict::kReal;
}

IwadVerdict CheckIwad(DosFiles& files, const std::string& path) {
  if (!files.CanOpenForReading(path)) return IwadVerdict::kNotAnIwad;
  return CheckIwad(files.Length(path), [&](std::uint64_t position, std::size_t count) {
    return files.ReadBytes(path, position, count);
  });
}

bool IsRealIwad(DosFiles& files, const std::string& path) {
  return CheckIwad(files, path) == IwadVerdict::kReal;
}

}  // namespace torvelin::gamestart
