#include "gamestart/road.h"

#include <gtest/gtest.h>

#include "gamestart/dosbox_road.h"

namespace torvelin::gamestart {
namespace {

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
       "sudo apt install chocolate-doom freedoom"},
      {{false, true, false, true, true}, {Road::kNone, Iwad::kNone}, "sudo apt install chocolate-doom"},
      {{false, false, true, false, false}, {Road::kNone, Iwad::kNone}, "sudo apt install freedoom"},
      {{true, false, false, true, false},
       {Road::kNone, Iwad::kNone},
       "sudo apt install dosbox (für das DOS-Spiel) oder sudo apt install chocolate-doom"},
      {{true, false, false, false, false},
       {Road::kNone, Iwad::kNone},
       "sudo apt install dosbox (für das DOS-Spiel) oder sudo apt install chocolate-doom "
       "freedoom"},
      {{true, false, true, false, false},
       {Road::kNone, Iwad::kNone},
       "sudo apt install dosbox (für das DOS-Spiel) oder sudo apt install freedoom"},
  };
  for (const Case& c : cases) {
    const Findings& f = c.findings;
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
  EXPECT_TRUE(HasDisplay("", "", "x11"));
  EXPECT_FALSE(HasDisplay(std::nullopt, std::nullopt, std::nullopt));
  EXPECT_FALSE(HasDisplay(V(""), V(""), V("")));
}

TEST(DosboxRoadTest, LinesWithControlCharactersAreNeverWritten) {
  EXPECT_TRUE(DosboxConfiguration("/tmp/p/spiel", "DOOM2 @SET", {}).has_value());
  EXPECT_FALSE(DosboxConfiguration("/tmp/p/spiel", "DOOM2 @SET\nDEL *.*", {}).has_value());
  EXPECT_FALSE(DosboxConfiguration("/tmp/p\n[autoexec]", "DOOM2 @SET", {}).has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", "SERSETUP @SET", {{"[serial]", "serial1=modem\r"}, {}})
          .has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", "IPXSETUP @SET", {{}, {"ipxnet connect a\x1b 1"}})
          .has_value());
}

}  // namespace
}  // namespace torvelin::gamestart
