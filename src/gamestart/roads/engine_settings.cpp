/*
 * Reads and edits settings text line by line. One line parser gives a setting's name and the
 * position of its value; SettingValues copies the values out, and WithSetting writes into that
 * same span, so the rest of the line survives. CarriedBack compares three such maps to find an
 * engine's changes and applies them one by one through WithSetting.
 */
#include "gamestart/roads/engine_settings.h"

#include "platform/dos/dos_files.h"

namespace torvelin::gamestart {
namespace {

constexpr std::string_view kBlanks = " \t";

/// Where a setting's name and value lie in a line; nothing for a line that holds no value.
struct SettingLine {
  std::string name;
  std::size_t valueStart;
  std::size_t valueEnd;
};

// For "a  1" the name is "a" and the value runs from 3 to 4, the end being one past its last
// character. Blanks inside a value stay part of it; a name with nothing after it gives nothing.
std::optional<SettingLine> ReadSettingLine(std::string_view line) {
  const std::size_t nameStart = line.find_first_not_of(kBlanks);
  if (nameStart == std::string_view::npos) return std::nullopt;
  const std::size_t nameEnd = line.find_first_of(kBlanks, nameStart);
  if (nameEnd == std::string_view::npos) return std::nullopt;
  const std::size_t valueStart = line.find_first_not_of(kBlanks, nameEnd);
  if (valueStart == std::string_view::npos) return std::nullopt;
  const std::size_t valueEnd = line.find_last_not_of(kBlanks) + 1;
  return SettingLine{std::string(line.substr(nameStart, nameEnd - nameStart)), valueStart,
                     valueEnd};
}

}  // namespace

std::map<std::string, std::string> SettingValues(std::string_view content) {
  std::map<std::string, std::string> values;
  for (const std::string& line : SplitLinesWithEnds(std::string(content)).lines) {
    if (auto setting = ReadSettingLine(line)) {
      // emplace leaves a name that is already there alone, so this is the value of the same line
      // WithSetting would edit.
      values.emplace(setting->name,
                     line.substr(setting->valueStart, setting->valueEnd - setting->valueStart));
    }
  }
  return values;
}

std::string WithSetting(const std::string& content, const std::string& name,
                        const std::string& value) {
  LinesWithEnds split = SplitLinesWithEnds(content);
  for (std::string& line : split.lines) {
    auto setting = ReadSettingLine(line);
    if (!setting || setting->name != name) continue;
    line.replace(setting->valueStart, setting->valueEnd - setting->valueStart, value);
    return JoinLinesWithEnds(split.lines, split.ends);
  }
  // A file without line ends yet is an engine's own, which ends its lines with LF.
  split.lines.push_back(name + " " + value);
  // The size is taken after push_back, so the new line gets an end too.
  if (split.ends.empty() || split.ends.front().empty()) {
    split.ends.assign(split.lines.size(), "\n");
  }
  return JoinLinesWithEnds(split.lines, split.ends);
}

std::optional<std::string> CarriedBack(const std::string& defaultCfg, const std::string& given,
                                       const std::string& written) {
  const std::map<std::string, std::string> before = SettingValues(given);
  const std::map<std::string, std::string> known = SettingValues(defaultCfg);
  std::string result = defaultCfg;
  bool changed = false;
  for (const auto& [name, value] : SettingValues(written)) {
    // A setting the engine was not given holds its own default, not a change: DEFAULT.CFG got
    // it only meanwhile, and keeps its value.
    auto was = before.find(name);
    auto current = known.find(name);
    // With 9 given and 7 written, a current 9 becomes 7, and so does a 10 set meanwhile; a current
    // 7 needs no edit.
    if (current == known.end() || was == before.end() || was->second == value ||
        current->second == value) {
      continue;
    }
    // A name comes up once in the map, so comparing with the values of the unedited text stays
    // right while result changes.
    result = WithSetting(result, name, value);
    changed = true;
  }
  if (!changed) return std::nullopt;
  return result;
}

std::vector<std::pair<std::string, std::string>> ChatMacroSettings(std::string_view defaultCfg) {
  const std::map<std::string, std::string> values = SettingValues(defaultCfg);
  std::vector<std::pair<std::string, std::string>> macros;
  for (int i = 0; i <= 9; ++i) {
    const std::string name = "chatmacro" + std::to_string(i);
    // A macro the file lacks is skipped, so the list can be shorter than ten or empty.
    if (auto it = values.find(name); it != values.end()) macros.emplace_back(name, it->second);
  }
  return macros;
}

}  // namespace torvelin::gamestart
