#include "gamestart/roads/engine_settings.h"

#include <gtest/gtest.h>

namespace torvelin::gamestart {
namespace {

// DEFAULT.CFG as the DOS game and torvelin write it, with a comment and a setting no engine
// knows; and the same settings as chocolate-doom rewrites its copy at its end (its own spacing,
// LF, a setting of its own added).
const std::string kDefaultCfg =
    "; von Hand\r\n"
    "mouse_sensitivity\t\t5\r\n"
    "screenblocks\t\t9\r\n"
    "eigener_wert\t\t1\r\n"
    "chatmacro0\t\t\"Hallo!\"\r\n";
const std::string kGiven = kDefaultCfg;
std::string Written(const std::string& screenblocks, const std::string& macro) {
  return "mouse_sensitivity             5\n"
         "mouseb_speed                  3\n"
         "screenblocks                  " +
         screenblocks + "\nchatmacro0                    " + macro + "\n";
}

// Only what the engine changed comes back, into DEFAULT.CFG's own lines; its other lines, its
// spacing and line ends stay byte for byte, and what the engine adds of its own stays out.
TEST(CarriedBackTest, OnlyTheValuesTheEngineChangedComeBackIntoTheirOwnLines) {
  struct Case {
    const char* name;
    std::string current;  // DEFAULT.CFG after the game
    std::string written;
    std::optional<std::string> expected;
  } cases[] = {
      {"ScreenSizeMadeSmaller", kDefaultCfg, Written("7", "\"Hallo!\""),
       "; von Hand\r\nmouse_sensitivity\t\t5\r\nscreenblocks\t\t7\r\neigener_wert\t\t1\r\n"
       "chatmacro0\t\t\"Hallo!\"\r\n"},
      {"ChatMacroTypedInTheMenu", kDefaultCfg, Written("9", "\"Los geht's\""),
       "; von Hand\r\nmouse_sensitivity\t\t5\r\nscreenblocks\t\t9\r\neigener_wert\t\t1\r\n"
       "chatmacro0\t\t\"Los geht's\"\r\n"},
      {"NothingChanged", kDefaultCfg, Written("9", "\"Hallo!\""), std::nullopt},
      // A value set in DEFAULT.CFG meanwhile that the engine did not change stays.
      {"ChangedMeanwhileNotByTheEngine", "screenblocks\t\t10\r\nchatmacro0\t\t\"Neu\"\r\n",
       Written("9", "\"Hallo!\""), std::nullopt},
      {"SettingDefaultCfgLacks", "screenblocks\t\t9\r\n", Written("9", "\"Anders\""), std::nullopt},
      // Added to DEFAULT.CFG meanwhile: the engine, not given it, wrote its own default.
      {"SettingTheCopyLacked", kDefaultCfg + "mouseb_speed\t\t7\r\n", Written("9", "\"Hallo!\""),
       std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarriedBack(c.current, kGiven, c.written), c.expected) << c.name;
  }
}

TEST(WithSettingTest, SetsTheFirstLineOfTheNameOrAddsOne) {
  struct Case {
    const char* content;
    const char* expected;
  } cases[] = {
      {"a  1\nchatmacro1   \"x\"  \nchatmacro1 \"y\"\n",
       "a  1\nchatmacro1   \"Neu\"  \nchatmacro1 \"y\"\n"},
      {"[(\"No\")] chatmacro1 *\nchatmacro10 \"z\"",
       "[(\"No\")] chatmacro1 *\nchatmacro10 \"z\"\nchatmacro1 \"Neu\"\n"},
      {"", "chatmacro1 \"Neu\"\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithSetting(c.content, "chatmacro1", "\"Neu\""), c.expected) << c.content;
  }
  EXPECT_EQ(ChatMacroSettings(kDefaultCfg),
            (std::vector<std::pair<std::string, std::string>>{{"chatmacro0", "\"Hallo!\""}}));
}

}  // namespace
}  // namespace torvelin::gamestart
