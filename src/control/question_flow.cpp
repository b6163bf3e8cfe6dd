// The order of the questions. Each pass starts on the game-type screen; the answers already
// stored decide the branch, and the launch either ends the program or hands back for the next
// pass, which keeps every answer of the passes before.

#include "control/program.h"

namespace torvelin {
namespace {

/// The monster questions of every game type; the fast-monster question is not asked after a
/// chosen savegame.
void AskMonsterOptions(Program& program) {
  program.AskMonstersOff();
  if (program.Settings.MonstersOff == "J") return;
  program.AskRespawnMonsters();
  if (program.Settings.StartMode != "S") program.AskFastMonsters();
}

/// Where a level-warp or savegame start begins: the savegame list after "S" (which turns into a
/// level warp when there is no savegame), otherwise the start level and the skill.
void AskSavegameOrLevel(Program& program) {
  if (program.Settings.StartMode == "S") program.AskSavegame();
  if (program.Settings.StartMode == "S") return;
  program.AskStartLevel();
  program.AskSkillLevel();
}

}  // namespace

void Program::QuestionFlow() {
  for (;;) {
    ScreenFrame(Footer::Question);
    AskGameType();
    if (Settings.GameType == "S") {
      SerialGame();
    } else if (Settings.GameType == "M") {
      ModemGame();
    } else if (Settings.GameType == "I") {
      NetworkGame();
    } else {
      NormalGame();
    }
    LaunchGame();
  }
}

void Program::NormalGame() {
  ScreenFrame(Footer::Question);
  AskStartMode();
  if (Settings.StartMode == "D") {
    AskPlayDemoName();
  } else {
    AskSavegameOrLevel(*this);
    AskMonsterOptions(*this);
  }
  AskOtherSwitches();
}

void Program::SerialGame() {
  ScreenFrame(Footer::Question);
  AskComSettings();
  LinkedGameStart();
}

void Program::AskComSettings() {
  AskComPortNumber();
  AskDetectComParams();
  if (Settings.DetectComParams == "J") return;
  AskUartType();
  AskComIrq();
  AskComAddress();
  AskBaudRate();
}

void Program::LinkedGameStart() {
  ScreenFrame(Footer::Question);
  AskStartModeNoDemo();
  AskSavegameOrLevel(*this);
  AskMonsterOptions(*this);
  AskDeathmatch();
  if (Settings.Deathmatch == "J") {
    AskRespawnItems();
    AskTimeLimit();
  }
  AskOtherSwitches();
}

void Program::ModemGame() {
  ScreenFrame(Footer::Question);
  AskModemRole();
  AskComSettings();  // on the modem questions' screen
  LinkedGameStart();
}

void Program::NetworkGame() {
  ScreenFrame(Footer::Question);
  AskPlayerCount();
  AskIpxPort();
  LinkedGameStart();
}

}  // namespace torvelin
