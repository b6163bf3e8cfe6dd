// The chat macro editor of the real program, reached through the question screens: the list,
// editing and clearing a macro in place, saving into DEFAULT.CFG (in either layout), cancelling,
// a second visit in the same run, and a configuration without any chat macro.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"
#include "platform/terminal/cp437.h"
#include "prompts.h"
#include "sample_installation.h"

namespace torvelin::e2e {
namespace {

using namespace prompts;
using Macros = std::array<std::string, 10>;

const std::string kFooter =
    "ENTF= Macro löschen  RETURN= Macros speichern  ESC= Abbruch  EINFG= Macro ändern";

// The shipped colour scheme.
constexpr CellColours kNormal{7, 0, false};
constexpr CellColours kHighlight{15, 4, false};

const Macros kMacros = {"Moin!",    "Hallo", "Hilfe!", "Ja",       "Nein",
                        "no macro", "Rauf",  "Runter", "no macro", ""};

std::string MacroLine(int number, const std::string& text) {
  return "chatmacro" + std::to_string(number) + "\t\t\"" + Cp437(text) + "\"\r\n";
}

// DEFAULT.CFG with its chat macros last, as the game writes it.
std::string GameLayout(const Macros& macros) {
  Macros cp437;
  for (std::size_t i = 0; i < macros.size(); ++i) cp437[i] = Cp437(macros[i]);
  return sample::DefaultCfg(cp437);
}

// DEFAULT.CFG with one further setting behind the chat macros.
std::string SettingLastLayout(const Macros& macros) {
  std::string text = "mouse_sensitivity\t\t5\r\nsfx_volume\t\t8\r\nkey_fire\t\t29\r\n";
  for (int i = 0; i < 10; ++i) text += MacroLine(i, macros[static_cast<std::size_t>(i)]);
  return text + "use_joystick\t\t0\r\n";
}

struct FileIdentity {
  ino_t inode = 0;
  std::filesystem::file_time_type modified;
};

/// Row of list entry k (1-based) as shown, trailing blanks removed.
std::string EntryRow(int k, const std::string& text) {
  std::string row = " " + std::to_string(k - 1) + " " + text;
  while (row.back() == ' ') row.pop_back();
  return row;
}

std::optional<FileIdentity> Identify(const std::filesystem::path& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_ino, std::filesystem::last_write_time(path)};
}

class ChatMacroE2eTest : public ::testing::Test {
 protected:
  /// Walks the question screens into the editor and waits for its list of ten macros.
  ::testing::AssertionResult OpenEditor(PtySession& session) {
    if (auto walked = Answer(session, ToTheChatMacroEditor()); !walked) return walked;
    if (!session.WaitForText(25, kFooter) ||
        !session.WaitForText(3, "Editieren der Chatmacros...")) {
      return ::testing::AssertionFailure() << "no chat macro list\n" << session.Screen().Dump();
    }
    return ::testing::AssertionSuccess();
  }

  /// Waits until the list shows `texts` with entry `current` (1-based) highlighted.
  bool WaitForList(PtySession& session, const Macros& texts, int current) {
    return session.WaitUntil([&] {
      const VirtualTerminal& screen = session.Screen();
      for (int k = 1; k <= 10; ++k) {
        const int row = 4 + k;
        if (screen.TrimmedRow(row) != EntryRow(k, texts[k - 1])) return false;
        if (screen.Colours(row, 1) != (k == current ? kHighlight : kNormal)) return false;
      }
      return true;
    });
  }

  /// The rows of the list: number right-aligned in two columns, a blank, the text from column 4
  /// padded to 40 columns, all in the entry's colours; nothing beyond column 43 and below row 14.
  void ExpectList(const VirtualTerminal& screen, const Macros& texts, int current) {
    for (int k = 1; k <= 10; ++k) {
      const int row = 4 + k;
      SCOPED_TRACE("row " + std::to_string(row));
      EXPECT_EQ(screen.TrimmedRow(row), EntryRow(k, texts[k - 1]));
      const CellColours entry = k == current ? kHighlight : kNormal;
      for (int column : {1, 2, 3, 4, 43}) EXPECT_EQ(screen.Colours(row, column), entry);
      EXPECT_EQ(screen.Colours(row, 44), kNormal);
    }
    EXPECT_EQ(screen.TrimmedRow(15), "");
    EXPECT_EQ(screen.RowText(25), kFooter);
  }

