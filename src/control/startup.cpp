// Start-up: the configuration, the installation checks with their report, the savegame scan,
// the command-line switches, the short pause and the arming of the error trap.

#include <array>

#include "config/command_switches.h"
#include "control/program.h"
#include "platform/terminal/cp437.h"
#include "version.h"

namespace torvelin {
namespace {

// The game files checked after the game executable, in the order of the report.
constexpr std::array<const char*, 8> kGameFiles = {"DOOM2.WAD",   "IPXSETUP.EXE", "SERSETUP.EXE",
                                                   "DEFAULT.CFG", "SETUP.EXE",    "MODEM.NUM",
                                                   "MODEM.STR",   "MODEM.CFG"};

}  // namespace

void Program::StartUp() {
  VersionText = "V" TORVELIN_VERSION;
  ReadConfigBlock();

  Screen.WriteLine("P_Init: Initializing DOOM-Path");
  if (GameDir.empty() || FileExists(GameDir + "DOOM2.EXE") == 0) GameDirSetup();

  Screen.WriteLine("D_Init: Testing TORVELIN.EXE");
  if (FileExists(LauncherDir + "TORVELIN.EXE") == 0) LauncherDirSetup();

  Screen.WriteLine("F_Init: Checking DOOM2-Files");
  for (const char* file : kGameFiles) {
    if (FileExists(GameDir + file) == 0) MissingFileMessage(file);
  }

  Screen.WriteLine("S_Init: Initializing Savegames");
  ScanSavegames();
  Screen.WriteLine();
  Screen.WriteLine("Init complete.");
  // The report reaches the terminal before a switch replaces it.
  host.console.Show(Screen);

  switch (SwitchActionOf(CommandTail)) {
    case SwitchAction::kColourSchemeEditor:
      ColourSchemeEditor();
      break;
    case SwitchAction::kHelpNotice:
      HelpNotice();
      break;
    case SwitchAction::kNone:
      break;
  }

  // A short pause so the report can be seen before the first screen replaces it.
  host.console.Linger(Screen);
  TrapArmed = true;
}

void Program::HelpNotice() {
  Screen.Clear();
  Screen.WriteLine("In dieser Version ist noch keine Hilfe vorgesehen.");
  Screen.WriteLine("Zum Einstellen der Farben geben Sie <TORVELIN -CS> ein.");
  ExitToDos();
}

void Program::MissingFileMessage(const std::string& fileName) {
  ScreenFrame(Footer::Question);
  Screen.Locate(3);
  Screen.WriteLine("Die Datei " + fileName + " befindet sich nicht im DOOM2-Verzeichnis.");
  Screen.WriteLine();
  // Clearing row 25 with a line end scrolls rows 1 to 24: the title leaves the screen and the
  // message moves up to row 2.
  Screen.Locate(25);
  Screen.WriteLine(std::string(TextScreen::kColumns, ' '));
  Screen.Locate(5);
  EndProgram(0);
}

}  // namespace torvelin
