#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/config_block.h"
#include "fakes.h"
#include "version.h"

namespace torvelin {
namespace {

using testing::ProgramFixture;

const std::string kGameDir = "/spiele/doom2/";
const std::string kOwnDir = "/usr/bin/";

const std::vector<std::string> kGameFiles = {"DOOM2.EXE",    "DOOM2.WAD",   "IPXSETUP.EXE",
                                             "SERSETUP.EXE", "DEFAULT.CFG", "SETUP.EXE",
                                             "MODEM.NUM",    "MODEM.STR",   "MODEM.CFG"};

std::vector<std::uint8_t> BlockFor(const std::string& gameDir, const std::string& ownDir) {
  auto shipped = ShippedConfigBlock();
  std::vector<std::uint8_t> block(shipped.begin(), shipped.end());
  auto put = [&block](std::size_t offset, std::string text) {
    text.resize(kDirectoryFieldWidth, ' ');
    std::copy(text.begin(), text.end(), block.begin() + static_cast<long>(offset));
  };
  put(kGameDirOffset, gameDir);
  put(kLauncherDirOffset, ownDir);
  return block;
}

/// Points `program` at a complete installation in `files`, without the start-up pause.
void InstallComplete(Program& program, testing::MemoryFiles& files,
                     std::vector<std::uint8_t>& block) {
  block = BlockFor(kGameDir, kOwnDir);
  program.ConfigBlockBytes = block;
  for (const auto& name : kGameFiles) files.Add(kGameDir + name, "x");
  files.Add(kOwnDir + "TORVELIN.EXE", "x");
}

/// A program whose configuration points at a complete installation in memory.
struct StartUpFixture : ProgramFixture {
  explicit StartUpFixture(const std::string& tail = "") : ProgramFixture(tail) {
    InstallComplete(program, files, block);
  }
  /// Runs the start-up; the status when it ended the program, -1 when it went on.
  int StartUp() {
    try {
      program.StartUp();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
  std::string Row(int row) const { return TrimBlanks(program.Screen.RowText(row)); }
  std::vector<std::uint8_t> block;
};

/// A complete installation in memory, run on host services of the test's own kinds.
template <typename Keys, typename Files = testing::MemoryFiles>
struct HostFixture {
  HostFixture() { InstallComplete(program, files, block); }
  testing::FakeConsole console;
  Keys keyboard;
  Files files;
  testing::RecordingCommands commands{files};
  testing::RecordingTypeAhead typeAhead;
  testing::FakeEnvironment environment;
  testing::FakePrograms programs;
  Program program{{console, keyboard, files, commands, typeAhead, environment, programs}, ""};
  std::vector<std::uint8_t> block;
};

TEST(StartUp, ReportsEachCheckAndArmsTheTrapOnACompleteInstallation) {
  StartUpFixture f;
  f.files.Add(kGameDir + "doomsav0.dsg", std::string("KAPITEL 1\0junk", 14));
  f.files.Add(kGameDir + "doomsav3.dsg", std::string("\0", 1));
  EXPECT_EQ(f.StartUp(), -1);
  const std::vector<std::string> report = {"P_Init: Initializing DOOM-Path",
                                           "D_Init: Testing TORVELIN.EXE",
                                           "F_Init: Checking DOOM2-Files",
                                           "S_Init: Initializing Savegames",
                                           "2 Savegames found.",
                                           "",
                                           "Init complete."};
  for (std::size_t i = 0; i < report.size(); ++i) EXPECT_EQ(f.Row(int(i) + 1), report[i]);
  EXPECT_TRUE(f.program.TrapArmed);
  EXPECT_EQ(f.console.lingers, 1);  // the report stands a moment before the questions
  EXPECT_EQ(f.program.VersionText, "V" TORVELIN_VERSION);
  // The report is printed in the DOS colours of the scheme.
  EXPECT_EQ(f.program.Screen.At(1, 1).attribute, 0x07);

  const auto& slots = f.program.Savegames;
  EXPECT_EQ(slots.SavegameCount, 2);
  EXPECT_EQ(slots.SlotTexts[1], "KAPITEL 1");
  EXPECT_EQ(slots.SlotTexts[4], "");  // a first zero byte: counted, empty description
  EXPECT_EQ(slots.SlotTexts[2], "---- NICHT BELEGT! ----");
  EXPECT_EQ(slots.SlotNumbers[6], 6);
  EXPECT_EQ(f.commands.lines, std::vector<std::string>{"attrib +h " + kGameDir + "doomsav?.dsg"});
}

// The list shows the savegames of the game the next start plays: the DOS game's in DOSBox, else
// those of the engine the game start will choose (the player's TORVELIN_ENGINE, Debian's
// alternative, the first one installed), each engine's under its own names.
TEST(StartUp, SavegamesAreThoseOfTheEngineThatWillPlay) {
  struct Case {
    const char* name;
    std::string doom2Exe;
    std::map<std::string, std::string> installed;
    const char* alternative;  // what /usr/games/doom names; empty: nothing
    const char* chosen;       // TORVELIN_ENGINE; null: unset
    const char* firstSlot;
    const char* hidden;  // the attrib line's pattern
  } cases[] = {
      {"NoEngine", "x", {}, "", nullptr, "DOS-STAND", "doomsav?.dsg"},
      {"DosGameInDosbox",
       "MZ\x90",
       {{"dosbox", "/usr/bin/dosbox"}, {"woof", "/usr/games/woof"}},
       "/usr/games/woof",
       nullptr,
       "DOS-STAND",
       "doomsav?.dsg"},
      {"PlaceholderGameAndTheAlternative",
       "x",
       {{"dosbox", "/usr/bin/dosbox"}, {"woof", "/usr/games/woof"}},
       "/usr/games/woof",
       nullptr,
       "MAP01 (FREEDOOM2)",
       "woofsav?.dsg"},
      {"DosGameWithoutDosbox",
       "MZ\x90",
       {{"woof", "/usr/games/woof"}},
       "",
       nullptr,
       "MAP01 (FREEDOOM2)",
       "woofsav?.dsg"},
      {"PlayersChoiceOverTheAlternative",
       "x",
       {{"crispy-doom", "/usr/games/crispy-doom"}, {"dsda-doom", "/usr/games/dsda-doom"}},
       "/usr/games/crispy-doom",
       "dsda-doom",
       "MAP07",
       "dsda-doom-savegame?.dsg"},
      {"ChocolateDoom",
       "x",
       {{"chocolate-doom", "/usr/games/chocolate-doom"}, {"woof", "/usr/games/woof"}},
       "",
       nullptr,
       "DOS-STAND",
       "doomsav?.dsg"},
  };
  for (const Case& c : cases) {
    StartUpFixture f;
    f.files.Add(kGameDir + "DOOM2.EXE", c.doom2Exe);
    f.files.Add(kGameDir + "doomsav0.dsg", std::string("DOS-STAND\0", 10));
    f.files.Add(kGameDir + "woofsav0.dsg", std::string("MAP01 (FREEDOOM2)\0\0Woof 6.0.0", 29));
    f.files.Add(kGameDir + "dsda-doom-savegame0.dsg", std::string("MAP07\0", 6));
    f.programs.installed = c.installed;
    if (*c.alternative) f.programs.links["/usr/games/doom"] = c.alternative;
    if (c.chosen) f.environment.variables["TORVELIN_ENGINE"] = c.chosen;
    EXPECT_EQ(f.StartUp(), -1) << c.name;
    EXPECT_EQ(f.program.Savegames.SavegameCount, 1) << c.name;
    EXPECT_EQ(f.program.Savegames.SlotTexts[1], c.firstSlot) << c.name;
    EXPECT_EQ(f.commands.lines, std::vector<std::string>{"attrib +h " + kGameDir + c.hidden})
        << c.name;
  }
}

TEST(StartUp, SavegameWithoutZeroByteGivesItsWholeContentAndNoneRunsNoCommand) {
  StartUpFixture f;
  EXPECT_EQ(f.StartUp(), -1);
  EXPECT_EQ(f.Row(5), "0 Savegames found.");
  EXPECT_TRUE(f.commands.lines.empty());

  StartUpFixture g;
  g.files.Add(kGameDir + "DOOMSAV5.DSG", "LEVEL 7 MIT BFG");
  EXPECT_EQ(g.StartUp(), -1);
  EXPECT_EQ(g.program.Savegames.SlotTexts[6], "LEVEL 7 MIT BFG");
}

TEST(StartUp, FirstMissingGameFileEndsWithItsMessageAndLaterFilesAreNotProbed) {
  for (std::size_t missing = 1; missing < kGameFiles.size(); ++missing) {
    StartUpFixture f;
    f.files.Remove(kGameDir + kGameFiles[missing]);
    EXPECT_EQ(f.StartUp(), 0) << kGameFiles[missing];
    // The line end on row 25 scrolled the title away: the message stands on row 2.
    EXPECT_EQ(f.Row(2),
              "Die Datei " + kGameFiles[missing] + " befindet sich nicht im DOOM2-Verzeichnis.");
    EXPECT_EQ(f.Row(1), "");
    EXPECT_EQ(f.program.Screen.CursorRow(), 5);
    EXPECT_EQ(f.files.probed.back(), kGameDir + kGameFiles[missing]);
    EXPECT_FALSE(f.program.TrapArmed);
    EXPECT_TRUE(f.files.replaced.empty());
  }
}

// Directories of up to the field's 80 characters are probed whole, also with the longest file
// name behind them: the 79 characters of a DOS probe are no limit here.
TEST(StartUp, LongDirectoriesAreProbedWhole) {
  for (std::size_t length : {68u, 69u, 70u, 80u}) {
    const std::string gameDir = "/" + std::string(length - 2, 'g') + "/";
    const std::string ownDir = "/" + std::string(length - 2, 'o') + "/";
    StartUpFixture f;
    f.block = BlockFor(gameDir, ownDir);
    f.program.ConfigBlockBytes = f.block;
    for (const auto& name : kGameFiles) f.files.Add(gameDir + name, "x");
    f.files.Add(ownDir + "TORVELIN.EXE", "x");
    EXPECT_EQ(f.StartUp(), -1) << length;
    EXPECT_EQ(f.Row(7), "Init complete.") << length;
  }
}

TEST(StartUp, HelpSwitchesMatchOnlyAsTheWholeTail) {
  struct Case {
    std::string tail;
    bool help;
  };
  const std::vector<Case> cases = {
      {"/?", true}, {"-h", true},    {"/help", true}, {"  -HELP", true}, {"-?", true},
      {"/H", true}, {"-h x", false}, {"/? ", false},  {"-help-", false}, {"", false}};
  for (const auto& c : cases) {
    StartUpFixture f(c.tail);
    EXPECT_EQ(f.StartUp(), c.help ? 0 : -1) << '"' << c.tail << '"';
    if (c.help) {
      EXPECT_EQ(f.Row(1), "In dieser Version ist noch keine Hilfe vorgesehen.");
      EXPECT_EQ(f.Row(2), "Zum Einstellen der Farben geben Sie <TORVELIN -CS> ein.");
      EXPECT_EQ(f.Row(3), "");
      EXPECT_FALSE(f.program.TrapArmed);
    }
  }
}

TEST(StartUp, EmptyGameDirGoesToTheSetupWithoutAnyProbe) {
  StartUpFixture f;
  f.block = BlockFor("", kOwnDir);
  f.program.ConfigBlockBytes = f.block;
  EXPECT_THROW(f.StartUp(), testing::KeysExhausted);  // the setup screen waits for an answer
  for (const auto& probe : f.files.probed) EXPECT_EQ(probe.find("DOOM2.EXE"), std::string::npos);
  EXPECT_EQ(f.Row(3), "TORVELIN ist nicht bzw falsch konfiguriert.");
}

TEST(ErrorTrap, RunTimeErrorBeforeTheTrapGivesTheErrorReport) {
  // A savegame that the probe finds but that cannot be read: the scan runs before the trap.
  struct UnreadableSavegame : testing::MemoryFiles {
    std::string ReadBytes(const std::string& path, std::uint64_t, std::size_t) override {
      throw FileError(path + ": Keine Berechtigung");
    }
  };
  HostFixture<testing::ScriptedKeyboard, UnreadableSavegame> f;
  f.files.Add(kGameDir + "doomsav1.dsg", "x");
  EXPECT_EQ(f.program.Run(), 1);
  EXPECT_NE(f.program.ErrorReport().find("doomsav1.dsg: Keine Berechtigung"), std::string::npos);
}

// Once the trap is armed, a run-time error ends as ExitToDos does, but says what failed and ends
// with the status of a failure: a file that was not written is not reported as success.
TEST(ErrorTrap, RunTimeErrorAfterTheTrapShowsOneLineAndEndsWithStatusOne) {
  struct FailingKeyboard : testing::ScriptedKeyboard {
    std::string ReadKey() override {
      if (fileName.empty()) throw FileError("keyboard gone");
      throw FileError(fileName, "Keine Berechtigung");
    }
    std::string fileName;
  };
  const struct {
    std::string fileName;
    std::string line;
  } cases[] = {
      {"/spiele/doom2/SET", "Fehler bei der Datei /spiele/doom2/SET: Keine Berechtigung"},
      // A host name in UTF-8 is shown in CP437.
      {"/spiele/dööm2/SET", Cp437("Fehler bei der Datei /spiele/dööm2/SET: Keine Berechtigung")},
      {"", "Fehler: keyboard gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    HostFixture<FailingKeyboard> f;
    f.keyboard.fileName = c.fileName;
    EXPECT_EQ(f.program.Run(), 1);
    EXPECT_TRUE(f.program.ErrorReport().empty());
    EXPECT_TRUE(f.program.TrapArmed);
    // The game-type question was on the screen when the error struck; it stays there, and the
    // line follows on a row of its own, in the DOS colours, with the prompt below it.
    const TextScreen& shown = f.console.last;
    EXPECT_NE(shown.RowText(3).find("Spielart"), std::string::npos);
    EXPECT_EQ(shown.RowText(4), c.line + std::string(80 - c.line.size(), ' '));
    EXPECT_EQ(shown.At(4, 1).attribute,
              ColourAttribute(f.program.Colours.DosFg, f.program.Colours.DosBg));
    EXPECT_EQ(shown.CursorRow(), 5);
    EXPECT_EQ(shown.CursorColumn(), 1);
  }
}

// An end signal that arrives while the end shows its last screen makes the console throw once
// more; the end in progress still ends the run, with its own status.
TEST(ProgramEnd, ASecondEndDuringTheLastScreenIsNotThrownOn) {
  struct SignalledConsole : testing::FakeConsole {
    void Show(const TextScreen& screen) override {
      FakeConsole::Show(screen);
      if (signalled) throw ProgramEnd{kSignalStatus + 2};
    }
    bool signalled = false;
  };
  struct EndingKeyboard : testing::ScriptedKeyboard {
    std::string ReadKey() override {
      console->signalled = true;
      if (error) throw FileError("/spiele/doom2/SET", "No space left on device");
      throw ProgramEnd{0};
    }
    SignalledConsole* console = nullptr;
    bool error = false;
  };
  for (bool error : {false, true}) {
    SignalledConsole console;
    EndingKeyboard keyboard;
    keyboard.console = &console;
    keyboard.error = error;
    testing::MemoryFiles files;
    testing::RecordingCommands commands{files};
    testing::RecordingTypeAhead typeAhead;
    testing::FakeEnvironment environment;
    testing::FakePrograms programs;
    Program program{{console, keyboard, files, commands, typeAhead, environment, programs}, ""};
    std::vector<std::uint8_t> block;
    InstallComplete(program, files, block);
    EXPECT_EQ(program.Run(), error ? 1 : 0) << error;
  }
}

TEST(ProgramEnd, EndBySignalLeavesTheCursorOnAFreshLine) {
  struct InterruptedKeyboard : testing::ScriptedKeyboard {
    std::string ReadKey() override {
      if (keys.empty()) throw ProgramEnd{kSignalStatus + 2};
      return ScriptedKeyboard::ReadKey();
    }
  };
  HostFixture<InterruptedKeyboard> f;
  f.keyboard.Type("ab");  // half an answer to the game type, then Ctrl-C
  EXPECT_EQ(f.program.Run(), 130);
  EXPECT_EQ(f.program.Screen.CursorRow(), 4);
  EXPECT_EQ(f.program.Screen.CursorColumn(), 1);
  EXPECT_EQ(f.console.last.CursorRow(), 4);
}

}  // namespace
}  // namespace torvelin
