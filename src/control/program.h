#pragma once
/// The program-wide state of one run and the routines that read and write it. Routines take no
/// parameters; only the two widgets (ListSelector, LineEditor) and the console helpers do.
/// Every end of the program leaves through EndProgram, which unwinds to Run().

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/colour_scheme.h"
#include "platform/dos/command_interpreter.h"
#include "platform/dos/dos_files.h"
#include "platform/process/environment.h"
#include "platform/process/processes.h"
#include "platform/program_end.h"
#include "platform/terminal/console.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/text_screen.h"
#include "platform/terminal/type_ahead.h"
#include "questions/game_settings.h"

namespace torvelin {

/// The host services the program runs on.
struct Host {
  Console& console;
  Keyboard& keyboard;
  DosFiles& files;
  CommandInterpreter& commands;
  TypeAhead& typeAhead;
  // Which engine will play, for the savegames it lists: TORVELIN_ENGINE and the programs found.
  Environment& environment;
  ProgramFinder& programs;
};

struct SavegameCatalogue {
  std::array<std::string, 11> SlotTexts{};
  std::array<std::int16_t, 11> SlotNumbers{};
  std::int16_t SavegameCount = 0;
};

enum class Footer { Question, ChatMacro, Colour };

class Program {
 public:
  Program(Host host, std::string commandTail);

  /// Runs the program to its end and returns the exit status. When the run ended with the
  /// platform's error report, ErrorReport() holds its line (the caller prints it once the
  /// terminal is restored).
  int Run();
  const std::string& ErrorReport() const { return errorReport_; }

  // ---- Program-wide values -------------------------------------------------------------------
  Host host;
  TextScreen Screen;
  std::string CommandTail;  // leading blanks removed, a-z upper-cased
  std::string VersionText;
  std::int16_t QuestionRow = 0;
  /// How far the summary's WAD lines stand below their rows: 0, or 2 for the rest of the run
  /// once the summary has shown a demo recording.
  std::int16_t SummaryRowShift = 0;
  std::string ConfigMarker;
  std::string GameDir;
  std::string LauncherDir;
  /// The user's own copy of the program (a DOS path) where the settings live in one, because
  /// the program's own file is shared by every user or the user may not replace it; empty
  /// where the program's own file keeps them.
  std::string OwnCopy;
  ColourScheme Colours;
  SavegameCatalogue Savegames;
  GameSettings Settings;
  std::string KeystrokeText;
  bool TrapArmed = false;
  /// The block ReadConfigBlock reads: the one in the program's own data unless a test sets
  /// another.
  std::span<const std::uint8_t> ConfigBlockBytes;

  // ---- Program control (src/control) ---------------------------------------------------------
  void StartUp();
  void QuestionFlow();  // never returns
  void NormalGame();
  void SerialGame();
  /// The COM port questions of the serial and the modem game.
  void AskComSettings();
  /// From the start-mode screen on: what the serial, modem and network games share.
  void LinkedGameStart();
  void ModemGame();
  void NetworkGame();
  void MissingFileMessage(const std::string& fileName);  // never returns
  void HelpNotice();                                     // never returns
  void ExitToDos();                                      // never returns
  /// Ends the program with `status`; does not return.
  [[noreturn]] void EndProgram(int status);
  /// -1 when the file can be opened for reading, else 0. Probes the whole path, up to a zero byte.
  std::int16_t FileExists(const std::string& path);
  void ScanSavegames();
  void AskSavegame();

