#pragma once
/// The game start's messages (UTF-8, for the terminal), each one line unless it says otherwise.
/// `name` is the name the program was started by ("DOOM2", "torvelin-start").

#include <string>
#include <string_view>

namespace torvelin::gamestart::messages {

/// Text from outside (arguments, a batch line) as it may be shown: control characters (C0, DEL
/// and the C1 controls U+0080 to U+009F) and bytes that are not UTF-8 as "?".
std::string Shown(std::string_view text);

std::string Usage(std::string_view name);
std::string RefusedArguments(std::string_view name, std::string_view arguments);
std::string NoGame(std::string_view name);
std::string NoDriver(std::string_view name, std::string_view executable);
std::string NoResponseFile(std::string_view name, std::string_view file);
std::string NoRoad(std::string_view name, std::string_view packages);
/// `display` and `waylandDisplay` are the values of DISPLAY and WAYLAND_DISPLAY, empty when unset.
std::string NoDisplay(std::string_view name, std::string_view display,
                      std::string_view waylandDisplay);
std::string FreedoomStandsIn(std::string_view name);
std::string NetworkRefused(std::string_view name, std::string_view why);
std::string NoPartner(std::string_view name);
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
/// The player's choice of engine (TORVELIN_ENGINE) that cannot be followed.
std::string UnknownEngine(std::string_view name, std::string_view chosen, std::string_view engines);
std::string ChosenEngineMissing(std::string_view name, std::string_view engine,
                                std::string_view package);
std::string ChosenEngineNotExecutable(std::string_view name, std::string_view chosen);
std::string NoNetworkInEngine(std::string_view name, std::string_view engine,
                              std::string_view engines);
/// A game file (SET, START.BAT, DEFAULT.CFG) that is not a plain file, or too large to be one.
std::string NotAPlainFile(std::string_view name, std::string_view file);
std::string FileTooLarge(std::string_view name, std::string_view file, std::size_t maxBytes);
std::string PlantedLink(std::string_view name, std::string_view link);
std::string DosGameNeedsDosbox(std::string_view name);
std::string NoSavegame(std::string_view name, std::string_view file);
std::string NotTheEnginesSavegame(std::string_view name, std::string_view file,
                                  std::string_view engine);
/// A savegame made in the game that could not be put into the game directory.
std::string SavegameNotKept(std::string_view name, std::string_view file, std::string_view why);
/// Settings the engine changed that could not be written into the game directory.
std::string SettingsNotKept(std::string_view name, std::string_view file, std::string_view why);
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

}  // namespace torvelin::gamestart::messages
