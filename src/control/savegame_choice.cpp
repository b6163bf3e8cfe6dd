// The savegame catalogue: the descriptions of the six game slots, read once at start-up, and the
// savegame question, which lists them below the start-mode question until an occupied slot is
// chosen.

#include <algorithm>

#include "control/program.h"
#include "game/engines.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

// The text of a slot without a savegame file; choosing it keeps the list open.
const std::string kEmptySlotText = Cp437("---- NICHT BELEGT! ----");

/// The savegames of the game the next start plays: the DOS game's in DOSBox, else those of the
/// engine the game start chooses, as it chooses it.
const game::Savegames& PlayingSavegames(Program& program) {
  Host& host = program.host;
  const std::string exe = program.GameDir + "DOOM2.EXE";
  if (host.programs.Find(std::string(game::kDosboxProgram)) && program.FileExists(exe) != 0 &&
      game::IsDosProgram(host.files.ReadBytes(exe, 1, 2))) {
    return game::kDosGameSavegames;
  }
  const game::EngineChoice choice =
      game::ChooseEngine(host.environment.Variable(std::string(game::kEngineVariable)),
                         {[&](const std::string& name) { return host.programs.Find(name); },
                          [&](const std::string& link) { return host.programs.Resolve(link); }});
  return game::SavegamesOfTheGame(false, choice);
}

}  // namespace

void Program::ScanSavegames() {
  // Descriptions are short in practice; a file without a zero byte is read no further than this.
  constexpr std::size_t kDescriptionLimit = 255;
  Savegames.SavegameCount = 0;
  const game::Savegames& naming = PlayingSavegames(*this);
  for (int slot = 0; slot <= 5; ++slot) {
    const int k = slot + 1;
    Savegames.SlotNumbers[k] = static_cast<std::int16_t>(k);
    Savegames.SlotTexts[k] = kEmptySlotText;
    const std::string name = GameDir + game::SavegameName(naming, slot);
    if (FileExists(name) == 0) continue;
    ++Savegames.SavegameCount;
    std::string description = host.files.ReadBytes(name, 1, kDescriptionLimit + 1);
    description.resize(std::min(description.find('\0'), kDescriptionLimit));
    Savegames.SlotTexts[k] = description;
  }
  if (Savegames.SavegameCount > 0) {
    host.commands.Run("attrib +h " + GameDir + std::string(naming.prefix) + "?.dsg");
  }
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
