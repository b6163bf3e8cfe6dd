/*
 * Picks the engine that plays and turns savegame slots into file names and back, both from the
 * rows of kEngines. ChooseEngine asks the player's choice, then Debian's alternative, then the
 * table's order; a choice that cannot be followed ends there with a fault and does not fall
 * through to the next source. The Engine pointers and the string views of the program lists refer
 * to the static table, so they outlast the call and are not to be freed.
 */
#include "game/engines.h"

#include <vector>

namespace torvelin::game {

bool IsDosProgram(std::string_view firstBytes) {
  return firstBytes.substr(0, 2) == "MZ";
}

const Engine* EngineNamed(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const Engine& engine : kEngines) {
    if (engine.program == name) return &engine;
  }
  return nullptr;
}

EngineChoice ChooseEngine(const std::optional<std::string>& chosen, const ProgramLookup& lookup) {
  using Fault = EngineChoice::Fault;
  if (chosen && !chosen->empty()) {
    const Engine* engine = EngineNamed(*chosen);
    if (engine == nullptr) return {nullptr, {}, Fault::kUnknown};
    if (chosen->find('/') == std::string::npos) {
      auto path = lookup.find(*chosen);
      // The engine stays set beside this fault, so a non-null engine alone does not mean that it
      // can play.
      if (!path) return {engine, {}, Fault::kNotInstalled};
      return {engine, *path};
    }
    // A relative path would be looked up from the game directory, where others may put files.
    auto path = chosen->front() == '/' ? lookup.resolve(*chosen) : std::nullopt;
    if (!path) return {engine, {}, Fault::kNotExecutable};
    return {engine, *chosen};
  }
  // Debian's alternative, when it names a known engine. Its program is looked for as every
  // engine's is, so one first on PATH wins as it would in the shell.
  if (auto alternative = lookup.resolve(std::string(kDoomAlternative))) {
    if (const Engine* engine = EngineNamed(*alternative)) {
      // Where the lookup by name finds nothing, the file the link led to is run itself.
      return {engine, lookup.find(std::string(engine->program)).value_or(*alternative)};
    }
  }
  for (const Engine& engine : kEngines) {
    if (auto path = lookup.find(std::string(engine.program))) return {&engine, *path};
  }
  return {};
}

const Savegames& SavegamesOfTheGame(bool dosGameInDosbox, const EngineChoice& choice) {
  if (dosGameInDosbox || choice.engine == nullptr) return kDosGameSavegames;
  return choice.engine->savegames;
}

std::string SavegameName(const Savegames& savegames, int slot) {
  return std::string(savegames.prefix) + std::to_string(slot) + ".dsg";
}

std::optional<int> SavegameSlot(const Savegames& savegames, std::string_view name) {
  auto lower = [](std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
  };
  const std::string prefix(savegames.prefix);
  const std::string lowered = lower(name);
  // The 4 is the length of ".dsg". At least one character must be left between prefix and ending:
  // "doomsav.dsg" has 11, just 7 + 4, and is refused. The prefix is not lowered, so the table must
  // hold it in lower case.
  if (lowered.size() <= prefix.size() + 4 || lowered.rfind(prefix, 0) != 0 ||
      !lowered.ends_with(".dsg")) {
    return std::nullopt;
  }
  const std::string digits = lowered.substr(prefix.size(), lowered.size() - prefix.size() - 4);
  // Two digits at most keep the slot below kSavegameSlots, and refusing "01" leaves each slot one
  // spelling, the one SavegameName writes.
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return std::nullopt;
  int slot = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    slot = slot * 10 + (c - '0');
  }
  return slot;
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

}  // namespace torvelin::game
