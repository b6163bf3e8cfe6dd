// Build and install helper for the configuration block in a built program file.
//   torvelin_config_block check FILE
//     fails unless the block is where the patch finds it: marker once, block wholly in the last
//     tenth, its fixed bytes intact.
//   torvelin_config_block patch FILE [--game-dir DIR] [--own-dir DIR]
//     writes the fields given, as the program's own patch does (temp file beside, renamed into
//     place, permissions kept), then checks the result.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "config/config_block.h"

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::fprintf(stderr, "torvelin_config_block: %s\n", message.c_str());
  return 1;
}

int Check(const std::string& path, const std::string& image) {
  const std::string fault = torvelin::BlockPlacementFault(image, torvelin::ShippedConfigBlock());
  return fault.empty() ? 0 : Fail(path + ": configuration block: " + fault);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc >= 3 ? argv[1] : "";
  if (command != "check" && command != "patch") {
    std::fprintf(stderr,
                 "usage: %s check FILE\n"
                 "       %s patch FILE [--game-dir DIR] [--own-dir DIR]\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string path = argv[2];
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail(path + ": cannot be read");
  std::string image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  in.close();
  if (command == "check") return Check(path, image);

  std::optional<std::string> gameDir;
  std::optional<std::string> ownDir;
  for (int i = 3; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 == argc) return Fail(option + " needs a value");
    if (option == "--game-dir") {
      gameDir = argv[i + 1];
    } else if (option == "--own-dir") {
      ownDir = argv[i + 1];
    } else {
      return Fail("unknown option " + option);
    }
  }
  for (const auto& dir : {gameDir, ownDir}) {
    if (dir && dir->size() > torvelin::kDirectoryFieldWidth) {
      return Fail(*dir + ": longer than 80 characters, does not fit the configuration block");
    }
  }
  if (int status = Check(path, image); status != 0) return status;
  auto block = torvelin::ShippedConfigBlock();
  const std::string marker(reinterpret_cast<const char*>(block.data()) + torvelin::kMarkerOffset,
                           torvelin::kMarkerLength);
  torvelin::PatchBlockInImage(image, marker, gameDir, ownDir, std::nullopt);

  const std::string temporary = path + ".patch";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) return Fail(temporary + ": cannot be written");
  }
  std::error_code error;
  fs::permissions(temporary, fs::status(path).permissions(), error);
  if (!error) fs::rename(temporary, path, error);
  if (error) {
    fs::remove(temporary);
    return Fail(path + ": " + error.message());
  }
  return Check(path, image);
}
