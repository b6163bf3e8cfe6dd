#include "game/engines.h"

#include <gtest/gtest.h>

namespace torvelin::game {
namespace {

// The slot of a file the engine left in its save directory decides where it is carried back;
// anything else there (a half-written temp.dsg, a name with a leading zero) is no savegame.
TEST(SavegameSlotTest, ReadsTheEnginesOwnNamesOnly) {
  const Savegames woof{"woofsav", SavegameCheck::kWoofHeader};
  const Savegames dsda{"dsda-doom-savegame", SavegameCheck::kNone};
  struct Case {
    const Savegames& savegames;
    const char* name;
    std::optional<int> slot;
  } cases[] = {
      {kDosGameSavegames, "doomsav0.dsg", 0},
      {kDosGameSavegames, "DOOMSAV5.DSG", 5},
      {woof, "woofsav12.dsg", 12},
      {dsda, "dsda-doom-savegame3.dsg", 3},
      {kDosGameSavegames, "doomsav.dsg", {}},
      {kDosGameSavegames, "doomsav01.dsg", {}},
      {kDosGameSavegames, "doomsav100.dsg", {}},
      {kDosGameSavegames, "doomsav1.dsg.tmp", {}},
      {kDosGameSavegames, "temp.dsg", {}},
      {kDosGameSavegames, "doomsavx.dsg", {}},
      {woof, "doomsav1.dsg", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SavegameSlot(c.savegames, c.name), c.slot) << c.name;
  EXPECT_EQ(SavegameName(dsda, 7), "dsda-doom-savegame7.dsg");
}

}  // namespace
}  // namespace torvelin::game
