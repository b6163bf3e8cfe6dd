// The savegame question: the six slots of the catalogue as a list below the start-mode
// question, until an occupied slot is chosen.

#include "control/program.h"
#include "platform/cp437.h"

namespace torvelin {

void Program::AskSavegame() {
  if (Savegames.SavegameCount == 0) {
    ++QuestionRow;
    Screen.Locate(QuestionRow, 1);
    Screen.WriteLine(Cp437("Es wurden keine Savegames gefunden."));
    QuestionRow += 2;
    Settings.StartMode = "L";
    return;
  }
  std::int16_t selection = 1;
  std::int16_t redraw = 1;
  ++QuestionRow;
  Savegames.SlotNumbers[0] = 2;  // shows the number column
  const std::string emptySlot = Cp437("---- NICHT BELEGT! ----");
  for (;;) {
    std::int16_t top = 1;
    std::string keyText;  // empty: only Enter and Escape end the selection
    std::int16_t result = 0;
    ListSelector(Savegames.SlotTexts, 6, Savegames.SlotNumbers, 2, QuestionRow, selection, 27, 27,
                 top, 6, Colours.HighlightFg, Colours.HighlightBg, Colours.NormalFg,
                 Colours.NormalBg, redraw, keyText, result);
    // Escape and an empty slot leave the list standing; there is no way back from it.
    redraw = 0;
    if (result == 0 || Savegames.SlotTexts[result] == emptySlot) continue;
    Settings.SavegameSlot = result;
    QuestionRow += 7;
    return;
  }
}

}  // namespace torvelin
