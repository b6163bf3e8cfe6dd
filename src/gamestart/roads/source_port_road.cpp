/*
 * Turns a filled-in start into plain text for the engine, an argument vector or a switches file,
 * without touching the disk or starting anything.
 */
#include "gamestart/roads/source_port_road.h"

namespace torvelin::gamestart {

std::vector<std::string> SourcePortArguments(const SourcePortStart& start) {
  const Engine& row = *start.row;
  std::vector<std::string> arguments = {start.engine, std::string(row.iwadSwitch), start.iwad,
                                        std::string(row.saveDirectorySwitch), start.saveDirectory};
  // Switch and path go in together or not at all; a switch left alone would stand before the
  // network's arguments without its value.
  if (start.configCopy) {
    arguments.emplace_back(row.configSwitch);
    arguments.push_back(*start.configCopy);
  }
  arguments.insert(arguments.end(), start.networkArguments.begin(), start.networkArguments.end());
  arguments.insert(arguments.end(), start.switches.begin(), start.switches.end());
  return arguments;
}

std::string SwitchesFileContent(const std::vector<std::string>& words) {
  std::string content;
  for (const std::string& word : words) content += word + "\n";
  return content;
}

}  // namespace torvelin::gamestart
