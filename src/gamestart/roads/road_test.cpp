/*
 * Runs the choice of a road and of a display through tables of cases and checks which strings a
 * DOSBox configuration refuses. Each row of findings goes through ChooseRoad and, where no road
 * opens, through PackagesToInstall into the message for the player. The display cases give
 * HasDisplay a fake probe that records the sockets and the limit it is asked with, so the list
 * handed over is checked along with the answer.
 */
#include "gamestart/roads/road.h"

#include <gtest/gtest.h>

#include "gamestart/messages.h"
#include "gamestart/roads/dosbox_road.h"
#include "gamestart_fakes.h"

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
      {{false, true, false, true, true},
       {Road::kNone, Iwad::kNone},
       "sudo apt install chocolate-doom"},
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
    // Spells the findings as five digits in the order of the fields: 10110 is the DOS game without
    // DOSBox, with a source port and the game's IWAD but no Freedoom.
    const std::string label = std::to_string(f.dosGame) + std::to_string(f.dosbox) +
                              std::to_string(f.sourcePort) + std::to_string(f.gameIwad) +
                              std::to_string(f.freedoom);
    EXPECT_EQ(ChooseRoad(f), c.expected) << label;
    if (c.expected.road == Road::kNone) {
      EXPECT_EQ(messages::NoRoad("DOOM2", PackagesToInstall(f)),
                "DOOM2: Es fehlt ein Programm, mit dem das Spiel läuft. Installieren Sie: " +
                    std::string(c.missing) + ".")
          << label;
    }
  }
}

TEST(RoadTest, ADisplayIsAChosenSdlDriverOrAnXOrWaylandSocketThatAnswers) {
  using Kind = DisplaySocket::Kind;
  // Display 97 is tried as an abstract socket, as a file and over TCP, whose port is 6000 plus the
  // display's number, so 6097.
  const std::vector<DisplaySocket> x97 = {{Kind::kAbstract, "/tmp/.X11-unix/X97"},
                                          {Kind::kFile, "/tmp/.X11-unix/X97"},
                                          {Kind::kTcp, "localhost", 6097}};
  const DisplaySocket wayland = {Kind::kFile, "/run/user/1000/wayland-0"};
  struct Case {
    const char* label;
    DisplayVariables variables;  // DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SDL_VIDEODRIVER
    // True in the rows that have neither a socket nor a chosen driver, so their false result can
    // only come from the missing sockets.
    bool probeAnswers;
    bool expected;
    std::optional<std::vector<DisplaySocket>> asked;  // nothing: the probe is not asked
  } cases[] = {
      {"X answers", {":97", {}, {}, {}}, true, true, x97},
      {"X silent", {":97", {}, {}, {}}, false, false, x97},
      {"Wayland answers", {{}, "wayland-0", "/run/user/1000", {}}, true, true, {{wayland}}},
      {"Wayland silent", {"", "wayland-0", "/run/user/1000", ""}, false, false, {{wayland}}},
      {"both at once",
       {":97", "wayland-0", "/run/user/1000", {}},
       true,
       true,
       [&] {
         auto both = x97;
         // The Wayland socket follows the X ones, and the comparison below holds HasDisplay to
         // that order.
         both.push_back(wayland);
         return both;
       }()},
      {"SDL driver chosen", {":97", "wayland-0", "/run/user/1000", "dummy"}, false, true, {}},
      {"SDL driver alone", {{}, {}, {}, "x11"}, false, true, {}},
      {"nothing set", {{}, {}, {}, {}}, true, false, {}},
      {"all empty", {"", "", "", ""}, true, false, {}},
      {"X garbage", {"garbage", {}, {}, {}}, true, false, {}},
      {"Wayland without runtime directory", {{}, "wayland-0", {}, {}}, true, false, {}},
  };
  for (const Case& c : cases) {
    // Each case needs a fresh probe, as it collects its calls in `asked` and the checks count
    // them.
    testing::FakeDisplayProbe probe;
    probe.answers = c.probeAnswers;
    EXPECT_EQ(HasDisplay(c.variables, probe), c.expected) << c.label;
    if (!c.asked) {
      EXPECT_TRUE(probe.asked.empty()) << c.label;
      continue;
    }
    // X and Wayland sockets must go into one call, under one limit. ASSERT ends the test here
    // because the lines below read asked[0].
    ASSERT_EQ(probe.asked.size(), 1u) << c.label;
    EXPECT_EQ(probe.asked[0].sockets, *c.asked) << c.label;
    EXPECT_EQ(probe.asked[0].limit, std::chrono::seconds(1)) << c.label;
  }
}

TEST(DosboxRoadTest, LinesWithControlCharactersAreNeverWritten) {
  const GameCommand doom2{&kGamePrograms[0], "@SET"};
  const GameCommand serialSetup{&kGamePrograms[1], "@SET"};
  const GameCommand ipxSetup{&kGamePrograms[2], "@SET"};
  // Shows first that plain strings give a configuration. The refusals then put a control character
  // into one input after another: LF in the argument, LF in the directory, CR in a serial line,
  // ESC in an IPX command. A line feed let through would start a line of its own in the
  // configuration, here "[autoexec]".
  EXPECT_TRUE(DosboxConfiguration("/tmp/p/spiel", doom2, {}).has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", {&kGamePrograms[0], "@SET\nDEL *.*"}, {}).has_value());
  EXPECT_FALSE(DosboxConfiguration("/tmp/p\n[autoexec]", doom2, {}).has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", serialSetup, {{"[serial]", "serial1=modem\r"}, {}})
          .has_value());
  EXPECT_FALSE(
      DosboxConfiguration("/tmp/p/spiel", ipxSetup, {{}, {"ipxnet connect a\x1b 1"}}).has_value());
}

}  // namespace
}  // namespace torvelin::gamestart