  // ---- Text screen (src/screen) --------------------------------------------------------------
  void ScreenFrame(Footer footer);
  /// The title line text: "         TORVELIN " + VersionText + the maker credit.
  std::string TitleLine() const;
  /// Clears row `row`, puts the cursor at its column 1 and reads the answer.
  std::string AskTextOnRow(int row, const std::string& prompt);
  std::int16_t AskIntegerOnRow(int row, const std::string& prompt);
  float AskFloatOnRow(int row, const std::string& prompt);
  /// The answer reader: prompt at the cursor, a typed line, rejected input asked again.
  std::string ReadTextAnswer(const std::string& prompt);
  std::int16_t ReadIntegerAnswer(const std::string& prompt);
  float ReadFloatAnswer(const std::string& prompt);
  /// Shows the screen, then waits for and takes one key.
  std::string ReadKey();
  /// Shows the screen, then waits for a key without taking it.
  void WaitForKey();
  /// Entries are indices 1 to entryCount of the arrays (the callers' std::array<..., 11>);
  /// an entryCount beyond the arrays is taken as their last index.
  void ListSelector(std::span<const std::string> entryTexts, std::int16_t entryCount,
                    std::span<const std::int16_t> entryNumbers, std::int16_t numberWidth,
                    std::int16_t firstRow, std::int16_t& current, std::int16_t textWidth,
                    std::int16_t lineWidth, std::int16_t& top, std::int16_t visibleRows,
                    std::int16_t highlightFg, std::int16_t highlightBg, std::int16_t normalFg,
                    std::int16_t normalBg, std::int16_t redraw, std::string& keyText,
                    std::int16_t& result);
  void LineEditor(std::string& text, std::int16_t maxLength, std::int16_t row, std::int16_t column,
                  std::int16_t fg, std::int16_t bg, std::int16_t& overwrite);

  // ---- Questionnaire (src/questions) ---------------------------------------------------------
  void AskGameType();
  void AskModemRole();
  void AskComPortNumber();
  void AskDetectComParams();
  void AskUartType();
  void AskComIrq();
  void AskComAddress();
  void AskBaudRate();
  void AskPlayerCount();
  void AskIpxPort();
  void AskStartMode();
  void AskStartModeNoDemo();
  void AskPlayDemoName();
  void AskStartLevel();
  void AskSkillLevel();
  void AskMonstersOff();
  void AskRespawnMonsters();
  void AskFastMonsters();
  void AskDeathmatch();
  void AskRespawnItems();
  void AskTimeLimit();
  void AskOtherSwitches();
  void AskTurbo();
  void AskJoystickOff();
  void AskMouseOff();
  void AskSoundOff();
  void AskMusicOff();
  void AskEffectsOff();
  void AskRecordDemo();
  void AskLoadWad();
  void AskEditChatMacros();
  void ShowSummary();
  void AskConfirmation();

  // ---- Game launch (src/launch) --------------------------------------------------------------
  void WriteResponseFile();
  /// Summary, confirmation and the start. Returns only when the user rejected the summary, so
  /// that the question flow starts its next pass; every other road ends the program.
  void LaunchGame();
  void KeystrokeInjector();

  // ---- Stored configuration (src/config) -----------------------------------------------------
  void ReadConfigBlock();
  void PatchConfigBlock(const std::optional<std::string>& gameDir,
                        const std::optional<std::string>& launcherDir,
                        const std::optional<ColourScheme>& colours);
  void GameDirSetup();                                   // never returns
  void LauncherDirSetup();                               // never returns
  void ColourSchemeEditor();                             // never returns
  void RestartAfterSetup(const std::string& directory);  // never returns

  // ---- Chat macros (src/chatmacros) ----------------------------------------------------------
  /// Lists the first ten chat macros of GameDir's DEFAULT.CFG for changing and clearing; Enter
  /// writes them back in place, Esc returns without writing. Ends the program when the file has
  /// no chat macro line.
  void ChatMacroEditor();
  std::vector<std::string> ConfigLines;         // every line of DEFAULT.CFG, line 1 at index 0
  std::vector<std::string> ConfigLineEnds;      // the end each line had in the file
  std::size_t LineCount = 0;                    // ConfigLines.size()
  std::array<std::string, 11> MacroTexts{};     // entries 1 to MacroCount, in file order
  std::array<std::int16_t, 11> MacroNumbers{};  // entry k holds k - 1; element 0 shows numbers
  std::int16_t MacroCount = 0;                  // listed chat macro lines, at most 10
  /// The blanks and TABs behind the name of each listed chat macro line, written back as read.
  std::array<std::string, 11> MacroSeparators{};

 private:
  std::string errorReport_;
};

/// The line (CP437) that the error trap shows for a run-time error: the file and the system's
/// reason where the error names a file, else the error's own text.
std::string RunTimeErrorLine(const std::exception& error);
/// Upper-cases the letters a to z only (umlauts stay as they are).
std::string UpperCase(std::string text);
/// Removes blanks (not tabs) at both ends.
std::string TrimBlanks(const std::string& text);
/// Whether a directory text ends with a separator ("\" or "/").
bool EndsWithSeparator(const std::string& directory);

}  // namespace torvelin
