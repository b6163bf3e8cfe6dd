#pragma once
// Set-up shared by the tests of the launch: the game directory and a game to start from it.

#include <string>

#include "control/program.h"

namespace torvelin::testing {

inline const std::string kGameDir = "C:\\SPIELE\\DOOM2\\";
inline const std::string kSetPath = kGameDir + "SET";
/// The command that hides the response file once it is written.
inline const std::string kHideSet = "attrib +h C:\\SPIELE\\DOOM2\\SET >nul ";

/// Points `program` at kGameDir with a normal game that warps to level 1.
inline void SetUpNormalLevelWarp(Program& program) {
  program.GameDir = kGameDir;
  program.Settings.GameType = "N";
  program.Settings.StartMode = "L";
  program.Settings.StartLevel = 1;
}

}  // namespace torvelin::testing
