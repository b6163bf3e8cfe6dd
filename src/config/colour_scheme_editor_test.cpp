/*
 * Drives the colour scheme editor with scripted keys and checks the screen, the stored colour code
 * and the restart commands. The editor loops until Enter, so a test either lets the keys run out,
 * which throws and keeps the last screen, or scripts Enter and reads the code back from the
 * patched file. Each case builds a new fixture, since the editor changes the program's colours as
 * it goes.
 */
#include <gtest/gtest.h>

#include "config/config_block.h"
#include "fakes.h"

namespace torvelin {
namespace {

using testing::BlockField;
using testing::ExecutableImage;
using testing::KeysExhausted;

constexpr int kDosRow = 5, kHighlightRow = 7, kNormalRow = 9;

// The editor on the shipped colours, its own executable in /opt/tv/.
struct EditorFixture {
  // The shipped code \"/(7,/(\" less 40 per character gives normal 7 on 0, highlight 15 on 4 and
  // DOS 7 on 0, the starting point of the expected values below.
  EditorFixture() {
    f.program.ReadConfigBlock();
    f.program.LauncherDir = "/opt/tv/";
    f.files.Add(kExecutable, image);
  }
  /// Runs the editor on the keys scripted so far and leaves the screen as it was when they ran
  /// out.
  void RunUntilKeysRunOut() { EXPECT_THROW(f.program.ColourSchemeEditor(), KeysExhausted); }
  /// Runs the editor to its end (Enter must be scripted) and returns the stored colour code.
  std::string SaveAndReadCode() {
    // A completed save leaves through ProgramEnd, so a plain return is a failure. Without a
    // scripted Enter, KeysExhausted passes through uncaught.
    try {
      f.program.ColourSchemeEditor();
      ADD_FAILURE() << "the editor returned";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    // Taken from the file and not from the program's colours, so the patch itself is checked too.
    return BlockField(f.files.Content(kExecutable), f.program.ConfigMarker, kColourCodeOffset, 6);
  }
  const Cell& At(int row, int column) const { return f.program.Screen.At(row, column); }
  int MarkCount() const {
    int marks = 0;
    // The longest label ends in column 18, so an X in column 20 can come from the mark alone.
    for (int row : {kDosRow, kHighlightRow, kNormalRow}) marks += At(row, 20).code == 'X';
    return marks;
  }

  static constexpr const char* kExecutable = "/opt/tv/torvelin.exe";
  testing::ProgramFixture f;
  std::string image = ExecutableImage(ShippedConfigBlock());
};

// With no keys scripted the first ReadKey throws, after the loop has drawn the DOS label and the
// mark once.
TEST(ColourSchemeEditorTest, OpensWithTheLabelsInTheirColoursAndTheMarkOnDos) {
  EditorFixture e;
  e.RunUntilKeysRunOut();
  const TextScreen& screen = e.f.program.Screen;
  EXPECT_EQ(TrimBlanks(screen.RowText(3)), Cp437("Bitte wählen Sie die Farben für TORVELIN."));
  EXPECT_EQ(screen.RowText(kDosRow).substr(0, 10), "DOS-Farben");
  EXPECT_EQ(screen.RowText(kHighlightRow).substr(0, 18), Cp437("Gewähltes Savegame"));
  EXPECT_EQ(screen.RowText(kNormalRow).substr(0, 15), "Normale Schrift");
  EXPECT_EQ(e.At(kDosRow, 1).attribute, ColourAttribute(7, 0));
  EXPECT_EQ(e.At(kHighlightRow, 1).attribute, ColourAttribute(15, 4));
  EXPECT_EQ(e.At(kNormalRow, 1).attribute, ColourAttribute(7, 0));
  EXPECT_EQ(e.At(kDosRow, 20).code, 'X');
  EXPECT_EQ(e.At(kDosRow, 20).attribute, ColourAttribute(31, 0));
  EXPECT_EQ(e.MarkCount(), 1);
}

// Foreground 7 rises 24 steps to 31 and the other 16 presses do nothing: 31 + 40 is 71, 'G'.
// Background 7 is stored as '/', and a value of 0 as '('.
TEST(ColourSchemeEditorTest, ArrowKeysStopAtTheirBounds) {
  const struct {
    const char* name;
    char key;
    int times;
    std::string code;  // NormalFg, NormalBg, HighlightFg, HighlightBg, DosFg, DosBg
  } cases[] = {
      {"Up 40 times", keys::kUp, 40, "/(7,G("},     {"Right 10 times", keys::kRight, 10, "/(7,//"},
      {"Down 10 times", keys::kDown, 10, "/(7,(("}, {"Left once", keys::kLeft, 1, "/(7,/("},
      {"Home ignored", keys::kHome, 3, "/(7,/("},
  };
  for (const auto& c : cases) {
    EditorFixture e;
    e.f.keyboard.Press(c.key, c.times).Press("\r");
    EXPECT_EQ(e.SaveAndReadCode(), c.code) << c.name;
  }
}

TEST(ColourSchemeEditorTest, TabWalksTheGroupsWithOneMarkOnScreen) {
  // The third Tab wraps from the last group back to the first.
  const int expectedRow[] = {kDosRow, kHighlightRow, kNormalRow, kDosRow};
  for (int tabs = 0; tabs <= 3; ++tabs) {
    EditorFixture e;
    for (int i = 0; i < tabs; ++i) e.f.keyboard.Press("\t");
    e.RunUntilKeysRunOut();
    EXPECT_EQ(e.MarkCount(), 1) << tabs << " tabs";
    EXPECT_EQ(e.At(expectedRow[tabs], 20).code, 'X') << tabs << " tabs";
  }
}

// The code starts with the normal pair although Tab reaches it last: 8 and 2 give \"0*\", 13 and 5
// give \"5-\", and the untouched DOS pair stays \"/(\".
TEST(ColourSchemeEditorTest, EachGroupChangesItsOwnPair) {
  EditorFixture e;
  e.f.keyboard.Press("\t").Press(keys::kDown, 2).Press(keys::kRight, 1);  // highlight 13 on 5
  e.f.keyboard.Press("\t").Press(keys::kUp, 1).Press(keys::kRight, 2);    // normal 8 on 2
  e.f.keyboard.Press("\r");
  EXPECT_EQ(e.SaveAndReadCode(), "0*5-/(");
}

// The label follows the new background 2 while the mark keeps the 0 saved before the loop; reading
// the live normal colours would fail here.
TEST(ColourSchemeEditorTest, MarkStaysOnTheOpeningBackground) {
  EditorFixture e;
  e.f.keyboard.Press("\t").Press("\t").Press(keys::kRight, 2);
  e.RunUntilKeysRunOut();
  EXPECT_EQ(e.At(kNormalRow, 1).attribute, ColourAttribute(7, 2));
  EXPECT_EQ(e.At(kNormalRow, 20).attribute, ColourAttribute(31, 0));
}

// The third Tab leaves the normal group after its background became 2, yet the blank is written in
// 7 on 0.
TEST(ColourSchemeEditorTest, BlankThatRemovesTheMarkUsesTheOpeningColours) {
  EditorFixture e;
  e.f.keyboard.Press("\t").Press("\t").Press(keys::kRight, 2).Press("\t");
  e.RunUntilKeysRunOut();
  EXPECT_EQ(e.At(kNormalRow, 20).code, ' ');
  EXPECT_EQ(e.At(kNormalRow, 20).attribute, ColourAttribute(7, 0));
  EXPECT_EQ(e.At(kDosRow, 20).code, 'X');
}

TEST(ColourSchemeEditorTest, EnterAtOnceStoresTheCodeUnchangedAndRestarts) {
  EditorFixture e;
  e.f.keyboard.Press("\x1b").Press("q").Press("\r");  // Escape and letters are ignored
  EXPECT_EQ(e.SaveAndReadCode(), "/(7,/(");
  EXPECT_EQ(e.f.files.Content(EditorFixture::kExecutable), e.image);
  // Unchanged colours still cause one replacement, with identical bytes.
  EXPECT_EQ(e.f.files.replaced.size(), 1u);
  // The attributes are cleared before the patch, and the cd that follows it drops the directory's
  // final separator.
  EXPECT_EQ(e.f.commands.lines, (std::vector<std::string>{"attrib -h -a -s -r /opt/tv/torvelin.exe",
                                                          "cd /opt/tv >nul"}));
  EXPECT_EQ(e.f.typeAhead.stored, "torvelin\r");
}

TEST(ColourSchemeEditorTest, SavingShowsItsMessagesInTheOpeningColours) {
  EditorFixture e;
  // The FileError leaves the editor before it clears the screen, so the messages can still be read
  // there.
  e.f.files.failReplace = true;  // stops the run at the patch, with the screen as it was
  e.f.keyboard.Press("\t").Press("\t").Press(keys::kRight, 3).Press("\r");
  EXPECT_THROW(e.f.program.ColourSchemeEditor(), FileError);
  EXPECT_EQ(TrimBlanks(e.f.program.Screen.RowText(11)), "Die Farbenkombination wird eingetragen.");
  EXPECT_EQ(TrimBlanks(e.f.program.Screen.RowText(12)), "");
  EXPECT_EQ(TrimBlanks(e.f.program.Screen.RowText(13)), "Bitte warten...");
  EXPECT_EQ(e.At(11, 1).attribute, ColourAttribute(7, 0));
}

// An empty directory has no separator to cut, so the command keeps two blanks in a row, and the
// executable is looked up by its bare name.
TEST(ColourSchemeEditorTest, EmptyOwnDirectoryGivesACdThatChangesNothing) {
  EditorFixture e;
  e.f.program.LauncherDir = "";
  e.f.files.Add("torvelin.exe", e.image);
  e.f.keyboard.Press("\r");
  e.SaveAndReadCode();
  EXPECT_EQ(e.f.commands.lines.back(), "cd  >nul");
}

}  // namespace
}  // namespace torvelin
