#include "gamestart/engines.h"

namespace torvelin::gamestart {

const Engine* EngineNamed(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Engine& engine : kEngines) {
    if (engine.program == name) return &engine;
  }
  return nullptr;
}

std::vector<std::string_view> NetworkEngines() {
  std::vector<std::string_view> names;
  for (const Engine& engine : kEngines) {
    if (engine.network != NetworkPlay::kNone) names.push_back(engine.program);
  }
  return names;
}

}  // namespace torvelin::gamestart
