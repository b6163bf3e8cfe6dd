#pragma once
/// The game start program: run by the shell as DOOM2, SERSETUP or IPXSETUP in the game
/// directory, it starts the game there, through DOSBox for the DOS game or through a source
/// port, with the network settings that the response file and the partner answer call for.
/// Under its own name it runs the game command of a batch file ("torvelin-start START.BAT"), or
/// prepares a game directory ("torvelin-start --prepare DIR [IWAD]", prepare.h).
/// Nothing it is given reaches a shell; a command, a batch file or a game that cannot be started
/// safely and playably gets a message and a non-zero status, and nothing is started.

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "gamestart/command/game_command.h"
#include "gamestart/engines.h"
#include "gamestart/roads/game_switches.h"
#include "gamestart/roads/road.h"
#include "gamestart/roads/sandbox_rules.h"
#include "platform/dos/dos_files.h"
#include "platform/native/native_files.h"
#include "platform/process/display_probe.h"
#include "platform/process/environment.h"
#include "platform/process/machine_addresses.h"
#include "platform/process/partner_probe.h"
#include "platform/process/processes.h"
#include "platform/process/question_input.h"
#include "platform/process/sandbox.h"
#include "platform/process/scratch_files.h"

namespace torvelin::gamestart {

/// The exit status of a start that did not happen, and of a call with wrong arguments.
inline constexpr int kNotStarted = 1;
inline constexpr int kUsage = 2;

/// The most that SET and START.BAT may hold: far more than the game's switches ever need, and
/// small enough that a planted file cannot make the game start read without end.
inline constexpr std::size_t kGameFileLimit = 64 * 1024;
/// The same for DEFAULT.CFG, of which the engine gets a copy: the game's own is about 2 KiB and
/// a source port's a few KiB, so no real one comes near it.
inline constexpr std::size_t kConfigurationLimit = 1024 * 1024;
/// The same for a savegame: the DOS game's are below 200 KiB, an engine's of a large level a
/// few MiB.
inline constexpr std::size_t kSavegameLimit = 16 * 1024 * 1024;
/// The most of the game directory's savegames that an engine is handed in all, the one it loads
/// included: far beyond a real directory's (the DOS game's six come to about 1 MiB), and small
/// enough that savegames planted in every slot cost neither the memory nor the disk they claim.
inline constexpr std::size_t kHandedSavegamesLimit = 4 * kSavegameLimit;

/// The host services the game start uses. `files` finds the game directory's files by their DOS
/// names relative to the current directory.
struct GameStartHost {
  DosFiles& files;
  Environment& environment;
  Processes& processes;
  ScratchFiles& scratch;
  QuestionInput& answers;
  std::ostream& questions;  // standard output: the partner question, what --help and --prepare
                            // report
  std::ostream& messages;   // standard error: the messages, the errors among them
  DisplayProbe& display;
  NativeFiles& nativeFiles;  // for making a game directory (--prepare)
  PartnerProbe& partners;    // whether a network game's waiting side answers
  MachineAddresses& addresses;
  Sandbox& sandbox;  // what DOSBox and the engines run in
};

class GameStart {
 public:
  explicit GameStart(const GameStartHost& host) : host_(host) {}

  /// Runs the program as started: `argv[0]` names the role, the rest are its arguments. Returns
  /// the exit status: the started program's, or kNotStarted / kUsage.
  int Run(const std::vector<std::string>& argv);

 private:
  int RunBatchFile(const std::string& batch);
  int Play(const GameCommand& command);
  bool TakePartner(const Partner& partner, bool dosbox, const NetworkGame& game);
  Findings Look();
  /// Sets engine_ (null: none installed); the message when the player's choice cannot be
  /// followed.
  std::optional<std::string> FindEngine();
  bool IsRealIwad(const std::string& path);
  std::optional<std::string> ReadGameFile(const std::string& file, std::size_t maxBytes);
  int RefuseUnopened(const std::string& file, const std::string& missing);
  int RunDosbox(const GameCommand& command, const DosboxNetwork& network);
  int RunSourcePort(Iwad iwad, const std::vector<std::string>& networkArguments,
                    const std::vector<std::string>& setWords);
  /// The settings an engine is given, and the file of its own kept between games.
  struct EngineSettings {
    std::optional<std::string> given;  // nothing: no settings file (no DEFAULT.CFG to copy)
    std::optional<std::string> kept;   // the engine's own file as the game directory had it
  };
  /// Nothing when a file to read is refused (the message is out).
  std::optional<EngineSettings> GiveSettings(const Engine& engine);
  /// After the game: the values the engine changed into DEFAULT.CFG, or its own file kept.
  void CarrySettingsBack(const Engine& engine, const EngineSettings& settings,
                         const std::string& copy);
  std::optional<std::string> ReadLoadedSavegame(const Engine& engine, int slot);
  /// Copies the game directory's savegames of the engine into its save directory; the copies by
  /// slot.
  std::map<int, std::string> HandSavegamesOver(const Engine& engine, int loadedSlot,
                                               const std::optional<std::string>& loaded,
                                               const std::string& saveDirectory);
  /// Puts every savegame the engine saved (new, or other than handed over) into the game
  /// directory.
  void CarrySavegamesBack(const Engine& engine, const std::map<int, std::string>& handed,
                          const std::string& saveDirectory);
  std::string Absolute(const std::string& hostPath);
  RunOptions Confined(const std::string& program, const std::string& privateDirectory,
                      const std::optional<std::string>& iwad, const SettingsDirectory& settings);
  std::optional<std::string> NotPlainSwitchFile(const GameSwitches& switches);
  int Refuse(const std::string& message);

  GameStartHost host_;
  std::string name_;                // the name started by, for the messages
  const Engine* engine_ = nullptr;  // the source port found, and its path
  std::string enginePath_;
};

}  // namespace torvelin::gamestart
