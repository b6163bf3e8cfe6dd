/*
 * Turns what was found on the host into a start decision, with functions that share no state.
 * ChooseRoad comes first; the phrase of MissingPackages makes sense only when no road opened.
 */
#include "gamestart/road.h"

#include <vector>

#include "gamestart/engines.h"

namespace torvelin::gamestart {

RoadChoice ChooseRoad(const Findings& findings) {
  if (findings.dosGame && findings.dosbox) return {Road::kDosbox, Iwad::kNone};
  if (findings.sourcePort && findings.gameIwad) return {Road::kSourcePort, Iwad::kGame};
  if (findings.sourcePort && findings.freedoom) return {Road::kSourcePort, Iwad::kFreedoom};
  return {Road::kNone, Iwad::kNone};
}

// The dosbox flag is not read, so this fits only findings for which ChooseRoad gave kNone: a DOS
// game then means that DOSBox is missing, and without a DOS game at least one source port package
// is, so the phrase is not empty.
std::string MissingPackages(const Findings& findings) {
  std::vector<std::string> sourcePortRoad;
  if (!findings.sourcePort) sourcePortRoad.emplace_back(kEngines[0].package);
  if (!findings.gameIwad && !findings.freedoom) sourcePortRoad.emplace_back(kFreedoomPackage);
  std::string phrase;
  for (const std::string& package : sourcePortRoad) {
    phrase += (phrase.empty() ? "sudo apt install " : " ") + package;
  }
  if (!findings.dosGame) return phrase;
  std::string dosRoad = "sudo apt install " + std::string(kDosbox.package) + " (für das DOS-Spiel)";
  return phrase.empty() ? dosRoad : dosRoad + " oder " + phrase;
}

bool HasDisplay(const std::optional<std::string>& display,
                const std::optional<std::string>& waylandDisplay,
                const std::optional<std::string>& sdlVideoDriver) {
  auto set = [](const std::optional<std::string>& value) { return value && !value->empty(); };
  return set(display) || set(waylandDisplay) || set(sdlVideoDriver);
}

}  // namespace torvelin::gamestart
