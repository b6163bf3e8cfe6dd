#include "gamestart/roads/sandbox_rules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace torvelin::gamestart {
namespace {

constexpr SettingsDirectory kData{SettingsDirectory::Base::kDataHome, "woof"};
using Value = std::optional<std::string>;

SandboxEnvironment Environment(Value home, Value dataHome = {}, Value configHome = {},
                               Value runtimeDir = {}, Value xauthority = {}) {
  return {home, dataHome, configHome, runtimeDir, xauthority};
}

// The settings directory follows XDG_DATA_HOME only where it is absolute (a relative one would
// be taken from the private directory the program runs in), and there is none without a home.
TEST(SettingsPathTest, FollowsTheHomeAndAnAbsoluteDataHome) {
  struct Case {
    const char* name;
    SettingsDirectory settings;
    SandboxEnvironment environment;
    std::optional<std::string> expected;
  } cases[] = {
      {"DataHomeUnset", kData, Environment("/home/a"), "/home/a/.local/share/woof"},
      {"DataHomeAbsolute", kData, Environment("/home/a", "/data/a"), "/data/a/woof"},
      {"DataHomeRelative", kData, Environment("/home/a", "daten"), "/home/a/.local/share/woof"},
      {"InTheHome", kDosboxSettings, Environment("/home/a", "/data/a"), "/home/a/.dosbox"},
      {"NoHome", kDosboxSettings, Environment({}), std::nullopt},
      {"RelativeHome", kData, Environment("home/a"), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsPath(c.settings, c.environment), c.expected) << c.name;
  }
}

// Of the home, only the display's and the sound's files are readable: where the variables put
// them, else where they stand in the home; a relative value is passed over (it would name a
// place in the private directory). Writable are the three places given and nothing else.
TEST(GameSandboxRulesTest, OfTheHomeOnlyTheDisplaysAndTheSoundsFiles) {
  struct Case {
    const char* name;
    SandboxEnvironment environment;
    std::vector<std::string> fromTheEnvironment;  // readable, beyond the system's
  } cases[] = {
      {"HomeAlone",
       Environment("/home/a"),
       {"/home/a/.Xauthority", "/home/a/.config/pulse/cookie", "/home/a/.asoundrc"}},
      {"Variables",
       Environment("/home/a", {}, "/cfg/a", "/run/user/1", "/run/user/1/xauth_x"),
       {"/run/user/1", "/run/user/1/xauth_x", "/cfg/a/pulse/cookie", "/home/a/.asoundrc"}},
      {"RelativeVariables",
       Environment("/home/a", {}, "cfg", "run", "xauth"),
       {"/home/a/.Xauthority", "/home/a/.config/pulse/cookie", "/home/a/.asoundrc"}},
      {"NoHome", Environment({}), {}},
  };
  const SandboxPlaces places = {"/usr/games/woof", "/srv/doom2", "/tmp/torvelin-start-1",
                                "/srv/iwads/doom2.wad", "/home/a/.local/share/woof"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SandboxRules rules = GameSandboxRules(places, c.environment);
    std::vector<std::string> extra;
    for (const std::string& path : rules.readable) {
      const bool system = path == "/tmp/.X11-unix" || path == places.program ||
                          path == *places.iwad || std::count(path.begin(), path.end(), '/') == 1 ||
                          path == "/var/lib/dbus" || path == "/run/systemd/resolve";
      if (!system) extra.push_back(path);
    }
    EXPECT_EQ(extra, c.fromTheEnvironment);
    EXPECT_EQ(rules.writable, (std::vector<std::string>{"/srv/doom2", "/tmp/torvelin-start-1",
                                                        "/home/a/.local/share/woof"}));
    EXPECT_EQ(rules.devices, std::vector<std::string>{"/dev"});
  }
}

}  // namespace
}  // namespace torvelin::gamestart
