#pragma once
/// The batch road: the game command in a "start.bat" as TORVELIN writes it ("@ECHO OFF", then
/// "DOOM2 @SET" or a driver's command, CR LF lines).

#include <optional>
#include <string>
#include <vector>

#include "gamestart/command/game_command.h"

namespace torvelin::gamestart {

struct BatchCommand {
  enum class Fault { kNone, kNoCommand, kOtherLine, kSecondCommand };
  Fault fault = Fault::kNone;
  std::optional<GameCommand> command;  // when there is no fault
  std::string line;                    // kOtherLine, kSecondCommand: the line refused
};

/// Reads the batch file's lines (line ends already taken off): empty lines, "@ECHO OFF" and
/// "ECHO OFF" (any case) and remarks ("REM ...", "@REM ...") are passed over; exactly one other
/// line, a game command, must remain. Nothing else is run from a batch file.
BatchCommand ReadBatchCommand(const std::vector<std::string>& lines);

}  // namespace torvelin::gamestart
