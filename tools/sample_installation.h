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

namespace torvelin::sample {

/// The game files the program requires in the game directory, in the order it tests them.
inline constexpr std::array<std::string_view, 9> kGameFiles = {
    "DOOM2.EXE", "DOOM2.WAD", "IPXSETUP.EXE", "SERSETUP.EXE", "DEFAULT.CFG",
    "SETUP.EXE", "MODEM.NUM", "MODEM.STR",    "MODEM.CFG"};

/// "DEFAULT.CFG" as the game writes it: one setting a line, name and value apart by two tabs,
/// lines ended by CR LF, the ten chat macros last.
inline std::string DefaultCfg(const std::array<std::string, 10>& macros) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 33> kSettings = {{
      {"mouse_sensitivity", "5"}, {"sfx_volume", "8"},    {"music_volume", "8"},
      {"show_messages", "1"},     {"key_right", "77"},    {"key_left", "75"},
      {"key_up", "72"},           {"key_down", "80"},     {"key_strafeleft", "51"},
      {"key_straferight", "52"},  {"key_fire", "29"},     {"key_use", "57"},
      {"key_strafe", "56"},       {"key_speed", "54"},    {"use_mouse", "1"},
      {"mouseb_fire", "0"},       {"mouseb_strafe", "1"}, {"mouseb_forward", "2"},
      {"use_joystick", "0"},      {"joyb_fire", "0"},     {"joyb_strafe", "1"},
      {"joyb_use", "3"},          {"joyb_speed", "2"},    {"screenblocks", "9"},
      {"detaillevel", "0"},       {"snd_channels", "3"},  {"snd_musicdevice", "3"},
      {"snd_sfxdevice", "3"},     {"snd_sbport", "544"},  {"snd_sbirq", "5"},
      {"snd_sbdma", "1"},         {"snd_mport", "816"},   {"usegamma", "0"},
  }};
  std::string text;
  for (const auto& [name, value] : kSettings) {
    text += std::string(name) + "\t\t" + std::string(value) + "\r\n";
  }
  for (std::size_t i = 0; i < macros.size(); ++i) {
    text += "chatmacro" + std::to_string(i) + "\t\t\"" + macros[i] + "\"\r\n";
  }
  return text;
}

/// Ten chat macros as the game ships them.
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
