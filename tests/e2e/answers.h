#pragma once
/// Walking the questionnaire in a session: each prompt is awaited, then its answer typed.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"

namespace torvelin::e2e {

using Answers = std::vector<std::pair<std::string, std::string>>;

/// A normal game from level 7 on skill 3 without respawning or fast monsters, started directly.
inline Answers DirectNormalGame() {
  return {
      {"Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : ", ""},
      {"Levelwarp, Savegame oder Demo (L/S/D) : ", ""},
      {"Startlevel (1-32) : ", "7"},
      {"Schwierigkeitsgrad (1-5) : ", "3"},
      {"Monster ausschalten (N/J) : ", ""},
      {"Respawning Monsters (J/N) : ", "n"},
      {"Schnellere Monster (J/N) : ", "n"},
      {"Wollen Sie sonstige Schalter benutzen (N/J) : ", ""},
      {"Sind diese Angaben richtig (J/N) : ", ""},
      {"START.BAT erzeugen, oder DOOM2 direkt starten (D/S) : ", ""},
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
