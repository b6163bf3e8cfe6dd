#include "gamestart/roads/dosbox_road.h"

#include <algorithm>

namespace torvelin::gamestart {
namespace {

bool HasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

std::string DosboxCommandLine(const GameCommand& command) {
  std::string line(command.program->executable);
  if (!command.responseArgument.empty()) line += " " + command.responseArgument;
  return line;
}

std::optional<std::string> DosboxConfiguration(std::string_view gameLink,
                                               const GameCommand& command,
                                               const DosboxNetwork& network) {
  std::vector<std::string> lines = {"# For one game start by torvelin-start; removed after it."};
  lines.insert(lines.end(), network.configLines.begin(), network.configLines.end());
  lines.push_back("[autoexec]");
  // The user's own autoexec runs before this one and may have taken C: already.
  lines.push_back("mount -u c");
  lines.push_back("mount c " + std::string(gameLink));
  lines.push_back("c:");
  lines.insert(lines.end(), network.autoexecLines.begin(), network.autoexecLines.end());
  // From here on, a program (the game, or one it runs through COMMAND.COM) can mount no host
  // directory and write no configuration file; DOSBox has no way back out of this mode.
  lines.push_back("config -securemode");
  lines.push_back(DosboxCommandLine(command));
  lines.push_back("exit");
  std::string text;
  for (const std::string& line : lines) {
    if (HasControlCharacter(line)) return std::nullopt;
    text += line + "\n";
  }
  return text;
}

std::vector<std::string> DosboxArguments(const std::string& dosbox,
                                         const std::string& configuration) {
  return {dosbox, "-userconf", "-conf", configuration};
}

}  // namespace torvelin::gamestart