  /// Confirms the summary and takes the batch road, which ends the program.
  void FinishThroughTheBatchRoad(PtySession& session) {
    ASSERT_TRUE(Answer(session, {{kConfirmation, "J"}, {kLaunchChoice, "S"}}));
    EXPECT_EQ(session.WaitForExit(), 0) << session.Screen().Dump();
    EXPECT_EQ(PtySession::ModeDifferences(session.ModesBefore(), session.ModesNow()), "");
    EXPECT_TRUE(session.Screen().Cursor().visible);
  }

  std::string Cfg() const { return installation.ReadGameFile("DEFAULT.CFG").value_or("<none>"); }

  bool WaitForCursor(PtySession& session, CursorState cursor) {
    return session.WaitUntil([&] { return session.Screen().Cursor() == cursor; });
  }

  /// The line editor hides the cursor as it ends; the list itself leaves it hidden.
  bool WaitForEditorClosed(PtySession& session) {
    return session.WaitUntil([&] { return !session.Screen().Cursor().visible; });
  }

  GameInstallation installation;
};

struct LayoutCase {
  const char* name;
  std::string (*cfg)(const Macros&);
};

void PrintTo(const LayoutCase& layoutCase, std::ostream* out) {
  *out << layoutCase.name;
}

class ChatMacroLayoutE2eTest : public ChatMacroE2eTest,
                               public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ChatMacroLayoutE2eTest, InsEditsAndDelClearsAnEntryAndEnterReplacesJustThoseLines) {
  installation.WriteGameFile("DEFAULT.CFG", GetParam().cfg(kMacros));
  auto session = installation.Start();
  ASSERT_TRUE(OpenEditor(*session));
  const VirtualTerminal& screen = session->Screen();
  ASSERT_TRUE(WaitForList(*session, kMacros, 1)) << screen.Dump();
  ExpectList(screen, kMacros, 1);

  // Ins on entry 3 opens the line editor on the entry's own row, cursor behind "Hilfe!".
  session->Press(Key::kDown, 2);
  session->Press(Key::kInsert);
  ASSERT_TRUE(WaitForCursor(*session, {7, 10, true})) << screen.Dump();
  EXPECT_EQ(screen.TrimmedRow(7), " 2 Hilfe!");
  for (int column : {4, 10, 43}) EXPECT_EQ(screen.Colours(7, column), kHighlight) << column;
  EXPECT_EQ(screen.Colours(8, 4), kNormal);

  // Home, then typing inserts in front; Del removes the old text behind the cursor.
  session->Press(Key::kHome);
  ASSERT_TRUE(WaitForCursor(*session, {7, 4, true})) << screen.Dump();
  session->Type("Gute Jagd!");
  ASSERT_TRUE(session->WaitForText(7, "Gute Jagd!Hilfe!")) << screen.Dump();
  EXPECT_EQ(screen.Cursor(), (CursorState{7, 14, true}));
  session->Press(Key::kDelete, 6);
  ASSERT_TRUE(session->WaitUntil([&] { return screen.TrimmedRow(7) == " 2 Gute Jagd!"; }))
      << screen.Dump();
  EXPECT_EQ(screen.Cursor(), (CursorState{7, 14, true}));
  session->Press(Key::kEnter);

  ASSERT_TRUE(WaitForEditorClosed(*session)) << screen.Dump();
  Macros edited = kMacros;
  edited[2] = "Gute Jagd!";
  ASSERT_TRUE(WaitForList(*session, edited, 3)) << screen.Dump();

  // Del on entry 5 clears it at once.
  session->Press(Key::kDown, 2);
  session->Press(Key::kDelete);
  edited[4] = "no macro";
  ASSERT_TRUE(WaitForList(*session, edited, 5)) << screen.Dump();
  ExpectList(screen, edited, 5);
  EXPECT_EQ(Cfg(), GetParam().cfg(kMacros)) << "written before Enter";

  const auto before = installation.GameDirContents();
  const auto identityBefore = Identify(installation.GameDir() / "DEFAULT.CFG");
  session->Press(Key::kEnter);
  ASSERT_TRUE(session->WaitForPrompt(kConfirmation)) << screen.Dump();

  Macros expected = kMacros;
  expected[2] = "Gute Jagd!";
  expected[4] = "no macro";
  EXPECT_EQ(Cfg(), GetParam().cfg(expected));
  // Replaced as a whole under its own name, no leftovers beside it.
  auto after = installation.GameDirContents();
  after["DEFAULT.CFG"] = before.at("DEFAULT.CFG");
  EXPECT_EQ(after, before);
  const auto identityAfter = Identify(installation.GameDir() / "DEFAULT.CFG");
  ASSERT_TRUE(identityBefore && identityAfter);
  EXPECT_NE(identityAfter->inode, identityBefore->inode);

  FinishThroughTheBatchRoad(*session);
  EXPECT_EQ(Cfg(), GetParam().cfg(expected));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ChatMacroLayoutE2eTest,
                         ::testing::Values(LayoutCase{"MacrosLast", GameLayout},
                                           LayoutCase{"SettingAfterMacros", SettingLastLayout}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) {
                           return info.param.name;
                         });

