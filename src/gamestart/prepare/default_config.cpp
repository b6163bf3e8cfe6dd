/*
 * Builds the text of a fresh DEFAULT.CFG in memory: a fixed table of settings first, then the chat
 * macros handed in by the caller. Nothing is written to disk here; the caller stores the string as
 * it is, so the line ends must already be those of DOS.
 */
#include "gamestart/prepare/default_config.h"

#include <string_view>
#include <utility>

namespace torvelin::gamestart {

std::string DefaultCfg(const std::array<std::string, 10>& macros) {
  // The size must match the number of entries: a larger one would compile and add lines with an
  // empty name and value.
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
  // The index becomes part of the name, so the order of the array matters. Macros are strings to
  // the game and stand in quotes, unlike the numbers above.
  for (std::size_t i = 0; i < macros.size(); ++i) {
    text += "chatmacro" + std::to_string(i) + "\t\t\"" + macros[i] + "\"\r\n";
  }
  return text;
}

std::array<std::string, 10> StandardChatMacros() {
  return {
      "No",        "I'm ready to kick butt!", "I'm OK.",    "I'm not looking too good!", "Help!",
      "You suck!", "Next time, scumbag...",   "Come here!", "I'll take care of it.",     "Yes"};
}

}  // namespace torvelin::gamestart
