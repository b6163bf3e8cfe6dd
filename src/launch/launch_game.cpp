#include "launch/launch_game.h"

#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {

namespace {

const char* const kStartPrompt = "START.BAT erzeugen, oder DOOM2 direkt starten (D/S) : ";

std::string BatchRoadLine(const std::string& gameType) {
  if (gameType == "S") return Cp437("Erzeuge START.BAT zum Starten serialen DOOM2-Spiels...");
  if (gameType == "M")
    return Cp437("Erzeuge START.BAT zum Starten eines DOOM2-Spiels über Modem...");
  if (gameType == "I") {
    return Cp437("Erzeuge START.BAT zum Starten eines DOOM2-Spiels über Netzwerk...");
  }
  return Cp437("Erzeuge START.BAT zum Starten eines normalen DOOM2-Spiels...");
}

std::string DirectRoadLine(const std::string& gameType) {
  if (gameType == "S") return Cp437("Starte ein seriales DOOM2-Spiel...");
  if (gameType == "M") return Cp437("Starte ein DOOM2-Spiel über Modem...");
  if (gameType == "I") return Cp437("Starte ein DOOM2-Spiel über Netzwerk...");
  return Cp437("Starte ein normales DOOM2-Spiel...");
}

}  // namespace

std::string GameCommand(const std::string& gameType) {
  if (gameType == "S" || gameType == "M") return "SERSETUP @SET";
  if (gameType == "I") return "IPXSETUP @SET";
  return "DOOM2 @SET";
}

void Program::LaunchGame() {
  ShowSummary();
  AskConfirmation();
  if (Settings.Confirmed == "N") return;

  WriteResponseFile();

  // Asked on the summary screen, in its colours, until the answer is S or D.
  for (;;) {
    std::string choice = UpperCase(AskTextOnRow(23, kStartPrompt));
    if (choice.empty()) choice = "D";
    Settings.LaunchChoice = choice;
    if (choice == "S" || choice == "D") break;
  }

  // The screen left to the command interpreter: title line in the DOS colours, no footer drawn
  // (row 25 keeps the summary's), the road's line on row 3.
  Screen.SetColours(Colours.DosFg, Colours.DosBg);
  Screen.Clear();
  Screen.WriteLine(TitleLine());
  Screen.WriteLine();

  const std::string command = GameCommand(Settings.GameType);
  if (Settings.LaunchChoice == "S") {
    Screen.WriteLine(BatchRoadLine(Settings.GameType));
    const std::string path = GameDir + kBatchFileName;
    // Replaced whole like the response file, read-only or not; no removal first, so a failure
    // keeps the old one.
    host.files.Replace(path, JoinDosLines({"@ECHO OFF", command}), ReadOnlyFile::kReplaced);
    host.commands.Run("attrib +h " + path);
    ExitToDos();
  } else {
    Screen.WriteLine(DirectRoadLine(Settings.GameType));
    // Without its final separator. The directory stays current after the end, so the command
    // typed ahead runs there.
    const std::size_t keep = GameDir.empty() ? 0 : GameDir.size() - 1;
    host.commands.Run("cd " + GameDir.substr(0, keep) + " >nul");
    KeystrokeText = command + "\r\r";
    KeystrokeInjector();
    EndProgram(0);
  }
}

}  // namespace torvelin
