// The two setup screens that repair a configuration not matching the installation, and the
// restart through the type-ahead that makes the next run read the patched block.

#include <optional>
#include <string>

#include "config/command_switches.h"
#include "config/config_block.h"
#include "control/program.h"
#include "platform/terminal/cp437.h"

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

// Why a directory answer cannot be stored, shown below the answer row until the next answer.
const std::string kNoAbsoluteName =
    Cp437("Der vollständige Name des Verzeichnisses lässt sich nicht eintragen.");
const std::string kControlCharacter =
    Cp437("Der Verzeichnisname enthält ein Steuerzeichen und lässt sich nicht eintragen.");
const std::string kTooLong =
    Cp437("Der Verzeichnisname ist zu lang: höchstens 80 Zeichen mit dem / am Ende.");
constexpr int kReasonRow = kAnswerRow + 2;

bool HoldsControlCharacter(const std::string& text) {
  for (char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127) return true;
  }
  return false;
}

// A directory holding a copy of the block's marker is refused without a word: the next patch
// would find that copy behind the real one and take it for the block.
bool HoldsMarker(const std::string& directory, const std::string& marker) {
  return directory.find(marker) != std::string::npos;
}

// Blanks rows `first` to 24 without a line end, so nothing scrolls, and puts the cursor at the
// start of `first`.
void ClearRowsFrom(TextScreen& screen, int first) {
  for (int row = first; row <= TextScreen::kScrollRows; ++row) {
    screen.Locate(row, 1);
    screen.Write(std::string(TextScreen::kColumns, ' '));
  }
  screen.Locate(first, 1);
}

// Asks for a directory on the answer row until `accept` takes the form to be stored: the
// absolute directory the answer names when it is given (the restart runs elsewhere), with its
// final separator. An answer that cannot be stored is refused with its reason, which stands
// below the answer row while the next one is typed: a control character would act on the
// terminal and the shell, and the field holds 80 characters. Each question starts below the
// answer row afresh, so nothing of an earlier answer is left there.
template <typename Accept>
std::string AskDirectory(Program& program, const std::string& prompt, bool trimmed, Accept accept) {
  TextScreen& screen = program.Screen;
  std::string reason;
  for (;;) {
    ClearRowsFrom(screen, kAnswerRow + 1);
    if (!reason.empty()) {
      screen.Locate(kReasonRow, 1);
      screen.Write(reason);
    }
    std::string answer = program.AskTextOnRow(kAnswerRow, prompt);
    ClearRowsFrom(screen, screen.CursorRow());
    if (trimmed) answer = TrimBlanks(answer);
    reason.clear();
    if (trimmed && answer.empty()) continue;
    const std::optional<std::string> absolute = program.host.files.AbsoluteDirectory(answer);
    const std::string stored = WithFinalSeparator(absolute.value_or(answer));
    if (!absolute) {
      reason = kNoAbsoluteName;
    } else if (HoldsControlCharacter(stored)) {
      reason = kControlCharacter;
    } else if (stored.size() > kDirectoryFieldWidth) {
      reason = kTooLong;
    } else if (accept(stored)) {
      return stored;
    }
  }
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
    // LauncherDir takes each answer that can be stored at once, also one that is then rejected.
    AskDirectory(*this, "Verzeichnis : ", false, [this](const std::string& directory) {
      LauncherDir = directory;
      return !HoldsMarker(directory, ConfigMarker) && FileExists(directory + "torvelin.exe") != 0;
    });
  }

  const std::string stored = AskDirectory(
      *this, "Bitte geben Sie das DOOM2-Verzeichnis ein : ", true,
      [this](const std::string& directory) {
        return !HoldsMarker(directory, ConfigMarker) && FileExists(directory + "DOOM2.EXE") != 0;
      });
  Screen.WriteLine();
  Screen.WriteLine("Das Verzeichnis " + UpperCase(WithoutFinalSeparator(stored)) +
                   " wird eingetragen.");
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
  AskDirectory(*this, "Verzeichnis : ", false, [this](const std::string& directory) {
    LauncherDir = directory;
    return !HoldsMarker(directory, ConfigMarker) && FileExists(directory + "torvelin.exe") != 0;
  });
  const std::string shown = WithoutFinalSeparator(LauncherDir);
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
  // The colour scheme editor follows a stored directory in this same run; a help switch is
  // handed on to the restarted program.
  if (SwitchActionOf(CommandTail) == SwitchAction::kColourSchemeEditor) ColourSchemeEditor();
  host.commands.Run("cd " + directory + " >nul");
  // A DOS command tail ends at its carriage return; one inside the tail would end the restart
  // command early and make the rest a command of its own.
  const std::string tail = CommandTail.substr(0, CommandTail.find('\r'));
  KeystrokeText = "torvelin " + tail.substr(0, 5) + "\r";
  KeystrokeInjector();
  EndProgram(0);
}

}  // namespace torvelin
