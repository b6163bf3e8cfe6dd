#pragma once
/// Walking the questionnaire in a session: each prompt is awaited, then its answer typed.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"
#include "prompts.h"

namespace torvelin::e2e {

using Answers = std::vector<std::pair<std::string, std::string>>;

/// A normal game from level 7 on skill 3 without respawning or fast monsters, started directly.
inline Answers DirectNormalGame() {
  return {
      {prompts::kGameType, ""},      {prompts::kStartMode, ""},
      {prompts::kStartLevel, "7"},   {prompts::kSkill, "3"},
      {prompts::kMonstersOff, ""},   {prompts::kRespawnMonsters, "n"},
      {prompts::kFastMonsters, "n"}, {prompts::kOtherSwitches, ""},
      {prompts::kConfirmation, ""},  {prompts::kLaunchChoice, ""},
  };
}

/// A level warp with every default, the further switches opened with every one of them left at
/// its default, and the chat macro editor asked for.
inline Answers ToTheChatMacroEditor() {
  using namespace prompts;
  return {
      {kGameType, "N"},   {kStartMode, "L"},      {kStartLevel, ""},   {kSkill, ""},
      {kMonstersOff, ""}, {kRespawnMonsters, ""}, {kFastMonsters, ""}, {kOtherSwitches, "J"},
      {kTurbo, ""},       {kJoystick, ""},        {kMouse, ""},        {kSound, ""},
      {kMusic, ""},       {kEffects, ""},         {kRecordDemo, ""},   {kLoadWad, ""},
      {kChatMacros, "J"},
  };
}

/// Answers each prompt in turn; a failure names the prompt that did not come.
inline ::testing::AssertionResult Answer(PtySession& session, const Answers& answers) {
  for (const auto& [prompt, answer] : answers) {
    if (!session.WaitForPrompt(prompt)) {
      return ::testing::AssertionFailure() << "no prompt \"" << prompt << "\"\n"
                                           << session.Screen().Dump();
    }
    session.TypeLine(answer);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace torvelin::e2e
