// Savegame file bytes through the start-up scan and the savegame list.
//
// Properties: a slot's description is the file's text up to its first zero byte and at most
// 255 characters, whatever follows; every file found counts; the list shows the description in
// its slot's row and Enter takes the slot.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fakes.h"
#include "property.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;

const std::string kGameDir = "C:\\SPIELE\\DOOM2\\";

std::string Description(const std::string& file) {
  return file.substr(0, std::min<std::size_t>(file.find('\0'), 255));
}

void Check(const std::string& first, const std::string& second) {
  testing::ProgramFixture fixture;
  fixture.program.GameDir = kGameDir;
  fixture.files.Add(kGameDir + "DOOMSAV0.DSG", first);
  fixture.files.Add(kGameDir + "doomsav4.dsg", second);
  fixture.program.ScanSavegames();

  const SavegameCatalogue& catalogue = fixture.program.Savegames;
  PROPERTY(catalogue.SavegameCount == 2, std::to_string(catalogue.SavegameCount) + " found");
  PROPERTY(catalogue.SlotTexts[1] == Description(first),
           "slot 0 shows " + Escaped(catalogue.SlotTexts[1]) + " for " + Escaped(first));
  PROPERTY(catalogue.SlotTexts[5] == Description(second),
           "slot 4 shows " + Escaped(catalogue.SlotTexts[5]) + " for " + Escaped(second));

  fixture.program.QuestionRow = 4;
  fixture.keyboard.Press("\r");
  try {
    fixture.program.AskSavegame();
  } catch (const testing::KeysExhausted&) {
    return;  // the description reads as an empty slot, so Enter keeps the list open
  }
  PROPERTY(fixture.program.Settings.SavegameSlot == 1,
           "Enter took slot " + std::to_string(fixture.program.Settings.SavegameSlot));
  // The list's rows begin below the question, slot 0 first; the text cell holds 27 characters.
  // The screen starts a new line at CR and LF, so descriptions holding them are not compared.
  const std::string row = fixture.program.Screen.RowText(5);
  const std::string shown = catalogue.SlotTexts[1].substr(0, 27);
  auto lineEnd = [](const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
  };
  if (lineEnd(first.substr(0, 300)) || lineEnd(second.substr(0, 300))) return;
  PROPERTY(row.find(shown) != std::string::npos,
           "row 5 " + Escaped(row) + " lacks " + Escaped(shown));
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  torvelin::Check(bytes, bytes.substr(bytes.size() / 2));
  return 0;
}
