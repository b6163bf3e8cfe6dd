#pragma once
/// The files of a small stand-in game installation, shared by the demo installation and the
/// end-to-end tests: the nine files the program requires, "DEFAULT.CFG" in the game's own
/// layout and savegame files. Contents are CP437 bytes.

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "config/config_block.h"
#include "gamestart/prepare/default_config.h"

namespace torvelin::sample {

/// The game files the program requires in the game directory, in the order it tests them.
inline constexpr std::array<std::string_view, 9> kGameFiles = {
    "DOOM2.EXE", "DOOM2.WAD", "IPXSETUP.EXE", "SERSETUP.EXE", "DEFAULT.CFG",
    "SETUP.EXE", "MODEM.NUM", "MODEM.STR",    "MODEM.CFG"};

/// "DEFAULT.CFG" in the game's own layout, with the chat macros given.
using gamestart::DefaultCfg;

/// Ten chat macros, each cleared as the chat macro editor clears one.
inline std::array<std::string, 10> UnsetChatMacros() {
  std::array<std::string, 10> macros;
  macros.fill("no macro");
  return macros;
}

/// A savegame file: the description, a zero byte and the rest of a 24-byte description field,
/// then the game's version text and some stand-in game state.
inline std::string SavegameFile(std::string_view description) {
  std::string file(description);
  file.resize(std::max<std::size_t>(file.size() + 1, 24), '\0');
  file += "version 109";
  file.resize(file.size() + 5, '\0');
  for (int i = 0; i < 200; ++i) file += static_cast<char>((i * 37 + 11) & 0xFF);
  return file;
}

/// Copies the program at `source` to `target` with its configuration block pointing at
/// `gameDir` and `launcherDir` (CP437 directory texts) and, when given, the colour code. The
/// marker is read from the block that this tool links in, so it needs no literal copy.
inline void InstallPatchedProgram(const std::filesystem::path& source,
                                  const std::filesystem::path& target, const std::string& gameDir,
                                  const std::string& launcherDir,
                                  const std::optional<std::string>& colourCode = std::nullopt) {
  std::ifstream in(source, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + source.string());
  std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto block = ShippedConfigBlock();
  const std::string marker(reinterpret_cast<const char*>(block.data()) + kMarkerOffset,
                           kMarkerLength);
  if (!PatchBlockInImage(image, marker, gameDir, launcherDir, colourCode)) {
    throw std::runtime_error("no configuration block in the last tenth of " + source.string());
  }
  std::filesystem::create_directories(target.parent_path());
  const std::filesystem::path temporary = target.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::permissions(temporary, std::filesystem::perms(0755));
  std::filesystem::rename(temporary, target);
}

}  // namespace torvelin::sample
