/*
 * Finds an engine's table row by program name and joins the names of the engines that play network
 * games into German text for messages.
 */
#include "gamestart/engines.h"

#include <vector>

namespace torvelin::gamestart {

const Engine* EngineNamed(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Engine& engine : kEngines) {
    if (engine.program == name) return &engine;
  }
  return nullptr;
}

std::string NetworkEngineNames() {
  std::vector<std::string_view> names;
  for (const Engine& engine : kEngines) {
    if (engine.network != NetworkPlay::kNone) names.push_back(engine.program);
  }
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names get "", ", " and " oder " in front in turn; a lone name gets nothing.
    list += (i == 0 ? "" : i + 1 == names.size() ? " oder " : ", ") + std::string(names[i]);
  }
  return list;
}

}  // namespace torvelin::gamestart
