/*
 * Assembles the engine's argument vector from a filled-in start, leaving out the parts that are
 * not there.
 */
#include "gamestart/source_port_road.h"

namespace torvelin::gamestart {

std::vector<std::string> SourcePortArguments(const SourcePortStart& start) {
  std::vector<std::string> arguments = {start.engine, "-iwad", start.iwad, "-savedir",
                                        start.saveDirectory};
  if (start.configCopy) {
    arguments.push_back("-config");
    arguments.push_back(*start.configCopy);
  }
  arguments.insert(arguments.end(), start.networkArguments.begin(), start.networkArguments.end());
  // An empty string would still count as an argument of its own, so none is added.
  if (!start.responseArgument.empty()) arguments.push_back(start.responseArgument);
  return arguments;
}

}  // namespace torvelin::gamestart
