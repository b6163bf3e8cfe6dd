#pragma once
/// The command-line switches: the start-up and the restart after a directory setup both look a
/// command tail up here.

#include <array>
#include <string_view>

namespace torvelin {

/// What a switch opens.
enum class SwitchAction { kNone, kColourSchemeEditor, kHelpNotice };

struct CommandSwitch {
  std::string_view text;
  SwitchAction action;
};

inline constexpr std::array<CommandSwitch, 7> kCommandSwitches = {{
    {"-CS", SwitchAction::kColourSchemeEditor},
    {"-H", SwitchAction::kHelpNotice},
    {"-?", SwitchAction::kHelpNotice},
    {"-HELP", SwitchAction::kHelpNotice},
    {"/H", SwitchAction::kHelpNotice},
    {"/?", SwitchAction::kHelpNotice},
    {"/HELP", SwitchAction::kHelpNotice},
}};

/// The action of the switch that `tail` (leading blanks removed, upper-cased) is as a whole;
/// kNone for any other tail, "-CS " with its trailing blank among them.
constexpr SwitchAction SwitchActionOf(std::string_view tail) {
  for (const CommandSwitch& entry : kCommandSwitches) {
    if (tail == entry.text) return entry.action;
  }
  return SwitchAction::kNone;
}

}  // namespace torvelin
