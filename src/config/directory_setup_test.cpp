#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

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

TEST(GameDirSetupTest, WrongAndBlankAnswersAreAskedAgainWithoutAWord) {
  SetupFixture s;
  s.f.keyboard.Line("").Line("   ").Line("/wrong").Line("/games/doom2");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0);
  EXPECT_TRUE(s.f.keyboard.keys.empty());
  EXPECT_EQ(s.Field(kGameDirOffset), Padded("/games/doom2/"));
  EXPECT_EQ(s.f.files.replaced.size(), 1u);
}

// What is stored is the absolute directory the answer names when it is given, since the restart
// runs in the own directory; the whole path is probed, up to the field's 80 characters.
TEST(GameDirSetupTest, StoresTheAbsoluteDirectoryTheAnswerNames) {
  const std::string longest = "/" + std::string(78, 'a');  // 80 with its separator
  const struct {
    std::string typed;
    std::optional<std::string> absolute;  // what the host makes of it
    std::string stored;
  } cases[] = {
      {".", "/games/doom2", "/games/doom2/"},
      {"~/doom2/", "/home/ich/doom2", "/home/ich/doom2/"},
      {longest, std::nullopt, longest + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    SetupFixture s;
    if (c.absolute) s.f.files.absolute[c.typed] = c.absolute;
    s.f.files.Add(c.stored + "DOOM2.EXE", "game");
    s.f.files.failReplace = true;  // stops the run at the patch, with the screen as it was
    s.f.keyboard.Line(c.typed);
    EXPECT_THROW(s.f.program.GameDirSetup(), FileError);
    // Below the answer, which wraps when it is long.
    std::string below;
    for (int row = 6; row <= 24; ++row) below += s.f.program.Screen.RowText(row);
    EXPECT_NE(below.find("Das Verzeichnis " + UpperCase(c.stored.substr(0, c.stored.size() - 1)) +
                         " wird eingetragen."),
              std::string::npos)
        << below;
    s.f.files.failReplace = false;
    s.f.keyboard.Line(c.typed);
    EXPECT_EQ(s.RunToEnd([&] { s.f.program.GameDirSetup(); }), 0);
    EXPECT_EQ(s.Field(kGameDirOffset), Padded(c.stored));
  }
}

// An answer that cannot be stored is refused with its reason below it; the reason stays until
// the next answer, and an accepted one leaves nothing of it.
TEST(GameDirSetupTest, AnswersThatCannotBeStoredAreRefusedWithTheirReason) {
  const std::string tooLong = "/" + std::string(79, 'a');  // 81 with its separator
  const struct {
    const char* name;
    std::string typed;
    std::optional<std::string> absolute;
    std::string reason;
  } cases[] = {
      {"too long", tooLong, tooLong,
       Cp437("Der Verzeichnisname ist zu lang: höchstens 80 Zeichen mit dem / am Ende.")},
      {"a TAB typed", "/games/do\tom2", "/games/do\tom2",
       Cp437("Der Verzeichnisname enthält ein Steuerzeichen und lässt sich nicht eintragen.")},
      {"a line feed in the current directory", ".", "/games/do\nom2",
       Cp437("Der Verzeichnisname enthält ein Steuerzeichen und lässt sich nicht eintragen.")},
      {"no CP437 name", ".", std::nullopt,
       Cp437("Der vollständige Name des Verzeichnisses lässt sich nicht eintragen.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetupFixture s;
    s.f.files.absolute[c.typed] = c.absolute;
    if (c.absolute) s.f.files.Add(*c.absolute + "/DOOM2.EXE", "game");
    s.f.keyboard.Line(c.typed);
    EXPECT_THROW(s.f.program.GameDirSetup(), testing::KeysExhausted);
    EXPECT_EQ(s.Row(5), "Bitte geben Sie das DOOM2-Verzeichnis ein :");
    EXPECT_EQ(s.Row(7), c.reason);
    EXPECT_TRUE(s.f.files.replaced.empty());

    s.f.files.failReplace = true;
    s.f.keyboard.Line(c.typed).Line("/games/doom2");
    EXPECT_THROW(s.f.program.GameDirSetup(), FileError);
    EXPECT_EQ(s.f.program.Screen.RowText(7),
              Padded("Das Verzeichnis /GAMES/DOOM2 wird eingetragen."));
    for (int row = 10; row <= 24; ++row) EXPECT_EQ(s.Row(row), "") << row;
  }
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

// The own directory follows the same rules: stored absolute, refused with a reason.
TEST(LauncherDirSetupTest, StoresTheAbsoluteDirectoryAndRefusesAControlCharacter) {
  SetupFixture s;
  s.f.files.absolute["."] = "/opt/tv";
  s.f.files.Add("/opt/t\tv/torvelin.exe", s.image);
  s.f.keyboard.Line("/opt/t\tv");
  EXPECT_THROW(s.f.program.LauncherDirSetup(), testing::KeysExhausted);
  EXPECT_EQ(s.Row(7),
            Cp437("Der Verzeichnisname enthält ein Steuerzeichen und lässt sich nicht eintragen."));

  s.f.keyboard.Line(".");
  EXPECT_EQ(s.RunToEnd([&] { s.f.program.LauncherDirSetup(); }), 0);
  EXPECT_EQ(s.Field(kLauncherDirOffset), Padded("/opt/tv/"));
  EXPECT_EQ(s.f.commands.lines.back(), "cd /opt/tv >nul");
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
