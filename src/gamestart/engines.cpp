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

EngineChoice ChooseEngine(const std::optional<std::string>& chosen, Processes& processes) {
  using Fault = EngineChoice::Fault;
  if (chosen && !chosen->empty()) {
    const Engine* engine = EngineNamed(*chosen);
    if (engine == nullptr) return {nullptr, {}, Fault::kUnknown};
    if (chosen->find('/') == std::string::npos) {
      auto path = processes.Find(*chosen);
      if (!path) return {engine, {}, Fault::kNotInstalled};
      return {engine, *path};
    }
    // A relative path would be looked up from the game directory, where others may put files.
    auto path = chosen->front() == '/' ? processes.Resolve(*chosen) : std::nullopt;
    if (!path) return {engine, {}, Fault::kNotExecutable};
    return {engine, *chosen};
  }
  // Debian's alternative, when it names a known engine. Its program is looked for as every
  // engine's is, so one first on PATH wins as it would in the shell.
  if (auto alternative = processes.Resolve(std::string(kDoomAlternative))) {
    if (const Engine* engine = EngineNamed(*alternative)) {
      return {engine, processes.Find(std::string(engine->program)).value_or(*alternative)};
    }
  }
  for (const Engine& engine : kEngines) {
    if (auto path = processes.Find(std::string(engine.program))) return {&engine, *path};
  }
  return {};
}

std::vector<std::string_view> EnginePrograms() {
  std::vector<std::string_view> names;
  for (const Engine& engine : kEngines) names.push_back(engine.program);
  return names;
}

std::vector<std::string_view> NetworkEngines() {
  std::vector<std::string_view> names;
  for (const Engine& engine : kEngines) {
    if (engine.network != NetworkPlay::kNone) names.push_back(engine.program);
  }
  return names;
}

}  // namespace torvelin::gamestart
