// The two setup screens that repair a configuration not matching the installation, and the
// restart through the type-ahead that makes the next run read the patched block.

#include "config/config_block.h"
#include "control/program.h"
#include "platform/cp437.h"

namespace torvelin {
namespace {

constexpr int kMessageRow = 3;
constexpr int kAnswerRow = 5;

// The separator this host appends where a directory text lacks its final one.
constexpr char kSeparator = '/';

std::string WithoutFinalSeparator(const std::string& directory) {
  return EndsWithSeparator(directory) ? directory.substr(0, directory.size() - 1) : directory;
}

std::string WithFinalSeparator(const std::string& directory) {
  return EndsWithSeparator(directory) ? directory : directory + kSeparator;
}

// A directory fits its field, and holds no copy of the block's marker: the next patch would find
// that copy behind the real one and take it for the block.
bool CanBeStored(const std::string& directory, const std::string& marker) {
  return directory.size() <= kDirectoryFieldWidth && directory.find(marker) == std::string::npos;
}

}  // namespace

void Program::GameDirSetup() {
  for (;;) {
    ScreenFrame(Footer::Question);
    Screen.Locate(kMessageRow, 1);
    Screen.WriteLine("TORVELIN ist nicht bzw falsch konfiguriert.");
    if (FileExists(LauncherDir + "torvelin.exe") != 0) break;

    ScreenFrame(Footer::Question);
    Screen.ClearRow(kMessageRow);
    Screen.Locate(kMessageRow, 1);
    Screen.WriteLine("In welchem Verzeichnis befindet sich TORVELIN.EXE ?");
    // LauncherDir takes each answer at once, also one that is then rejected.
    do {
      LauncherDir = WithFinalSeparator(AskTextOnRow(kAnswerRow, "Verzeichnis : "));
    } while (!CanBeStored(LauncherDir, ConfigMarker) ||
             FileExists(LauncherDir + "torvelin.exe") == 0);
  }

  std::string stored;
  std::string shown;
  for (;;) {
    const std::string answer =
        TrimBlanks(AskTextOnRow(kAnswerRow, "Bitte geben Sie das DOOM2-Verzeichnis ein : "));
    if (answer.empty()) continue;
    shown = WithoutFinalSeparator(answer);
    stored = WithFinalSeparator(answer);
    if (CanBeStored(stored, ConfigMarker) && FileExists(stored + "DOOM2.EXE") != 0) break;
  }
  Screen.WriteLine();
  Screen.WriteLine("Das Verzeichnis " + UpperCase(shown) + " wird eingetragen.");
  Screen.WriteLine();
  Screen.WriteLine("Bitte warten...");
  PatchConfigBlock(stored, LauncherDir, std::nullopt);
  RestartAfterSetup(WithoutFinalSeparator(LauncherDir));
}

void Program::LauncherDirSetup() {
  ScreenFrame(Footer::Question);
  Screen.ClearRow(kMessageRow);
  Screen.Locate(kMessageRow, 1);
  Screen.WriteLine("TORVELIN.EXE befindet sich nicht im eingestellten Verzeichnis.");
  std::string shown;
  do {
    LauncherDir = AskTextOnRow(kAnswerRow, "Verzeichnis : ");
    shown = WithoutFinalSeparator(LauncherDir);
    LauncherDir = WithFinalSeparator(LauncherDir);
  } while (!CanBeStored(LauncherDir, ConfigMarker) ||
           FileExists(LauncherDir + "torvelin.exe") == 0);
  Screen.WriteLine();
  Screen.WriteLine("Das Verzeichnis " + UpperCase(shown) + " wird eingetragen.");
  Screen.WriteLine();
  Screen.WriteLine("Bitte warten...");
  PatchConfigBlock(std::nullopt, LauncherDir, std::nullopt);
  RestartAfterSetup(shown);
}

void Program::RestartAfterSetup(const std::string& directory) {
  Screen.SetColours(Colours.DosFg, Colours.DosBg);
  Screen.Clear();
  if (CommandTail == "-CS") ColourSchemeEditor();
  host.commands.Run("cd " + directory + " >nul");
  // A DOS command tail ends at its carriage return; one inside the tail would end the restart
  // command early and make the rest a command of its own.
  const std::string tail = CommandTail.substr(0, CommandTail.find('\r'));
  KeystrokeText = "torvelin " + tail.substr(0, 5) + "\r";
  KeystrokeInjector();
  EndProgram(0);
}

}  // namespace torvelin
