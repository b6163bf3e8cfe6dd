/*
 * Checks the start decision on hand-built findings and environment values, so no test needs
 * DOSBox, an engine or a display on the host. The configuration test begins with a plain case that
 * must succeed and then spoils one input at a time.
 */
#include "gamestart/road.h"

#include <gtest/gtest.h>

#include "gamestart/dosbox_road.h"

namespace torvelin::gamestart {
namespace {

// With the flags 10111 there is a DOS game but no DOSBox, so a source port plays, and the game's
// own IWAD wins over Freedoom. With 01011 both IWADs and DOSBox are there, yet neither road opens.
TEST(RoadTest, DosboxForTheDosGameElseASourcePortWithTheBestIwadElseNothing) {
  struct Case {
    Findings findings;  // dosGame, dosbox, sourcePort, gameIwad, freedoom
    RoadChoice expected;
    const char* missing;  // the packages named when there is no road
  } cases[] = {
      {{true, true, true, true, true}, {Road::kDosbox, Iwad::kNone}, ""},
      {{true, true, false, false, false}, {Road::kDosbox, Iwad::kNone}, ""},
      {{true, false, true, true, true}, {Road::kSourcePort, Iwad::kGame}, ""},
      {{false, true, true, true, false}, {Road::kSourcePort, Iwad::kGame}, ""},
      {{false, true, true, false, true}, {Road::kSourcePort, Iwad::kFreedoom}, ""},
      {{false, false, false, false, false},
       {Road::kNone, Iwad::kNone},
       "chocolate-doom und freedoom"},
      {{false, true, false, true, true}, {Road::kNone, Iwad::kNone}, "chocolate-doom"},
      {{false, false, true, false, false}, {Road::kNone, Iwad::kNone}, "freedoom"},
      {{true, false, false, true, false},
       {Road::kNone, Iwad::kNone},
       "dosbox (für das DOS-Spiel) oder chocolate-doom"},
      {{true, false, false, false, false},
       {Road::kNone, Iwad::kNone},
       "dosbox (für das DOS-Spiel) oder chocolate-doom und freedoom"},
      {{true, false, true, false, false},
       {Road::kNone, Iwad::kNone},
       "dosbox (für das DOS-Spiel) oder freedoom"},
  };
  for (const Case& c : cases) {
    const Findings& f = c.findings;
    // std::to_string prints a bool as 0 or 1, so a failing row is named by its flags, such as
    // 10111.
    const std::string label = std::to_string(f.dosGame) + std::to_string(f.dosbox) +
                              std::to_string(f.sourcePort) + std::to_string(f.gameIwad) +
                              std::to_string(f.freedoom);
    EXPECT_EQ(ChooseRoad(f), c.expected) << label;
    if (c.expected.road == Road::kNone) {
      EXPECT_EQ(MissingPackages(f), c.missing) << label;
    }
  }
}

TEST(RoadTest, ADisplayIsAnyOfTheThreeVariablesWithAValue) {
  using V = std::optional<std::string>;
  EXPECT_TRUE(HasDisplay(":0", std::nullopt, std::nullopt));
  EXPECT_TRUE(HasDisplay(std::nullopt, "wayland-0", std::nullopt));
  EXPECT_TRUE(HasDisplay(std::nullopt, std::nullopt, "dummy"));
  // Empty values are passed over, so the third one still decides.
  EXPECT_TRUE(HasDisplay("", "", "x11"));
  EXPECT_FALSE(HasDisplay(std::nullopt, std::nullopt, std::nullopt));
  EXPECT_FALSE(HasDisplay(V(""), V(""), V("")));
}

TEST(DosboxRoadTest, LinesWithControlCharactersAreNeverWritten) {
  const GameCommand doom2{&kGamePrograms[0], "@SET"};
  const GameCommand serialSetup{&kGamePrograms[1], "@SET"};
  const GameCommand ipxSetup{&kGamePrograms[2], "@SET"};
  // The same path and command without a control character must give a configuration, or the
  // refusals below would prove nothing.
  EXPECT_TRUE(DosboxConfiguration("/tmp/p/spiel", doom2, {}).has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", {&kGamePrograms[0], "@SET\nDEL *.*"}, {}).has_value());
  EXPECT_FALSE(DosboxConfiguration("/tmp/p\n[autoexec]", doom2, {}).has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", serialSetup, {{"[serial]", "serial1=modem\r"}, {}})
          .has_value());
  // The blank after the 1b ends the hex escape; a digit there would be read as part of it.
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", ipxSetup, {{}, {"ipxnet connect a\x1b 1"}}).has_value());
}

}  // namespace
}  // namespace torvelin::gamestart