TEST_F(ChatMacroE2eTest, EscAfterEditsLeavesTheFileAsItWas) {
  const std::string original = SettingLastLayout(kMacros);
  installation.WriteGameFile("DEFAULT.CFG", original);
  const auto before = installation.GameDirContents();
  const auto identityBefore = Identify(installation.GameDir() / "DEFAULT.CFG");
  auto session = installation.Start();
  ASSERT_TRUE(OpenEditor(*session));
  const VirtualTerminal& screen = session->Screen();
  ASSERT_TRUE(WaitForList(*session, kMacros, 1)) << screen.Dump();

  session->Press(Key::kInsert);
  ASSERT_TRUE(WaitForCursor(*session, {5, 9, true})) << screen.Dump();
  session->Type(" Leute");
  session->Press(Key::kEnter);
  ASSERT_TRUE(WaitForEditorClosed(*session)) << screen.Dump();
  session->Press(Key::kDown);
  session->Press(Key::kDelete);
  Macros edited = kMacros;
  edited[0] = "Moin! Leute";
  edited[1] = "no macro";
  ASSERT_TRUE(WaitForList(*session, edited, 2)) << screen.Dump();

  session->Press(Key::kEsc);
  ASSERT_TRUE(session->WaitForPrompt(kConfirmation)) << screen.Dump();
  EXPECT_EQ(installation.GameDirContents(), before);
  const auto identityAfter = Identify(installation.GameDir() / "DEFAULT.CFG");
  ASSERT_TRUE(identityBefore && identityAfter);
  EXPECT_EQ(identityAfter->inode, identityBefore->inode);
  EXPECT_EQ(identityAfter->modified, identityBefore->modified);

  FinishThroughTheBatchRoad(*session);
  EXPECT_EQ(Cfg(), original);
}

// Insert mode has one look, the underline, from the first edit on; overwrite mode a block. At
// the end the terminal's own shape comes back through its entry's reset (xterm: a steady block).
TEST_F(ChatMacroE2eTest, InsertModeLooksTheSameBeforeAndAfterInsInsAndTheEndResetsTheShape) {
  using Shape = CursorLook::Shape;
  installation.WriteGameFile("DEFAULT.CFG", GameLayout(kMacros));
  auto session = installation.Start();
  ASSERT_TRUE(OpenEditor(*session));
  const VirtualTerminal& screen = session->Screen();
  ASSERT_TRUE(WaitForList(*session, kMacros, 1)) << screen.Dump();

  session->Press(Key::kInsert);
  ASSERT_TRUE(WaitForCursor(*session, {5, 9, true})) << screen.Dump();
  const CursorLook insert = screen.Look();
  EXPECT_EQ(insert, (CursorLook{Shape::kUnderline, true}));
  session->Press(Key::kInsert);
  ASSERT_TRUE(session->WaitUntil([&] { return screen.Look() != insert; })) << "no overwrite look";
  EXPECT_EQ(screen.Look(), (CursorLook{Shape::kBlock, true}));
  session->Press(Key::kInsert);
  session->Type("!");
  ASSERT_TRUE(session->WaitForText(5, " 0 Moin!!")) << screen.Dump();
  EXPECT_EQ(screen.Look(), insert);
  session->Press(Key::kEnter);
  ASSERT_TRUE(WaitForEditorClosed(*session)) << screen.Dump();
  session->Press(Key::kEsc);
  ASSERT_TRUE(session->WaitForPrompt(kConfirmation)) << screen.Dump();

  FinishThroughTheBatchRoad(*session);
  EXPECT_EQ(screen.Look(), (CursorLook{Shape::kBlock, false}));
}

// R and S act as Ins and Del, r and s only redraw; an umlaut is stored as its CP437 byte. A
// second visit in the same run lists what the first one saved.
TEST_F(ChatMacroE2eTest, UpperCaseRAndSEditAndClearAndASecondVisitReadsTheSavedFile) {
  installation.WriteGameFile("DEFAULT.CFG", GameLayout(kMacros));
  auto session = installation.Start();
  ASSERT_TRUE(OpenEditor(*session));
  const VirtualTerminal& screen = session->Screen();
  ASSERT_TRUE(WaitForList(*session, kMacros, 1)) << screen.Dump();

  session->Press(Key::kDown);
  session->Type("R");
  ASSERT_TRUE(WaitForCursor(*session, {6, 9, true})) << screen.Dump();
  session->Type(" Jäger");
  ASSERT_TRUE(session->WaitForText(6, " 1 Hallo Jäger")) << screen.Dump();
  EXPECT_EQ(screen.RowCp437(6).substr(3, 11), "Hallo J\x84ger");
  session->Press(Key::kEnter);
  ASSERT_TRUE(WaitForEditorClosed(*session)) << screen.Dump();
  Macros edited = kMacros;
  edited[1] = "Hallo Jäger";
  ASSERT_TRUE(WaitForList(*session, edited, 2)) << screen.Dump();

  session->Press(Key::kDown, 2);
  session->Type("S");
  edited[3] = "no macro";
  ASSERT_TRUE(WaitForList(*session, edited, 4)) << screen.Dump();

  // On entries 7 and 8: lower-case r and s neither open the editor nor clear.
  session->Press(Key::kDown, 3);
  session->Type("r");
  session->Press(Key::kDown);
  session->Type("s");
  ASSERT_TRUE(WaitForList(*session, edited, 8)) << screen.Dump();
  EXPECT_FALSE(screen.Cursor().visible);
  session->Press(Key::kEnter);

  ASSERT_TRUE(session->WaitForPrompt(kConfirmation)) << screen.Dump();
  Macros expected = kMacros;
  expected[1] = "Hallo Jäger";
  expected[3] = "no macro";
  const std::string saved = GameLayout(expected);
  EXPECT_EQ(Cfg(), saved);
  EXPECT_NE(Cfg().find("chatmacro1\t\t\"Hallo J\x84ger\"\r\n"), std::string::npos);

  // No at the summary: the questions start again, and the editor reads the file afresh, with
  // the selection back on the first entry.
  session->TypeLine("N");
  ASSERT_TRUE(OpenEditor(*session));
  ASSERT_TRUE(WaitForList(*session, expected, 1)) << screen.Dump();
  ExpectList(screen, expected, 1);
  session->Press(Key::kEsc);
  ASSERT_TRUE(session->WaitForPrompt(kConfirmation)) << screen.Dump();

  FinishThroughTheBatchRoad(*session);
  EXPECT_EQ(Cfg(), saved);
}

