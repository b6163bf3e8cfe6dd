#pragma once
/// The engines' settings files between games. Each is a text of "name value" lines, as
/// DEFAULT.CFG is: the first word of a line names a setting, the rest of the line (blanks around
/// it left out) is its value; any other line (a comment, a blank one) is no setting.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin::gamestart {

/// Every setting of a file by name, the first line of a name counting.
std::map<std::string, std::string> SettingValues(std::string_view content);

/// `content` with the setting `name` at `value`: its first line keeps its own name, blanks and
/// line end, with the value put in; a file without it gets a line "name value" at its end. A
/// line without an end (the last, or the new one) is ended as the first line is, with LF in a file
/// that has no line end yet (an engine's own).
std::string WithSetting(const std::string& content, const std::string& name,
                        const std::string& value);

/// What DEFAULT.CFG holds once the values an engine changed are carried back: `given` is the
/// copy the engine was given, `written` what it left in the copy's place. A setting whose value
/// the engine wrote otherwise than it was given is set in `defaultCfg` where DEFAULT.CFG has it;
/// every other line (a setting the copy lacked included) stays as it is. Nothing when no value
/// of DEFAULT.CFG changes.
std::optional<std::string> CarriedBack(const std::string& defaultCfg, const std::string& given,
                                       const std::string& written);

/// The chat macros of DEFAULT.CFG, "chatmacro0" to "chatmacro9", with their values as they
/// stand there (in quotes).
std::vector<std::pair<std::string, std::string>> ChatMacroSettings(std::string_view defaultCfg);

}  // namespace torvelin::gamestart
