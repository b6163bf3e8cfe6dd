/*
 * Checks the response file from two sides: which lines given settings produce, and how the file
 * gets written over an older one. The line tests start from default settings or from one full
 * serial game, change a few fields and compare the whole result, so a switch too many or out of
 * order fails just like a missing one. The writing tests run the program against fakes that record
 * what it does; a write that succeeds hides the file with a single command, and a failed one must
 * not get that far.
 */
#include "launch/response_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes.h"
#include "launch_fixtures.h"
#include "serial_duel.h"

namespace torvelin {
namespace {

using testing::ProgramFixture;

using testing::kGameDir;
using testing::kHideSet;
using testing::kSetPath;

// The serial duel: a serial game without port detection, level warp and most further switches.
GameSettings SerialExample() {
  GameSettings s;
  s.GameType = "S";
  s.ComPortNumber = 1;
  s.DetectComParams = "N";
  s.UartType = 16550;
  s.ComIrq = 4;
  s.ComAddress = "0x3F8";
  s.BaudRate = 38400;
  s.StartMode = "L";
  s.StartLevel = 7;
  s.SkillLevel = 4;
  s.MonstersOff = "N";
  s.RespawnMonsters = "N";
  s.FastMonsters = "J";
  s.Deathmatch = "J";
  s.RespawnItems = "J";
  // ResponseFileLines does not read this answer; the -TIMER line comes from the 20 minutes below
  // being above 0.
  s.TimeLimit = "J";
  s.TimeLimitMinutes = 20;
  s.Turbo = "J";
  s.TurboFactor = 150;
  s.JoystickOff = "J";
  s.MouseOff = "N";
  s.SoundOff = "N";
  s.MusicOff = "J";
  s.EffectsOff = "N";
  s.RecordDemo = "J";
  s.RecordDemoName = "DUEL1";
  s.RecordDemoSize = 256;
  s.LoadWad = "J";
  s.WadName = "MAPS1";
  // Not read while StartMode is "L"; with "S" a slot of 0 would come out as -1, since list
  // positions start at 1.
  s.SavegameSlot = 0;
  return s;
}

// Writes the file with a fresh program and returns its bytes. Each call also checks that exactly
// one file was replaced and exactly one command run, so the tests using it need not.
std::string WrittenSet(const GameSettings& settings) {
  ProgramFixture f;
  f.program.GameDir = kGameDir;
  f.program.Settings = settings;
  f.program.WriteResponseFile();
  EXPECT_EQ(f.files.replaced, std::vector<std::string>{kSetPath});
  EXPECT_EQ(f.commands.lines, std::vector<std::string>{kHideSet});
  return f.files.Content(kSetPath);
}

TEST(ResponseFile, SerialGameWithAllPortParametersByteForByte) {
  EXPECT_EQ(WrittenSet(SerialExample()), duel::kSerialResponseFile);
}

TEST(ResponseFile, GameTypeBlockOfDetectedSerialAndOfNetworkGame) {
  GameSettings detected = SerialExample();
  // "J" drops the four lines for UART type, baud rate, IRQ and address; the -COM line stays, as it
  // depends on the game type alone.
  detected.DetectComParams = "J";
  EXPECT_EQ(WrittenSet(detected), "-COM1\r\n" + duel::kSwitches);

  // The serial fields still hold their values; a network game writes none of them.
  GameSettings network = SerialExample();
  network.GameType = "I";
  network.PlayerCount = 3;
  network.IpxPort = 5000;
  // NumberForm puts a blank on both sides of the number, so 3 gives "-NODES 3 " with a blank
  // before the line end. These blanks are part of the expected bytes.
  EXPECT_EQ(WrittenSet(network), "-NODES 3 \r\n-PORT 5000 \r\n" + duel::kSwitches);
}

struct LineCase {
  const char* name;
  // Gets default settings, so a case names only the fields that matter to it and the others must
  // add no line.
  std::function<void(GameSettings&)> set;
  std::vector<std::string> lines;
};

TEST(ResponseFile, LinesByCondition) {
  const std::vector<LineCase> cases = {
      {"nothing asked writes an empty file", [](GameSettings&) {}, {}},
      {"normal game with level warp starts with -WARP",
       [](GameSettings& s) {
         s.GameType = "N";
         s.StartMode = "L";
         s.StartLevel = 12;
         s.SkillLevel = 2;
         // Manual port parameters count only in a serial or modem game, so neither this nor the
         // port number below adds a line here.
         s.DetectComParams = "N";
         s.ComPortNumber = 2;
       },
       {"-WARP 12 ", "-SKILL 2 "}},
      {"modem waiting for the call",
       [](GameSettings& s) {
         s.GameType = "M";
         // Any role other than "A" answers the call; the phone number is then left out although it
         // is set.
         s.ModemRole = "E";
         s.ComPortNumber = 2;
         s.DetectComParams = "J";
         s.PhoneNumber = "0421 5550";
       },
       {"-COM2", "-ANSWER"}},
      {"modem dialling keeps the number as typed",
       [](GameSettings& s) {
         s.GameType = "M";
         s.ModemRole = "A";
         s.ComPortNumber = 3;
         s.DetectComParams = "J";
         s.PhoneNumber = "atdt 0421-5550 p";
       },
       {"-COM3", "-DIAL atdt 0421-5550 p"}},
      {"modem without detection adds the port parameters after the role",
       [](GameSettings& s) {
         s.GameType = "M";
         s.ModemRole = "A";
         s.PhoneNumber = "5550";
         s.ComPortNumber = 4;
         s.DetectComParams = "N";
         // UART type and baud rate are written as bare digits behind the dash, "-8250", while the
         // IRQ keeps its blanks, "-IRQ 10 ". The address is text and goes in as typed, with its
         // upper-case X.
         s.UartType = 8250;
         s.BaudRate = 9600;
         s.ComIrq = 10;
         s.ComAddress = "0X2F8";
       },
       {"-COM4", "-DIAL 5550", "-8250", "-9600", "-IRQ 10 ", "-PORT 0X2F8"}},
      {"turbo factor 0", [](GameSettings& s) { s.Turbo = "J"; }, {"-TURBO 0 "}},
      {"turbo answered no writes no factor",
       [](GameSettings& s) {
         s.Turbo = "N";
         s.TurboFactor = 200;
       },
       {}},
      {"savegame pass keeps values of an earlier pass",
       [](GameSettings& s) {
         s.GameType = "N";
         s.StartMode = "S";
         // The first list position is the game's slot 0, hence "-LOADGAME 0 ".
         s.SavegameSlot = 1;
         s.StartLevel = 5;
         s.SkillLevel = 3;
         // The "N" here and at RecordDemo does not silence the old numbers: 15 minutes still give
         // -TIMER, and a size of 64, being above 0 and not 128, still gives -MAXDEMO. Only the
         // level is dropped, because -WARP needs StartMode "L".
         s.TimeLimit = "N";
         s.TimeLimitMinutes = 15;
         s.PlayDemoName = "DEMO1";
         s.RecordDemo = "N";
         s.RecordDemoSize = 64;
       },
       {"-LOADGAME 0 ", "-SKILL 3 ", "-TIMER 15 ", "-PLAYDEMO DEMO1", "-MAXDEMO 64 "}},
      {"demo playback writes neither warp nor savegame",
       [](GameSettings& s) {
         // Neither "L" nor "S", so level 5 and slot 6 are both passed over; the playback line
         // depends only on the demo's name not being empty.
         s.StartMode = "D";
         s.StartLevel = 5;
         s.SavegameSlot = 6;
         s.PlayDemoName = "DEMO2";
       },
       {"-PLAYDEMO DEMO2"}},
      {"savegame in the last slot",
       [](GameSettings& s) {
         s.StartMode = "S";
         s.SavegameSlot = 6;
       },
       {"-LOADGAME 5 "}},
      {"recorded demo of the default size",
       [](GameSettings& s) {
         s.RecordDemo = "J";
         s.RecordDemoName = "RUN";
         s.RecordDemoSize = 128;
       },
       {"-RECORD RUN"}},
      {"monster and item switches, yes only",
       [](GameSettings& s) {
         s.MonstersOff = "J";
         s.RespawnMonsters = "J";
         s.FastMonsters = "N";
         s.Deathmatch = "N";
         // Gives -ALTDEATH even though Deathmatch is "N"; the two answers are looked at
         // separately.
         s.RespawnItems = "J";
         // Set before MouseOff, yet -NOMOUSE is expected first: the order comes from
         // ResponseFileLines, not from the order of the answers.
         s.SoundOff = "J";
         s.MouseOff = "J";
         s.EffectsOff = "J";
         s.JoystickOff = "N";
       },
       {"-NOMONSTERS", "-RESPAWN", "-ALTDEATH", "-NOMOUSE", "-NOSOUND", "-NOSFX"}},
      {"extra WAD gets an upper-case extension",
       [](GameSettings& s) {
         s.LoadWad = "J";
         // Only the added extension is upper-case; the name keeps its own spelling.
         s.WadName = "maps1";
       },
       {"-FILE maps1.WAD"}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameSettings settings;
    c.set(settings);
    EXPECT_EQ(ResponseFileLines(settings), c.lines);
    // The expected text is joined by the same JoinDosLines the program uses, so this checks the
    // writing but not the line ends; the tests that spell out \r\n do that.
    EXPECT_EQ(WrittenSet(settings), JoinDosLines(c.lines));
  }
}

// Runs commands without carrying them out, as when the command interpreter cannot remove the
// file.
class IneffectiveCommands : public CommandInterpreter {
 public:
  void Run(const std::string& commandLine) override { lines.push_back(commandLine); }
  std::vector<std::string> lines;
};

// Stands in for ProgramFixture where commands must do nothing, with an old file already in place.
struct SurvivingFileFixture {
  SurvivingFileFixture() {
    testing::SetUpNormalLevelWarp(program);
    // Longer than the new content "-WARP 1 ", so any rest of the old file would show in the
    // comparison.
    files.Add(kSetPath, "-OLD 1 \r\n-NOJOY\r\n");
  }
  testing::FakeConsole console;
  testing::ScriptedKeyboard keyboard;
  testing::MemoryFiles files;
  IneffectiveCommands commands;
  testing::RecordingTypeAhead typeAhead;
  testing::FakeEnvironment environment;
  testing::FakePrograms programs;
  // Declared last because members are built in order and the program is handed the fakes above; it
  // is also destroyed before them.
  Program program{{console, keyboard, files, commands, typeAhead, environment, programs}, ""};
};

TEST(ResponseFile, EarlierFileIsReplacedWithoutRemovingItFirst) {
  ProgramFixture f;
  testing::SetUpNormalLevelWarp(f.program);
  f.files.Add(kSetPath, "-OLD 1 \r\n");
  f.program.WriteResponseFile();
  // The hiding command is the only one: a removal through the command interpreter would appear
  // here as a further line.
  EXPECT_EQ(f.commands.lines, (std::vector<std::string>{kHideSet}));
  EXPECT_EQ(f.files.Content(kSetPath), "-WARP 1 \r\n");
}

TEST(ResponseFile, ReadOnlyEarlierFileIsReplacedAsItsRemovalWould) {
  ProgramFixture f;
  testing::SetUpNormalLevelWarp(f.program);
  f.files.Add(kSetPath, "-OLD 1 \r\n");
  f.files.MakeReadOnly(kSetPath);
  f.program.WriteResponseFile();
  EXPECT_EQ(f.files.Content(kSetPath), "-WARP 1 \r\n");
  EXPECT_EQ(f.commands.lines, (std::vector<std::string>{kHideSet}));
}

// With commands that only get recorded, the old lines can disappear only through the replacement
// itself.
TEST(ResponseFile, OldFileIsReplacedNotExtendedWhenCommandsHaveNoEffect) {
  SurvivingFileFixture f;
  f.program.WriteResponseFile();
  EXPECT_EQ(f.commands.lines, (std::vector<std::string>{kHideSet}));
  EXPECT_EQ(f.files.Content(kSetPath), "-WARP 1 \r\n");
}

TEST(ResponseFile, FailedWriteLeavesOldFileWholeAndReachesTheCaller) {
  SurvivingFileFixture f;
  f.files.failReplace = true;
  // WriteResponseFile catches nothing, so the error leaves it before the hiding command is
  // reached.
  EXPECT_THROW(f.program.WriteResponseFile(), FileError);
  EXPECT_EQ(f.files.Content(kSetPath), "-OLD 1 \r\n-NOJOY\r\n");
  // Nothing is hidden after the failure.
  EXPECT_TRUE(f.commands.lines.empty());
}

TEST(ResponseFile, HostDirectoryWithSlash) {
  ProgramFixture f;
  // The file's name is appended as it is, so GameDir must bring its final separator; without it
  // the path would end in "doom2SET".
  f.program.GameDir = "/home/spieler/doom2/";
  f.program.Settings.Turbo = "J";
  f.program.WriteResponseFile();
  EXPECT_EQ(f.files.replaced, std::vector<std::string>{"/home/spieler/doom2/SET"});
  EXPECT_EQ(f.commands.lines, std::vector<std::string>{"attrib +h /home/spieler/doom2/SET >nul "});
}

}  // namespace
}  // namespace torvelin
