#include <gtest/gtest.h>

#include <functional>

#include "config/config_block.h"
#include "fakes.h"

namespace torvelin {
namespace {

using testing::BlockField;
using testing::ExecutableImage;

std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

// The game in /games/doom2/, the program's own executable (with the shipped block) in /opt/tv/,
// and a configuration that names neither.
struct SetupFixture {
  explicit SetupFixture(const std::string& tail = "") : f(tail) {
    f.program.ReadConfigBlock();
    f.program.LauncherDir = "/opt/tv/";
    f.files.Add(kExecutable, image);
    f.files.Add("/games/doom2/DOOM2.EXE", "game");
  }
  /// Runs `routine` to the program's end and returns the exit status.
  int RunToEnd(const std::function<void()>& routine) {
    try {
      routine();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    ADD_FAILURE() << "the routine returned";
    return -1;
  }
  std::string Field(std::size_t offset) const {
    return BlockField(f.files.Content(kExecutable), f.program.ConfigMarker, offset, 80);
  }
  std::string Row(int row) const { return TrimBlanks(f.program.Screen.RowText(row)); }

  static constexpr const char* kExecutable = "/opt/tv/torvelin.exe";
  testing::ProgramFixture f;
  std::string image = ExecutableImage(ShippedConfigBlock());
};

TEST(GameDirSetupTest, StoresTheDirectoryWithSeparatorAndShowsItWithout) {
  for (const char* typed : {"/games/doom2", "/games/doom2/", "  /games/doom2/ "}) {
    SetupFixture s;
    s.f.keyboard.Line(typed);
    EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0) << typed;
    EXPECT_EQ(s.Field(kGameDirOffset), Padded("/games/doom2/")) << typed;
    EXPECT_EQ(s.Field(kLauncherDirOffset), Padded("/opt/tv/")) << typed;
    EXPECT_EQ(s.f.commands.lines.back(), "cd /opt/tv >nul") << typed;
    EXPECT_EQ(s.f.typeAhead.stored, "torvelin \r") << typed;
  }
}

TEST(GameDirSetupTest, ScreenTextsBeforeThePatch) {
  SetupFixture s;
  s.f.files.failReplace = true;  // stops the run at the patch, with the screen as it was
  s.f.keyboard.Line("/games/Doom2");
  EXPECT_THROW(s.f.program.GameDirSetup(), FileError);
  EXPECT_EQ(s.Row(3), "TORVELIN ist nicht bzw falsch konfiguriert.");
  EXPECT_EQ(s.Row(5), "Bitte geben Sie das DOOM2-Verzeichnis ein : /games/Doom2");
  EXPECT_EQ(s.Row(6), "");
  EXPECT_EQ(s.Row(7), "Das Verzeichnis /GAMES/DOOM2 wird eingetragen.");
  EXPECT_EQ(s.Row(8), "");
  EXPECT_EQ(s.Row(9), "Bitte warten...");
  EXPECT_EQ(s.f.files.Content(SetupFixture::kExecutable), s.image);
}

TEST(GameDirSetupTest, WrongBlankAndTooLongAnswersAreAskedAgain) {
  SetupFixture s;
  // Passes the file probe, which looks at 79 characters only, but does not fit the field.
  const std::string tooLong = "/" + std::string(80, 'a');
  s.f.files.Add(tooLong.substr(0, 79), "probe");
  s.f.keyboard.Line("").Line("   ").Line("/wrong").Line(tooLong).Line("/games/doom2");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0);
  EXPECT_TRUE(s.f.keyboard.keys.empty());
  EXPECT_EQ(s.Field(kGameDirOffset), Padded("/games/doom2/"));
  EXPECT_EQ(s.f.files.replaced.size(), 1u);
}

// A directory that holds the marker text is refused even where the game is: stored, it would be
// taken for the block by the next patch.
TEST(GameDirSetupTest, DirectoryHoldingTheMarkerIsAskedAgain) {
  SetupFixture s;
  const std::string marked = "/spiele/" + s.f.program.ConfigMarker + "/";
  s.f.files.Add(marked + "DOOM2.EXE", "game");
  // In quotes, as the marker's comma would end an answer typed without them.
  s.f.keyboard.Line("\"" + marked + "\"").Line("/games/doom2");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0);
  EXPECT_TRUE(s.f.keyboard.keys.empty());
  EXPECT_EQ(s.Field(kGameDirOffset), Padded("/games/doom2/"));
}

