// The savegame catalogue: the descriptions of the six game slots, read once at start-up, and the
// savegame question, which lists them below the start-mode question until an occupied slot is
// chosen.

#include <algorithm>

#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

// The text of a slot without a savegame file; choosing it keeps the list open.
const std::string kEmptySlotText = Cp437("---- NICHT BELEGT! ----");

}  // namespace

void Program::ScanSavegames() {
  // Descriptions are short in practice; a file without a zero byte is read no further than this.
  constexpr std::size_t kDescriptionLimit = 255;
  Savegames.SavegameCount = 0;
  for (int slot = 0; slot <= 5; ++slot) {
    const int k = slot + 1;
    Savegames.SlotNumbers[k] = static_cast<std::int16_t>(k);
    Savegames.SlotTexts[k] = kEmptySlotText;
    const std::string name = GameDir + "doomsav" + static_cast<char>('0' + slot) + ".dsg";
    if (FileExists(name) == 0) continue;
    ++Savegames.SavegameCount;
    std::string description = host.files.ReadBytes(name, 1, kDescriptionLimit + 1);
    description.resize(std::min(description.find('\0'), kDescriptionLimit));
    Savegames.SlotTexts[k] = description;
  }
  if (Savegames.SavegameCount > 0) host.commands.Run("attrib +h " + GameDir + "doomsav?.dsg");
  Screen.WriteLine(std::to_string(Savegames.SavegameCount) + " Savegames found.");
}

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
  for (;;) {
    std::int16_t top = 1;
    std::string keyText;  // empty: only Enter and Escape end the selection
    std::int16_t result = 0;
    ListSelector(Savegames.SlotTexts, 6, Savegames.SlotNumbers, 2, QuestionRow, selection, 27, 27,
                 top, 6, Colours.HighlightFg, Colours.HighlightBg, Colours.NormalFg,
                 Colours.NormalBg, redraw, keyText, result);
    // Escape and an empty slot leave the list standing; there is no way back from it.
    redraw = 0;
    if (result == 0 || Savegames.SlotTexts[result] == kEmptySlotText) continue;
    Settings.SavegameSlot = result;
    QuestionRow += 7;
    return;
  }
}

}  // namespace torvelin
