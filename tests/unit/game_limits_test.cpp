// torvelin and the game start agree on the game's limits: what torvelin writes into SET at either
// end of a limit the game start takes, and the next number up it refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/limits.h"
#include "gamestart/network/network_game.h"
#include "gamestart/roads/game_switches.h"
#include "launch/response_file.h"
#include "questions/game_settings.h"

namespace torvelin {
namespace {

using gamestart::GameRole;

struct LimitCase {
  const char* name;
  game::Limits limits;
  GameRole role;                                     // the name the shell starts the game by
  std::function<void(GameSettings&, int)> answered;  // the answers that give the number
};

void PrintTo(const LimitCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<LimitCase> kLimitCases = {
    {"Players", game::kPlayers, GameRole::IpxSetup,
     [](GameSettings& s, int n) {
       s.GameType = "I";
       s.PlayerCount = static_cast<std::int16_t>(n);
       s.IpxPort = 0;
     }},
    {"ComPorts", game::kComPorts, GameRole::SerialSetup,
     [](GameSettings& s, int n) {
       s.GameType = "S";
       s.ComPortNumber = static_cast<std::int16_t>(n);
       s.DetectComParams = "J";
     }},
    {"Levels", game::kLevels, GameRole::Doom2,
     [](GameSettings& s, int n) {
       s.StartMode = "L";
       s.StartLevel = static_cast<std::int16_t>(n);
     }},
    {"Skills", game::kSkills, GameRole::Doom2,
     [](GameSettings& s, int n) { s.SkillLevel = static_cast<std::int16_t>(n); }},
};

// Whether the game start takes SET as torvelin writes it for these answers: no network game
// refused, no switch of the game left out for its argument.
bool GameStartTakes(const LimitCase& c, int number, std::string& set) {
  GameSettings settings;
  settings.GameType = "N";
  c.answered(settings, number);
  set.clear();
  for (const std::string& line : ResponseFileLines(settings)) set += line + "\r\n";
  const std::vector<std::string> words = gamestart::SplitResponseWords(set);
  if (!gamestart::ReadNetworkGame(c.role, words).refusal.empty()) return false;
  const auto leftOut = gamestart::ReadGameSwitches(words).leftOut;
  return std::none_of(leftOut.begin(), leftOut.end(), [](const gamestart::LeftOut& out) {
    return out.reason == gamestart::LeftOutReason::kBadArgument;
  });
}

class GameLimitsTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(GameLimitsTest, WhatTorvelinWritesAtTheEndsTheGameStartTakesAndNoFurther) {
  const LimitCase& c = GetParam();
  std::string set;
  EXPECT_TRUE(GameStartTakes(c, c.limits.lowest, set)) << set;
  EXPECT_TRUE(GameStartTakes(c, c.limits.highest, set)) << set;
  EXPECT_FALSE(GameStartTakes(c, c.limits.highest + 1, set)) << set;
}

INSTANTIATE_TEST_SUITE_P(Limits, GameLimitsTest, ::testing::ValuesIn(kLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvelin
