/*
 * Drives the chat macro editor from scripted keys over files and a screen held in memory, then
 * compares the file content, the screen cells and the program's fields with expected values. A
 * fixture places DEFAULT.CFG first and the keys are queued before the editor is called, because
 * the call runs until the editor returns or throws. Keys that run out end the call with
 * KeysExhausted, which one test uses to look at the screen in mid-edit. Expected files are built
 * from the same lines that were read, so a change to a line that should have stayed shows as well.
 */
#include "chatmacros/chat_macro_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes.h"

namespace torvelin {
namespace {

using testing::KeysExhausted;
using testing::ProgramFixture;

// The closing backslash is needed: the editor joins the directory and the file name without adding
// one.
const std::string kGameDir = "C:\\SPIELE\\DOOM2\\";
// The editor itself asks for "default.cfg", so these tests rely on the fake files finding a name
// whatever its case.
const std::string kConfigPath = kGameDir + "DEFAULT.CFG";

// Seven lines, none beginning with "chatmacro", so in ConfigFile() macro number k stands at index
// 7 + k.
const std::vector<std::string> kSettings = {
    "mouse_sensitivity\t\t5", "sfx_volume\t\t8", "music_volume\t\t8", "show_messages\t\t1",
    "key_right\t\t77",        "key_left\t\t75",  "usegamma\t\t0"};
const std::array<std::string, 10> kTexts = {
    "no macro",  "I'm ready to kick butt!", "I'm OK.",    "I'm not looking too good!", "Help!",
    "You suck!", "Next time, scumbag...",   "Come here!", "I'll take care of it.",     "Yes"};

// Puts the line together without ChatMacroLine, so that a mistake in that function shows up as a
// difference from the expected file.
std::string Macro(int number, const std::string& text) {
  return "chatmacro" + std::to_string(number) + "\t\t\"" + text + "\"";
}

/// The settings, then the ten chat macros, then `after`.
std::vector<std::string> ConfigFile(const std::vector<std::string>& after = {}) {
  std::vector<std::string> lines = kSettings;
  for (int k = 0; k < 10; ++k) lines.push_back(Macro(k, kTexts[k]));
  lines.insert(lines.end(), after.begin(), after.end());
  return lines;
}

/// Writing by position, for a file whose ten chat macro lines stand just before its last line:
/// lines 1 to L - 11, the ten macros numbered 0 to 9, the last line.
std::vector<std::string> PositionalWriteBack(const std::vector<std::string>& read,
                                             const std::array<std::string, 10>& texts) {
  // Needs at least 11 lines, or the end iterator lies before the beginning. With 18 lines read,
  // the first 7 are kept, the ten macros follow and the last line closes the file.
  std::vector<std::string> lines(read.begin(), read.end() - 11);
  for (int k = 0; k < 10; ++k) lines.push_back(Macro(k, texts[k]));
  lines.push_back(read.back());
  return lines;
}

struct ChatMacroFixture : ProgramFixture {
  explicit ChatMacroFixture(const std::string& content) {
    program.GameDir = kGameDir;
    files.Add(kConfigPath, content);
  }
  // For tests that need no particular line ends; those that do pass the finished content to the
  // other constructor.
  explicit ChatMacroFixture(const std::vector<std::string>& lines)
      : ChatMacroFixture(JoinDosLines(lines)) {}
  std::string File() const { return files.Content(kConfigPath); }
  std::string Attributes(int row, int from, int to) const {
    std::string attributes;
    // Both ends count: columns 4 to 43 give 40 characters, one attribute each, to be compared with
    // a string of one repeated character.
    for (int column = from; column <= to; ++column)
      attributes += static_cast<char>(program.Screen.At(row, column).attribute);
    return attributes;
  }
};

/// Ins on entry 3 with a new text, Del on entry 5, Enter.
void EditThirdAndClearFifth(testing::ScriptedKeyboard& keyboard) {
  keyboard.Press(keys::kDown, 2).Press(keys::Extended(keys::kInsert));
  keyboard.Type(std::string(kTexts[2].size(), keys::kBackspace)).Line("Achtung!");
  keyboard.Press(keys::kDown, 2).Press(keys::Extended(keys::kDelete)).Press("\r");
}

/// The lines as file content, line k ended by ends[k % ends.size()].
std::string Joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends) {
  std::string content;
  for (std::size_t k = 0; k < lines.size(); ++k) content += lines[k] + ends[k % ends.size()];
  return content;
}

TEST(ChatMacroEditor, EnterRewritesExactlyTheEditedLinesInEitherLayoutAndLineEnds) {
  struct Case {
    const char* layout;
    std::vector<std::string> lines;
    std::vector<std::string> ends;  // of the file read, and so of the file written
  };
  const Case cases[] = {
      {"macros last, as the game writes them", ConfigFile(), {"\r\n"}},
      {"macros just before the last line", ConfigFile({"snd_channels\t\t3"}), {"\r\n"}},
      {"LF only, as a Linux editor writes it", ConfigFile(), {"\n"}},
      {"mixed line ends", ConfigFile({"snd_channels\t\t3"}), {"\n", "\r\n", "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ChatMacroFixture f(Joined(c.lines, c.ends));
    EditThirdAndClearFifth(f.keyboard);
    f.program.ChatMacroEditor();

    std::vector<std::string> expected = c.lines;
    const std::size_t first = kSettings.size();
    expected[first + 2] = "chatmacro2\t\t\"Achtung!\"";
    expected[first + 4] = "chatmacro4\t\t\"no macro\"";
    EXPECT_EQ(f.File(), Joined(expected, c.ends));
    EXPECT_EQ(f.files.replaced.size(), 1u);
    // Keys left over would mean that the editor returned before the closing Enter.
    EXPECT_TRUE(f.keyboard.keys.empty());

    // PositionalWriteBack needs one line behind the macros, so only such layouts are checked
    // against it; both ways of building the expected file must agree.
    if (c.lines.back().rfind("chatmacro", 0) != 0) {
      std::array<std::string, 10> edited = kTexts;
      edited[2] = "Achtung!";
      edited[4] = "no macro";
      EXPECT_EQ(f.File(), Joined(PositionalWriteBack(c.lines, edited), c.ends));
    }
  }
}

TEST(ChatMacroEditor, ShowsTheListAndEditsOnTheEntrysOwnRow) {
  ChatMacroFixture f(ConfigFile());
  f.keyboard.Press(keys::kDown, 2).Press(keys::Extended(keys::kInsert));
  EXPECT_THROW(f.program.ChatMacroEditor(), KeysExhausted);  // inside the line editor

  const TextScreen& screen = f.program.Screen;
  EXPECT_EQ(screen.RowText(3).substr(0, 27), "Editieren der Chatmacros...");
  EXPECT_EQ(screen.RowText(25).substr(0, 19), Cp437("ENTF= Macro löschen"));
  // The number takes the first three columns and the text begins in column 4. Entry k stands on
  // row k + 4, so entry 10 with number 9 is on row 14.
  EXPECT_EQ(screen.RowText(5).substr(0, 11), " 0 no macro");
  EXPECT_EQ(screen.RowText(14).substr(0, 6), " 9 Yes");
  EXPECT_EQ(screen.RowText(15), std::string(80, ' '));
  const char highlight = static_cast<char>(ColourAttribute(15, 4));
  EXPECT_EQ(screen.RowText(7).substr(3, 7), "I'm OK.");
  EXPECT_EQ(f.Attributes(7, 4, 43), std::string(40, highlight));
  EXPECT_EQ(screen.CursorRow(), 7);
  // Column 11, just behind the seven characters that begin in column 4.
  EXPECT_EQ(screen.CursorColumn(), 4 + 7);
}

TEST(ChatMacroEditor, EscapeAfterEditsLeavesTheFileAlone) {
  // No line end at the end and LF-only line ends: a rewrite would show.
  const std::string content = JoinDosLines(ConfigFile()) + "key_up\n72";
  ChatMacroFixture f(content);
  // Without backspaces the "!" is added to the existing text, which makes "no macro!".
  f.keyboard.Press(keys::Extended(keys::kInsert)).Line("!");
  f.keyboard.Press(keys::kDown, 1).Press(keys::Extended(keys::kDelete)).Press("\x1b");
  f.program.ChatMacroEditor();
  // MacroTexts counts from 1. The edits stay in memory after Esc; only the file is spared.
  EXPECT_EQ(f.program.MacroTexts[1], "no macro!");
  EXPECT_EQ(f.program.MacroTexts[2], "no macro");
  EXPECT_EQ(f.File(), content);
  EXPECT_TRUE(f.files.replaced.empty());
}

TEST(ChatMacroEditor, UpperCaseRAndSActAsInsAndDelAnEmptyEditClears) {
  ChatMacroFixture f(ConfigFile());
  // The editor compares the last byte of the key text with the scan codes: "R" is 82 as Ins is,
  // "S" is 83 as Del is. The lower-case letters have other codes and must change nothing.
  f.keyboard.Press(keys::kDown, 1).Type("rsxR").Line("X");   // entry 2 gets an X
  f.keyboard.Press(keys::kDown, 1).Type("S");                // entry 3 cleared
  // This Esc ends only the line editor and leaves an empty text, which becomes "no macro"; the
  // list stays open for the next keys.
  f.keyboard.Press(keys::kDown, 1).Type("R").Press("\x1b");  // Esc in the editor clears
  f.keyboard.Press(keys::kDown, 1).Press(keys::Extended(keys::kInsert));
  f.keyboard.Type(std::string(kTexts[4].size(), keys::kBackspace)).Press("\r");  // emptied
  f.keyboard.Press("\r");
  f.program.ChatMacroEditor();

  std::vector<std::string> expected = ConfigFile();
  const std::size_t first = kSettings.size();
  expected[first + 1] = Macro(1, kTexts[1] + "X");
  expected[first + 2] = Macro(2, "no macro");
  expected[first + 3] = Macro(3, "no macro");
  expected[first + 4] = Macro(4, "no macro");
  EXPECT_EQ(f.File(), JoinDosLines(expected));
}

TEST(ChatMacroEditor, SecondVisitReadsWhatTheFirstWroteAndStartsAtEntryOne) {
  ChatMacroFixture f(ConfigFile());
  EditThirdAndClearFifth(f.keyboard);
  f.program.ChatMacroEditor();
  // Changed behind the program's back: the second visit must list the file, not its memory.
  std::string written = f.File();
  // The 5 replaced characters are Yes with its two quotes.
  written.replace(written.find("\"Yes\""), 5, "\"Jawohl\"");
  f.files.Add(kConfigPath, written);
  // Del without a Down before it hits entry 1, although the first visit ended on entry 5.
  f.keyboard.Press(keys::Extended(keys::kDelete)).Press("\r");
  f.program.ChatMacroEditor();

  std::vector<std::string> expected = ConfigFile();
  const std::size_t first = kSettings.size();
  expected[first + 0] = Macro(0, "no macro");
  expected[first + 2] = Macro(2, "Achtung!");
  expected[first + 4] = Macro(4, "no macro");
  expected[first + 9] = Macro(9, "Jawohl");
  EXPECT_EQ(f.File(), JoinDosLines(expected));
  EXPECT_EQ(f.program.LineCount, expected.size());
  // The count has to restart at zero on each visit: left at 10, the reading loop would stop at
  // once and the list would still show "Yes".
  EXPECT_EQ(f.program.MacroCount, 10);
}

TEST(ChatMacroEditor, NumbersFollowFileOrderAndOnlyExistingLinesAreWritten) {
  // The numbers 3, 1 and 5 become 0, 1 and 2 in the order of the lines, and the setting between
  // them keeps its place.
  ChatMacroFixture f(std::vector<std::string>{"key_up\t\t72", "chatmacro3\t\t\"drei\"",
                                              "chatmacro1\t\t\"eins\"", "sfx_volume\t\t8",
                                              "chatmacro5\t\t\"\""});
  f.keyboard.Press("\r");
  f.program.ChatMacroEditor();

  EXPECT_EQ(f.program.Screen.RowText(5).substr(0, 7), " 0 drei");
  // An empty text that was read is shown and saved empty; "no macro" is put in only after an edit.
  EXPECT_EQ(f.program.Screen.RowText(7), " 2 " + std::string(77, ' '));
  EXPECT_EQ(f.program.Screen.RowText(8), std::string(80, ' '));
  EXPECT_EQ(f.File(),
            JoinDosLines({"key_up\t\t72", "chatmacro0\t\t\"drei\"", "chatmacro1\t\t\"eins\"",
                          "sfx_volume\t\t8", "chatmacro2\t\t\"\""}));
}

// The text follows whatever run of blanks and TABs stands behind the name, and the line is
// written back with that run: saved unchanged, a line written by hand stays as it was.
TEST(ChatMacroEditor, TextFollowsTheSeparatorAsItStandsAndSavingKeepsIt) {
  struct Case {
    std::string line;
    std::string text;
    std::string written;  // as entry 0
  };
  // One quote is dropped at each end at most, so a value of three quotes reads as a single quote
  // and is written as three again. A missing closing quote is added on saving.
  const Case cases[] = {
      {"chatmacro3\t\"Gut gemacht!\"", "Gut gemacht!", "chatmacro0\t\"Gut gemacht!\""},
      {"chatmacro3 \t  \"a b\"", "a b", "chatmacro0 \t  \"a b\""},
      {"chatmacro5\t\"\"", "", "chatmacro0\t\"\""},
      {"chatmacro5\t\"\"\"", "\"", "chatmacro0\t\"\"\""},
      {"chatmacro1 \"a", "a", "chatmacro0 \"a\""},
      // Without a separator the name and the value are kept apart by the game's own two TABs.
      {"chatmacro", "", "chatmacro0\t\t\"\""},
      {"chatmacro5", "", "chatmacro0\t\t\"\""},
      {"chatmacro1\"a\"", "a", "chatmacro0\t\t\"a\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ChatMacroText(c.line), c.text);
    ChatMacroFixture f(std::vector<std::string>{"a", c.line, "b"});
    // Enter without an edit already rewrites the macro lines, so the number becomes 0 here
    // whatever it was.
    f.keyboard.Press("\r");
    f.program.ChatMacroEditor();
    EXPECT_EQ(f.program.Screen.RowText(5), " 0 " + c.text + std::string(77 - c.text.size(), ' '));
    EXPECT_EQ(f.File(), JoinDosLines({"a", c.written, "b"}));
  }
}

TEST(ChatMacroEditor, LongFileWithTwelveMacrosKeepsEveryLineAndEditsTheFirstTen) {
  std::vector<std::string> lines;
  for (int i = 0; i < 100; ++i) lines.push_back("setting" + std::to_string(i) + "\t\t" + "1");
  for (int k = 0; k < 12; ++k) lines.push_back(Macro(k % 10, "m" + std::to_string(k)));
  ChatMacroFixture f(lines);
  f.keyboard.Press(keys::Extended(keys::kEnd)).Press(keys::Extended(keys::kDelete));
  // Down on the last listed entry must not choose an eleventh: for a result above MacroCount the
  // editor returns without writing, and the file comparison would fail.
  f.keyboard.Press(keys::kDown, 1).Press("\r");
  f.program.ChatMacroEditor();

  EXPECT_EQ(f.program.MacroCount, 10);
  EXPECT_EQ(f.program.Screen.RowText(15), std::string(80, ' '));
  std::vector<std::string> expected = lines;
  expected[109] = Macro(9, "no macro");
  EXPECT_EQ(f.File(), JoinDosLines(expected));
}

TEST(ChatMacroEditor, NoChatMacroShowsTheMessageTakesAKeyAndEnds) {
  // "Chatmacro" is not lower case, so it does not count.
  const std::string content = JoinDosLines({"key_up\t\t72", "Chatmacro0\t\t\"x\""});
  ChatMacroFixture f(content);
  f.keyboard.Press("x");
  // The editor leaves through ExitToDos, which arrives here as a ProgramEnd exception; a plain
  // return is the failure.
  try {
    f.program.ChatMacroEditor();
    FAIL() << "returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  const TextScreen& screen = f.program.Screen;
  EXPECT_EQ(screen.RowText(1),
            "Es wurden keine Chatmacros in ihrer Datei DEFAULT.CFG gefunden. DOOM2 ist nicht ");
  // The converted text has one byte per column, so 12 characters and 68 blanks fill the row.
  EXPECT_EQ(screen.RowText(2), Cp437("vollständig.") + std::string(68, ' '));
  EXPECT_EQ(screen.RowText(3), std::string(80, ' '));
  EXPECT_EQ(screen.RowText(4),
            std::string(30, ' ') + Cp437("Taste für abbruch...") + std::string(30, ' '));
  const char highlight = static_cast<char>(ColourAttribute(15, 4));
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(f.Attributes(row, 1, 80), std::string(80, highlight));
  EXPECT_EQ(screen.RowText(25), std::string(80, ' '));  // the editor's footer is gone
  EXPECT_TRUE(f.keyboard.keys.empty());                 // taken, so that it never reaches the shell
  EXPECT_EQ(f.File(), content);
  EXPECT_TRUE(f.files.replaced.empty());
}

// Unlike the response file, the configuration keeps the user's protection.
TEST(ChatMacroEditor, ReadOnlyConfigFileStaysAndTheWriteIsAFileError) {
  ChatMacroFixture f(ConfigFile());
  f.files.MakeReadOnly(kConfigPath);
  EditThirdAndClearFifth(f.keyboard);
  // Reading and editing still work on a protected file; the error comes from the final Replace,
  // which is told to refuse a read-only file.
  EXPECT_THROW(f.program.ChatMacroEditor(), FileError);
  EXPECT_EQ(f.File(), JoinDosLines(ConfigFile()));
}

// A DEFAULT.CFG that others may have placed is read up to 1 MiB, never without end, and not
// when it is a pipe or a device: a file error that names it, and nothing written.
TEST(ChatMacroEditor, ConfigFileBeyondTheBoundOrNoPlainFileIsAFileErrorNamingIt) {
  struct Case {
    const char* label;
    std::string content;
    bool pipe;
    const char* reason;
  } cases[] = {
      {"one byte beyond 1 MiB", std::string(1024 * 1024 + 1, ' '), false,
       "größer als 1 MiB und nicht gelesen"},
      {"a pipe", "", true, "keine gewöhnliche Datei und nicht gelesen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ChatMacroFixture f(c.content);
    // The set holds names in the form Key() gives them, so the path has to go through it.
    if (c.pipe) f.files.notPlain.insert(testing::MemoryFiles::Key(kConfigPath));
    f.keyboard.Press("\r");
    try {
      f.program.ChatMacroEditor();
      ADD_FAILURE() << "no file error";
    } catch (const FileError& error) {
      // ReadConfig turns the refusal into a FileError with its own wording, one for a file that is
      // too large and one for the other refusals.
      EXPECT_EQ(error.Reason(), c.reason);
      EXPECT_EQ(error.File(), kGameDir + "default.cfg");
    }
    EXPECT_TRUE(f.files.replaced.empty());
  }
  // At the bound it is read.
  ChatMacroFixture f(JoinDosLines(ConfigFile()) +
                     std::string(1024 * 1024 - JoinDosLines(ConfigFile()).size(), ' '));
  // The file is now exactly 1048576 bytes long and the limit includes that size. The blanks form a
  // last line that is no macro, so the list opens and Esc leaves it.
  f.keyboard.Press("\x1b");
  EXPECT_NO_THROW(f.program.ChatMacroEditor());
}

TEST(ChatMacroEditor, MissingConfigFileIsAFileError) {
  // The plain fixture adds no DEFAULT.CFG. ReadConfig rewords refusals only, so the error for a
  // missing file passes through it unchanged.
  ProgramFixture f;
  f.program.GameDir = kGameDir;
  f.keyboard.Press("\r");
  EXPECT_THROW(f.program.ChatMacroEditor(), FileError);
}

}  // namespace
}  // namespace torvelin
