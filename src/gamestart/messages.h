#pragma once
/// The game start's messages (UTF-8, for the terminal), each one line unless it says otherwise.
/// `name` is the name the program was started by ("DOOM2", "torvelin-start").

#include <string>
#include <string_view>

namespace torvelin::gamestart::messages {

/// Text from outside (arguments, a batch line) as it may be shown: control characters as "?".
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

}  // namespace torvelin::gamestart::messages
