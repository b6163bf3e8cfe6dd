#pragma once
/// The response file "SET" in the game directory: the game's switches, one per line, that the
/// game and its drivers read when started with "@SET".

#include <string>
#include <vector>

#include "questions/game_settings.h"

namespace torvelin {

inline constexpr const char* kResponseFileName = "SET";

/// The switch lines for `settings`, in the order the game expects them. Every field is read as
/// it stands, including values left from an earlier pass through the questionnaire.
std::vector<std::string> ResponseFileLines(const GameSettings& settings);

}  // namespace torvelin
