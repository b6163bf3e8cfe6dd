/*
 * Plays the last questions of a pass through scripted keys and checks what LaunchGame leaves
 * behind: files, commands, typed-ahead keys and screen. Both roads end the program by throwing
 * ProgramEnd, which the fixture turns into a status; a rejected summary returns instead. The first
 * scripted line answers the summary, the next ones the start question. The response file is
 * written between the two, so its hiding command leads the recorded commands on either road.
 */
#include "launch/launch_game.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "launch_fixtures.h"
#include "prompts.h"
#include "version.h"

namespace torvelin {
namespace {

using testing::ProgramFixture;

using testing::kGameDir;
using testing::kHideSet;
using testing::kSetPath;

const std::string kBatchPath = kGameDir + "start.bat";
const std::string kStartPrompt = prompts::kLaunchChoice;

// Normal and DOS colours differ in both foreground and background, so a cell left in the summary's
// colours cannot pass for one in the DOS colours.
struct LaunchFixture : ProgramFixture {
  LaunchFixture() {
    testing::SetUpNormalLevelWarp(program);
    program.Settings.SkillLevel = 3;
    program.VersionText = "V" TORVELIN_VERSION;
    program.Colours.NormalFg = 15;
    program.Colours.NormalBg = 1;
    program.Colours.DosFg = 14;
    program.Colours.DosBg = 4;
  }
  /// A game of `gameType` with the briefest answers its own questions take.
  void SetGameType(const char* gameType) {
    program.Settings.GameType = gameType;
    program.Settings.DetectComParams = "J";
    program.Settings.ComPortNumber = 1;
    program.Settings.ModemRole = "E";
    program.Settings.PlayerCount = 2;
  }
  /// Runs LaunchGame to the end of the program and gives its status.
  int LaunchToEnd() {
    try {
      program.LaunchGame();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    // Reached only if LaunchGame comes back, as it does after the answer "N"; -1 keeps the result
    // apart from the expected status 0. Running out of keys throws a different type, which passes
    // through.
    ADD_FAILURE() << "LaunchGame returned";
    return -1;
  }
  std::string Row(int row) const { return program.Screen.RowText(row); }
};

// The text may have at most 80 characters, as the subtraction is unsigned and would wrap. Umlauts
// have to go through Cp437 first: in UTF-8 "ü" counts as two, and the row would come out one blank
// short.
std::string Padded(const std::string& text) {
  return text + std::string(80 - text.size(), ' ');
}

struct GameTypeCase {
  const char* gameType;
  const char* batchLine;
  const char* directLine;
  const char* command;
};

// Serial and modem games share SERSETUP and differ only in the line shown; the modem switches are
// in the response file.
const GameTypeCase kGameTypes[] = {
    {"N", "Erzeuge START.BAT zum Starten eines normalen DOOM2-Spiels...",
     "Starte ein normales DOOM2-Spiel...", "DOOM2 @SET"},
    {"S", "Erzeuge START.BAT zum Starten serialen DOOM2-Spiels...",
     "Starte ein seriales DOOM2-Spiel...", "SERSETUP @SET"},
    {"M", "Erzeuge START.BAT zum Starten eines DOOM2-Spiels über Modem...",
     "Starte ein DOOM2-Spiel über Modem...", "SERSETUP @SET"},
    {"I", "Erzeuge START.BAT zum Starten eines DOOM2-Spiels über Netzwerk...",
     "Starte ein DOOM2-Spiel über Netzwerk...", "IPXSETUP @SET"},
};

TEST(LaunchGame, BatchRoadWritesStartBatAndEndsInDosColours) {
  for (const GameTypeCase& c : kGameTypes) {
    SCOPED_TRACE(c.gameType);
    LaunchFixture f;
    f.SetGameType(c.gameType);
    // "J" confirms the summary, "S" picks the batch file.
    f.keyboard.Line("J").Line("S");

    EXPECT_EQ(f.LaunchToEnd(), 0);

    EXPECT_EQ(f.files.Content(kBatchPath), "@ECHO OFF\r\n" + std::string(c.command) + "\r\n");
    EXPECT_EQ(f.commands.lines,
              (std::vector<std::string>{kHideSet, "attrib +h C:\\SPIELE\\DOOM2\\start.bat"}));
    EXPECT_EQ(f.program.Settings.LaunchChoice, "S");
    EXPECT_TRUE(f.typeAhead.stored.empty());

    const std::uint8_t dos = ColourAttribute(14, 4);
    EXPECT_EQ(f.Row(1), Padded(f.program.TitleLine()));
    // Every column is checked, not just those with text, because clearing the screen has to
    // recolour the blank cells as well.
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(f.program.Screen.At(1, column).attribute, dos) << "column " << column;
      EXPECT_EQ(f.program.Screen.At(2, column).attribute, dos) << "column " << column;
    }
    EXPECT_EQ(f.Row(2), Padded(""));
    EXPECT_EQ(f.Row(3), Padded(Cp437(c.batchLine)));
    EXPECT_EQ(f.program.Screen.At(3, 1).attribute, dos);
    // The title takes row 1, the empty line row 2 and the road's line row 3, which leaves the
    // cursor on row 4.
    EXPECT_EQ(f.program.Screen.CursorRow(), 4);
    for (int row = 4; row <= 24; ++row) EXPECT_EQ(f.Row(row), Padded("")) << "row " << row;
    // No footer of its own: row 25 still shows the summary's.
    EXPECT_NE(f.Row(25).find("RETURN = Erstes in der Klammer"), std::string::npos);
    EXPECT_EQ(f.program.Screen.Foreground(), 14);
    EXPECT_EQ(f.program.Screen.Background(), 4);
  }
}

TEST(LaunchGame, BatchRoadReplacesEarlierFilesWhole) {
  LaunchFixture f;
  f.files.Add(kSetPath, "-OLD\r\n");
  // The old command is three characters longer than the new one (13 against 10), so writing over
  // it in place would leave a tail that the content check finds.
  f.files.Add(kBatchPath, "@ECHO OFF\r\nIPXSETUP @SET\r\n");
  // An empty answer confirms the summary, and the small "s" is raised to "S".
  f.keyboard.Line("").Line("s");

  EXPECT_EQ(f.LaunchToEnd(), 0);

  // The exact list also proves that no removal command is run before either file is replaced.
  EXPECT_EQ(f.commands.lines, (std::vector<std::string>{
                                  kHideSet,
                                  "attrib +h C:\\SPIELE\\DOOM2\\start.bat",
                              }));
  EXPECT_EQ(f.files.Content(kBatchPath), "@ECHO OFF\r\nDOOM2 @SET\r\n");
  EXPECT_EQ(f.files.Content(kSetPath), "-WARP 1 \r\n-SKILL 3 \r\n");
}

TEST(LaunchGame, BatchRoadReplacesReadOnlyEarlierFilesAsTheirRemovalWould) {
  LaunchFixture f;
  f.files.Add(kSetPath, "-OLD\r\n");
  f.files.Add(kBatchPath, "@ECHO OFF\r\nIPXSETUP @SET\r\n");
  // Both files are read-only because each is written by its own Replace call, and each call must
  // ask for read-only files to be replaced.
  f.files.MakeReadOnly(kSetPath);
  f.files.MakeReadOnly(kBatchPath);
  f.keyboard.Line("").Line("s");
  EXPECT_EQ(f.LaunchToEnd(), 0);
  EXPECT_EQ(f.files.Content(kBatchPath), "@ECHO OFF\r\nDOOM2 @SET\r\n");
  EXPECT_EQ(f.files.Content(kSetPath), "-WARP 1 \r\n-SKILL 3 \r\n");
  EXPECT_EQ(f.commands.lines.back(), "attrib +h C:\\SPIELE\\DOOM2\\start.bat");
}

TEST(LaunchGame, DirectRoadChangesDirectoryAndTypesTheCommand) {
  for (const GameTypeCase& c : kGameTypes) {
    SCOPED_TRACE(c.gameType);
    LaunchFixture f;
    f.SetGameType(c.gameType);
    f.files.Add(kBatchPath, "@ECHO OFF\r\nDOOM2 @SET\r\n");
    f.keyboard.Line("J").Line("D");

    EXPECT_EQ(f.LaunchToEnd(), 0);

    // The directory loses its final separator: "C:\SPIELE\DOOM2\" becomes "C:\SPIELE\DOOM2". The
    // change comes after the response file, whose path is built from the full GameDir.
    EXPECT_EQ(f.commands.lines, (std::vector<std::string>{kHideSet, "cd C:\\SPIELE\\DOOM2 >nul"}));
    EXPECT_EQ(f.program.KeystrokeText, std::string(c.command) + "\r\r");
    EXPECT_EQ(f.typeAhead.stored, std::string(c.command) + "\r\r");
    // The direct road leaves an earlier batch file alone.
    EXPECT_EQ(f.files.replaced, std::vector<std::string>{kSetPath});
    EXPECT_EQ(f.Row(1), Padded(f.program.TitleLine()));
    EXPECT_EQ(f.program.Screen.At(1, 1).attribute, ColourAttribute(14, 4));
    EXPECT_EQ(f.Row(3), Padded(Cp437(c.directLine)));
    EXPECT_EQ(f.program.Screen.Foreground(), 14);
  }
}

TEST(LaunchGame, NetworkGameFillsTheTypeAheadExactly) {
  LaunchFixture f;
  f.program.Settings.GameType = "I";
  f.program.Settings.PlayerCount = 4;
  f.keyboard.Line("").Line("");
  EXPECT_EQ(f.LaunchToEnd(), 0);
  // 13 characters and two carriage returns make 15, as many keys as the BIOS keyboard buffer of a
  // PC holds. SERSETUP gives the same length, so a longer command would no longer fit.
  EXPECT_EQ(f.typeAhead.stored, "IPXSETUP @SET\r\r");
  EXPECT_EQ(f.typeAhead.stored.size(), 15u);
}

TEST(LaunchGame, DirectRoadFromHostDirectory) {
  LaunchFixture f;
  // The separator is cut by position, not by character, so a slash goes the same way as a
  // backslash.
  f.program.GameDir = "/home/spieler/doom2/";
  f.keyboard.Line("J").Line("d");
  EXPECT_EQ(f.LaunchToEnd(), 0);
  ASSERT_FALSE(f.commands.lines.empty());
  EXPECT_EQ(f.commands.lines.back(), "cd /home/spieler/doom2 >nul");
}

TEST(LaunchGame, StartChoiceTakesEitherCaseAndDefaultsToDirect) {
  const struct {
    const char* answer;
    const char* choice;
  } cases[] = {{"s", "S"}, {"S", "S"}, {"d", "D"}, {"D", "D"}, {"", "D"}, {"  s  ", "S"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer '") + c.answer + "'");
    LaunchFixture f;
    f.keyboard.Line("J").Line(c.answer);
    EXPECT_EQ(f.LaunchToEnd(), 0);
    EXPECT_EQ(f.program.Settings.LaunchChoice, c.choice);
    // The roads exclude each other: either the batch file exists and nothing is typed ahead, or
    // the reverse.
    const bool batch = std::string(c.choice) == "S";
    EXPECT_EQ(f.files.Has(kBatchPath), batch);
    EXPECT_EQ(f.typeAhead.stored.empty(), batch);
  }
}

TEST(LaunchGame, OtherStartAnswersAreAskedAgainOnRow23) {
  // The whole answer is compared, so "start" and "SD" fail although they begin with a valid
  // letter, and "J" fails although the summary took it.
  for (const char* answer : {"x", "start", "SD", "J"}) {
    SCOPED_TRACE(answer);
    LaunchFixture f;
    f.keyboard.Line("J").Line(answer);
    // The keys run out while the question waits for its next answer.
    EXPECT_THROW(f.program.LaunchGame(), testing::KeysExhausted);
    // The refused answer is gone from the row, and the cursor stands right behind the prompt,
    // ready for the next one.
    EXPECT_EQ(f.Row(23), Padded(kStartPrompt));
    EXPECT_EQ(f.program.Screen.CursorRow(), 23);
    EXPECT_EQ(f.program.Screen.CursorColumn(), static_cast<int>(kStartPrompt.size()) + 1);
    // Only the results of the two roads are checked; the response file is already written when
    // this question is asked.
    EXPECT_FALSE(f.files.Has(kBatchPath));
    EXPECT_TRUE(f.typeAhead.stored.empty());
  }
  LaunchFixture f;
  f.keyboard.Line("J").Line("x").Line("q").Line("s");
  EXPECT_EQ(f.LaunchToEnd(), 0);
  EXPECT_TRUE(f.files.Has(kBatchPath));
}

TEST(LaunchGame, RejectedSummaryWritesNothingAndReturns) {
  LaunchFixture f;
  f.files.Add(kSetPath, "-OLD\r\n");
  f.keyboard.Line("n");
  // Called directly, since LaunchToEnd would report the return as a failure.
  f.program.LaunchGame();
  EXPECT_EQ(f.program.Settings.Confirmed, "N");
  EXPECT_TRUE(f.files.replaced.empty());
  EXPECT_TRUE(f.commands.lines.empty());
  EXPECT_TRUE(f.typeAhead.stored.empty());
  EXPECT_EQ(f.files.Content(kSetPath), "-OLD\r\n");
  EXPECT_TRUE(f.keyboard.keys.empty());
}

}  // namespace
}  // namespace torvelin
