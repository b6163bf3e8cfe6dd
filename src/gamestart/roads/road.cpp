/*
 * Ranks the roads and IWADs by the order of ChooseRoad's tests, where the first fit wins, and has
 * HasDisplay gather the candidate sockets before a single call to the probe.
 */
#include "gamestart/roads/road.h"

#include <vector>

#include "gamestart/engines.h"

namespace torvelin::gamestart {

RoadChoice ChooseRoad(const Findings& findings) {
  if (findings.dosGame && findings.dosbox) return {Road::kDosbox, Iwad::kNone};
  if (findings.sourcePort && findings.gameIwad) return {Road::kSourcePort, Iwad::kGame};
  if (findings.sourcePort && findings.freedoom) return {Road::kSourcePort, Iwad::kFreedoom};
  return {Road::kNone, Iwad::kNone};
}

MissingPackages PackagesToInstall(const Findings& findings) {
  MissingPackages missing;
  if (!findings.sourcePort) missing.sourcePortRoad.push_back(kEngines[0].package);
  if (!findings.gameIwad && !findings.freedoom) missing.sourcePortRoad.push_back(kFreedoomPackage);
  // DOSBox itself need not be looked at once ChooseRoad has found no road: with the DOS game and
  // DOSBox both there it would have chosen kDosbox.
  missing.dosboxForTheDosGame = findings.dosGame;
  return missing;
}

bool HasDisplay(const DisplayVariables& variables, DisplayProbe& probe) {
  auto set = [](const std::optional<std::string>& value) { return value && !value->empty(); };
  if (set(variables.sdlVideoDriver)) return true;
  std::vector<DisplaySocket> sockets;
  if (set(variables.display)) sockets = XDisplaySockets(*variables.display);
  if (set(variables.waylandDisplay)) {
    if (auto socket = WaylandDisplaySocket(*variables.waylandDisplay,
                                           variables.runtimeDirectory.value_or(""))) {
      sockets.push_back(*socket);
    }
  }
  // An empty list ends here without asking the probe, as with a DISPLAY that yields no socket.
  return !sockets.empty() && probe.Answers(sockets, kDisplayAnswerLimit);
}

}  // namespace torvelin::gamestart
