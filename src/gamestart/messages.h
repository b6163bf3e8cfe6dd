#pragma once
/// The game start's messages (UTF-8, for the terminal), each one line unless it says otherwise.
/// `name` is the name the program was started by ("DOOM2", "torvelin-start").

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gamestart/engines.h"
#include "gamestart/roads/road.h"

namespace torvelin::gamestart::messages {

/// Text from outside (arguments, a batch line) as it may be shown: control characters (C0, DEL
/// and the C1 controls U+0080 to U+009F) and bytes that are not UTF-8 as "?".
std::string Shown(std::string_view text);

/// The width of a terminal line: what --help, --prepare and the partner question print is
/// wrapped within it.
inline constexpr std::size_t kColumns = 80;

/// `text` with each line longer than `columns` characters broken at its last blank within them,
/// the rest indented by two more blanks than the line itself; a word or a quoted name („…“)
/// longer than a line stays whole.
std::string WithinColumns(std::string_view text, std::size_t columns = kColumns);

/// The calls of the game start, several lines within kColumns.
std::string Usage(std::string_view name);
std::string RefusedArguments(std::string_view name, std::string_view arguments);
std::string NoGame(std::string_view name);
std::string NoDriver(std::string_view name, std::string_view executable);
std::string NoResponseFile(std::string_view name, std::string_view file);
std::string NoRoad(std::string_view name, const MissingPackages& packages);
/// `display` and `waylandDisplay` are the values of DISPLAY and WAYLAND_DISPLAY, empty when unset.
std::string NoDisplay(std::string_view name, std::string_view display,
                      std::string_view waylandDisplay);
std::string FreedoomStandsIn(std::string_view name);
/// `why` is one of the reasons below.
std::string NetworkRefused(std::string_view name, std::string_view why);
// Why a network game of SET cannot be played; `given` is the value SET holds.
std::string NoSuchComPort(std::string_view given);
std::string NoStandardPortAddress(std::string_view given);
std::string NoPossibleIrq(std::string_view given);
std::string NoDialNumber();
std::string NoDialableNumber(std::string_view given);
std::string NoPossiblePlayerCount(std::string_view given);
std::string NoPartner(std::string_view name);
/// A modem game's number where no waiting side answers within `limit`.
std::string NobodyAnswersTheCall(std::string_view name, std::string_view address,
                                 std::chrono::milliseconds limit);
std::string UnsafeConfiguration(std::string_view name);
std::string BatchNameWithDirectory(std::string_view name, std::string_view batch);
std::string NoBatchFile(std::string_view name, std::string_view batch);
std::string NoCommandInBatch(std::string_view name, std::string_view batch);
std::string OtherLineInBatch(std::string_view name, std::string_view batch, std::string_view line);
std::string SecondCommandInBatch(std::string_view name, std::string_view batch,
                                 std::string_view line);
std::string Failure(std::string_view name, std::string_view what);

/// Words of SET that the engine is not given, and why.
std::string SwitchNotTheGames(std::string_view name, std::string_view words);
std::string SwitchBadArgument(std::string_view name, std::string_view words);
std::string SwitchEngineLacks(std::string_view name, std::string_view engine,
                              std::string_view words);
/// -MAXDEMO, which the engine records past: how its recording ends instead.
std::string MaxdemoEngineLacks(std::string_view name, std::string_view engine,
                               std::string_view words, RecordingEnd ends);
/// -LOADGAME, which the engine does not take: the savegame is loaded from its own menu instead.
std::string LoadgameEngineLacks(std::string_view name, std::string_view engine,
                                std::string_view words, int slot);
/// The player's choice of engine (TORVELIN_ENGINE) that cannot be followed.
std::string UnknownEngine(std::string_view name, std::string_view chosen,
                          const std::vector<std::string_view>& engines);
std::string ChosenEngineMissing(std::string_view name, std::string_view engine,
                                std::string_view package);
std::string ChosenEngineNotExecutable(std::string_view name, std::string_view chosen);
std::string NoNetworkInEngine(std::string_view name, std::string_view engine,
                              const std::vector<std::string_view>& engines);
/// A game file (SET, START.BAT, DEFAULT.CFG) that is not a plain file, or too large to be one.
std::string NotAPlainFile(std::string_view name, std::string_view file);
std::string FileTooLarge(std::string_view name, std::string_view file, std::size_t maxBytes);
/// A game directory that others may write, where the kernel offers no sandbox for the game.
std::string NoSandbox(std::string_view name, std::string_view directory);
/// A file named by a switch of SET (-FILE, -PLAYDEMO, -TIMEDEMO) that is not a plain file.
std::string SwitchFileNotPlain(std::string_view name, std::string_view file);
/// An IWAD whose header claims more lumps than any real one has.
std::string IwadTooLarge(std::string_view name, std::string_view file, std::size_t lumps);
std::string DosGameNeedsDosbox(std::string_view name);
std::string NoSavegame(std::string_view name, std::string_view file);
std::string NotTheEnginesSavegame(std::string_view name, std::string_view file,
                                  std::string_view engine);
/// A savegame made in the game that could not be put into the game directory.
std::string SavegameNotKept(std::string_view name, std::string_view file, std::string_view why);
/// Settings the engine changed that could not be written into the game directory.
std::string SettingsNotKept(std::string_view name, std::string_view file, std::string_view why);
/// The reasons for those two where no system call failed: a file beyond the bound it is read
/// to, and one that is no plain file.
std::string LargerThan(std::size_t maxBytes);
std::string NoPlainFile();
// The preparation of a game directory (`--prepare`); `directory` and `path` are host paths.
std::string PrepareNotADirectory(std::string_view name, std::string_view directory);
std::string PrepareNoParent(std::string_view name, std::string_view directory,
                            std::string_view parent);
std::string PrepareNoSuchIwad(std::string_view name, std::string_view path);
std::string PrepareNotAnIwad(std::string_view name, std::string_view path);
std::string PrepareIwadPassedOver(std::string_view name, std::string_view path);
/// `directories`: the places looked in, joined by ", ".
std::string PrepareNoIwadFound(std::string_view name, std::string_view directories);
std::string PrepareHeading(std::string_view name, std::string_view directory);
std::string PrepareMadeDirectory();
std::string PrepareMade(std::string_view file);
std::string PrepareMadeLink(std::string_view file, std::string_view target);
/// `files`: the game files that were there already, joined by ", ".
std::string PrepareKept(std::string_view files);
std::string PrepareNextStep(std::string_view directory);
/// The content of the DOS programs' and the modem files' stand-ins in a prepared directory:
/// ASCII only, so that it reads the same as CP437 and as UTF-8, CR LF, and never "MZ" at the
/// start, so the game start never takes it for the DOS game.
std::string PlaceholderProgram();
std::string PlaceholderModemFile();

// The partner question of a cable or IPX game and what follows an answer, on the questions'
// stream (no name before them). `address` is "host:port".
std::string PartnerIntroduction();
/// The question itself, without a line end: the answer is typed behind it.
std::string PartnerPrompt();
std::string PartnerAnswerRefused();
/// `addresses`: this machine's addresses a partner can reach (none: only one on it).
std::string WaitingForPartner(std::uint16_t port, const std::vector<std::string>& addresses);
std::string NoIpv6Partner();
std::string AskingPartner(std::string_view address);
std::string NobodyWaits(std::string_view address, std::chrono::milliseconds limit);
std::string ConnectingToPartner(std::string_view address);

}  // namespace torvelin::gamestart::messages