TEST_F(ChatMacroE2eTest, FileWithoutChatMacroLinesEndsTheProgramAfterAKey) {
  // Normal colours yellow on blue, highlight light green on magenta, DOS colours as shipped.
  BlockValues block = installation.DefaultBlock();
  block.colourCode = "6)2-/(";
  installation.InstallProgram(block);
  constexpr CellColours kMessage{10, 5, false};
  // Only lines beginning with exactly "chatmacro" count.
  installation.WriteGameFile("DEFAULT.CFG",
                             "mouse_sensitivity\t\t5\r\nChatmacro0\t\t\"Hallo\"\r\n"
                             " chatmacro1\t\t\"Moin\"\r\nCHATMACRO2\t\t\"Ja\"\r\n"
                             "use_joystick\t\t0\r\n");
  const auto before = installation.GameDirContents();
  auto session = installation.Start();
  ASSERT_TRUE(Answer(*session, ToTheChatMacroEditor()));
  const VirtualTerminal& screen = session->Screen();
  ASSERT_TRUE(session->WaitForText(4, "Taste für abbruch...")) << screen.Dump();
  ASSERT_TRUE(session->WaitForIdle()) << session->Screen().Dump();

  const std::vector<std::string> message = {
      "Es wurden keine Chatmacros in ihrer Datei DEFAULT.CFG gefunden. DOOM2 ist nicht ",
      "vollständig." + std::string(68, ' '),
      std::string(80, ' '),
      std::string(30, ' ') + "Taste für abbruch..." + std::string(30, ' '),
  };
  for (int row = 1; row <= 4; ++row) {
    EXPECT_EQ(screen.RowText(row), message[static_cast<std::size_t>(row - 1)]) << screen.Dump();
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.Colours(row, column), kMessage) << row << "," << column;
    }
  }
  for (int row = 5; row <= 25; ++row) EXPECT_EQ(screen.TrimmedRow(row), "") << "row " << row;
  EXPECT_FALSE(session->Exited());

  session->Type("x");
  EXPECT_EQ(session->WaitForExit(), 0) << screen.Dump();
  EXPECT_EQ(PtySession::ModeDifferences(session->ModesBefore(), session->ModesNow()), "");
  EXPECT_TRUE(screen.Cursor().visible);
  EXPECT_EQ(installation.GameDirContents(), before);
}

// Lines written by hand with one TAB or blanks between name and text: listed whole, and saved
// unchanged byte for byte.
TEST_F(ChatMacroE2eTest, OtherSeparatorsAreListedWholeAndSavedAsTheyWere) {
  std::string original = GameLayout(kMacros);
  const auto replace = [&](const std::string& from, const std::string& to) {
    original.replace(original.find(from), from.size(), to);
  };
  replace("chatmacro3\t\t\"Ja\"", "chatmacro3\t\"Gut gemacht!\"");
  replace("chatmacro4\t\t\"Nein\"", "chatmacro4   \"Nein danke\"");
  installation.WriteGameFile("DEFAULT.CFG", original);
  auto session = installation.Start();
  ASSERT_TRUE(OpenEditor(*session));
  Macros listed = kMacros;
  listed[3] = "Gut gemacht!";
  listed[4] = "Nein danke";
  ASSERT_TRUE(WaitForList(*session, listed, 1)) << session->Screen().Dump();

  session->Press(Key::kEnter);
  ASSERT_TRUE(session->WaitForPrompt(kConfirmation)) << session->Screen().Dump();
  EXPECT_EQ(Cfg(), original);
  FinishThroughTheBatchRoad(*session);
}

// The key that ends the message was typed for the program: the shell that started it never
// gets it.
TEST_F(ChatMacroE2eTest, TheKeyEndingTheNoMacroMessageNeverReachesTheShell) {
  installation.WriteGameFile("DEFAULT.CFG", "mouse_sensitivity\t\t5\r\nuse_joystick\t\t0\r\n");
  auto bash = installation.StartBash();
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("torvelin");
  ASSERT_TRUE(Answer(*bash, ToTheChatMacroEditor()));
  ASSERT_TRUE(bash->WaitForText(4, "Taste für abbruch...")) << bash->Screen().Dump();
  bash->Type("x");
  EXPECT_TRUE(bash->WaitForPrompt("E2E$ ")) << bash->Screen().Dump();
  bash->TypeLine("echo \"$((6 * 7))-end\"");
  ASSERT_TRUE(bash->WaitForScreenContaining("42-end")) << bash->Screen().Dump();
  for (int row = 1; row <= VirtualTerminal::kRows; ++row) {
    EXPECT_EQ(bash->Screen().TrimmedRow(row).find("xecho"), std::string::npos)
        << bash->Screen().Dump();
  }
}

}  // namespace
}  // namespace torvelin::e2e
