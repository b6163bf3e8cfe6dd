#pragma once
/// Walking the questionnaire in a session: the prompts come as the program asks them, and each
/// gets the answer a test gives for it, else its answer in the default walk (prompts.h), so a
/// test names only the answers it cares about.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"
#include "prompts.h"

namespace torvelin::e2e {

/// Answers in the order they are typed: each to the next time its prompt is asked.
using Answers = std::vector<std::pair<std::string, std::string>>;

namespace walk {

/// The position of `prompt` in the default walk, or -1.
inline int FlowPosition(std::string_view prompt) {
  for (int i = 0; i < static_cast<int>(std::size(prompts::kDefaultWalk)); ++i) {
    if (prompt == prompts::kDefaultWalk[i].prompt) return i;
  }
  return -1;
}

/// The position of the prompt the program waits on (the cursor's row holds that prompt alone and
/// the cursor stands right behind it), or -1.
inline int PromptShown(const VirtualTerminal& screen) {
  const CursorState cursor = screen.Cursor();
  const std::string row = screen.TrimmedRow(cursor.row);
  for (int i = 0; i < static_cast<int>(std::size(prompts::kDefaultWalk)); ++i) {
    std::string_view prompt = prompts::kDefaultWalk[i].prompt;
    int cells = 0;  // the cursor counts cells, the prompt is UTF-8
    for (char c : prompt) cells += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    while (!prompt.empty() && prompt.back() == ' ') prompt.remove_suffix(1);
    if (row == prompt && cursor.column == cells + 1) return i;
  }
  return -1;
}

/// Waits until the program is idle and returns the position of the prompt it waits on, or -1.
inline int NextPrompt(PtySession& session) {
  if (session.WaitForIdle()) {
    if (const int shown = PromptShown(session.Screen()); shown >= 0) return shown;
  }
  // A program started by a shell can find the shell idle for a moment before it shows.
  session.WaitUntil([&] { return PromptShown(session.Screen()) >= 0; },
                    std::chrono::milliseconds(500));
  return PromptShown(session.Screen());
}

}  // namespace walk

/// Walks on from where the session stands until the program asks `prompt`, which is left
/// unanswered: every prompt before it gets its answer in the default walk. Fails at once, naming
/// `prompt`, when the program waits on anything but a prompt of the questionnaire (another
/// screen, a shell, its end) or asks a question that comes after `prompt` in the flow, so that
/// `prompt` was passed by. The game type begins the next pass and is waited for across the end
/// of the one before.
inline ::testing::AssertionResult WalkTo(PtySession& session, std::string_view prompt) {
  const int wanted = walk::FlowPosition(prompt);
  if (wanted < 0) return ::testing::AssertionFailure() << "no questionnaire prompt: " << prompt;
  for (;;) {
    const int shown = walk::NextPrompt(session);
    if (shown < 0) {
      const VirtualTerminal& screen = session.Screen();
      return ::testing::AssertionFailure()
             << "waiting for \"" << prompt << "\", the program asks no question of the walk: \""
             << screen.TrimmedRow(screen.Cursor().row) << "\"\n"
             << screen.Dump();
    }
    if (shown == wanted) return ::testing::AssertionSuccess();
    if (shown > wanted && wanted != walk::FlowPosition(prompts::kGameType)) {
      return ::testing::AssertionFailure()
             << "\"" << prompt << "\" was not asked; the program asks \""
             << prompts::kDefaultWalk[shown].prompt << "\"\n"
             << session.Screen().Dump();
    }
    session.TypeLine(prompts::kDefaultWalk[shown].answer);
  }
}

/// Walks the questionnaire until every answer of `given` has been typed, each when its prompt is
/// asked (WalkTo); the prompts in between get their answers in the default walk.
inline ::testing::AssertionResult Answer(PtySession& session, const Answers& given) {
  for (const auto& [prompt, answer] : given) {
    if (auto reached = WalkTo(session, prompt); !reached) return reached;
    session.TypeLine(answer);
  }
  return ::testing::AssertionSuccess();
}

/// Answer, then on by the default walk until the program asks `stop`, left unanswered.
inline ::testing::AssertionResult AnswerUntil(PtySession& session, const Answers& given,
                                              std::string_view stop) {
  if (auto answered = Answer(session, given); !answered) return answered;
  return WalkTo(session, stop);
}

/// A normal game from level 7 on skill 3 without respawning or fast monsters, started directly.
inline Answers DirectNormalGame() {
  using namespace prompts;
  return {{kStartLevel, "7"},   {kSkill, "3"},       {kRespawnMonsters, "n"},
          {kFastMonsters, "n"}, {kConfirmation, ""}, {kLaunchChoice, ""}};
}

/// A level warp with every default, the further switches opened with every one of them left at
/// its default, and the chat macro editor asked for.
inline Answers ToTheChatMacroEditor() {
  using namespace prompts;
  return {{kGameType, "N"}, {kStartMode, "L"}, {kOtherSwitches, "J"}, {kChatMacros, "J"}};
}

}  // namespace torvelin::e2e
