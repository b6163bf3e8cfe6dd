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

namespace {

std::string GermanList(const std::vector<std::string_view>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += (i == 0 ? "" : i + 1 == names.size() ? " oder " : ", ") + std::string(names[i]);
  }
  return list;
}

}  // namespace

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

std::string EngineNames() {
  std::vector<std::string_view> names;
  for (const Engine& engine : kEngines) names.push_back(engine.program);
  return GermanList(names);
}

std::string NetworkEngineNames() {
  std::vector<std::string_view> names;
  for (const Engine& engine : kEngines) {
    if (engine.network != NetworkPlay::kNone) names.push_back(engine.program);
  }
  return GermanList(names);
}

}  // namespace torvelin::gamestart