TEST(GameDirSetupTest, WrongOwnDirectoryIsAskedFirstAndBothArePatchedInOnePass) {
  SetupFixture s;
  s.f.program.LauncherDir = "/nowhere/";
  s.f.keyboard.Line("/wrong").Line("/opt/tv").Line("/games/doom2");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0);
  EXPECT_EQ(s.f.program.LauncherDir, "/opt/tv/");
  EXPECT_EQ(s.f.files.replaced.size(), 1u);
  EXPECT_EQ(s.Field(kGameDirOffset), Padded("/games/doom2/"));
  EXPECT_EQ(s.Field(kLauncherDirOffset), Padded("/opt/tv/"));
  EXPECT_EQ(s.f.commands.lines, (std::vector<std::string>{"attrib -h -a -s -r /opt/tv/torvelin.exe",
                                                          "cd /opt/tv >nul"}));
}

TEST(GameDirSetupTest, ColourSwitchGoesOnIntoTheEditorInsteadOfTheRestart) {
  SetupFixture s("-cs");
  s.f.keyboard.Line("/games/doom2").Press("\r");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0);
  EXPECT_EQ(s.f.files.replaced.size(), 2u);  // the directories, then the colours
  EXPECT_EQ(s.Field(kGameDirOffset), Padded("/games/doom2/"));
  EXPECT_EQ(s.f.typeAhead.stored, "torvelin\r");
}

TEST(LauncherDirSetupTest, AsksUntilTheExecutableIsFoundAndPatchesTheOwnDirectoryOnly) {
  SetupFixture s;
  s.f.keyboard.Line("/wrong").Line("/opt/tv/");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.LauncherDirSetup(); }), 0);
  EXPECT_EQ(s.Field(kLauncherDirOffset), Padded("/opt/tv/"));
  EXPECT_EQ(s.Field(kGameDirOffset), Padded("c:\\spiele\\doom2\\"));
  EXPECT_EQ(s.f.commands.lines, (std::vector<std::string>{"attrib -h -a -s -r /opt/tv/torvelin.exe",
                                                          "cd /opt/tv >nul"}));
  EXPECT_EQ(s.f.typeAhead.stored, "torvelin \r");
}

TEST(LauncherDirSetupTest, DirectoryHoldingTheMarkerIsAskedAgain) {
  SetupFixture s;
  const std::string marked = "/opt/" + s.f.program.ConfigMarker + "/";
  s.f.files.Add(marked + "torvelin.exe", s.image);
  s.f.keyboard.Line("\"" + marked + "\"").Line("/opt/tv");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.LauncherDirSetup(); }), 0);
  EXPECT_TRUE(s.f.keyboard.keys.empty());
  EXPECT_EQ(s.Field(kLauncherDirOffset), Padded("/opt/tv/"));
}

TEST(LauncherDirSetupTest, ScreenTextsBeforeThePatch) {
  SetupFixture s;
  s.f.files.failReplace = true;
  s.f.keyboard.Line("/opt/tv");
  EXPECT_THROW(s.f.program.LauncherDirSetup(), FileError);
  EXPECT_EQ(s.Row(3), "TORVELIN.EXE befindet sich nicht im eingestellten Verzeichnis.");
  EXPECT_EQ(s.Row(5), "Verzeichnis : /opt/tv");
  EXPECT_EQ(s.Row(7), "Das Verzeichnis /OPT/TV wird eingetragen.");
  EXPECT_EQ(s.Row(9), "Bitte warten...");
}

TEST(RestartAfterSetupTest, TypesTheStartCommandWithFiveCharactersOfTheTail) {
  const struct {
    const char* tail;
    const char* keystrokes;
  } cases[] = {
      {"-help", "torvelin -HELP\r"},
      {"/HELPX", "torvelin /HELP\r"},
      {"", "torvelin \r"},
      // The tail ends at a carriage return, which must not start a second command.
      {"-H\r./x", "torvelin -H\r"},
      {"\rsh", "torvelin \r"},
  };
  for (const auto& c : cases) {
    SetupFixture s(c.tail);
    s.f.program.Colours.DosFg = 14;
    s.f.program.Colours.DosBg = 1;
    EXPECT_EQ(s.RunToEnd([&] { s.f.program.RestartAfterSetup("/opt/tv"); }), 0) << c.tail;
    EXPECT_EQ(s.f.commands.lines, std::vector<std::string>{"cd /opt/tv >nul"}) << c.tail;
    EXPECT_EQ(s.f.typeAhead.stored, c.keystrokes) << c.tail;
    EXPECT_EQ(s.f.program.Screen.At(1, 1).attribute, ColourAttribute(14, 1)) << c.tail;
  }
}

}  // namespace
}  // namespace torvelin
