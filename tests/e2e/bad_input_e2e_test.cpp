// Outside input at its extremes, met by the real program in a terminal: an oversized savegame,
// DEFAULT.CFG files that are huge, odd or unusually ended, a directory answer too long for its
// field and a paste of 10 000 keys into an answer. Each row says what the user sees and which
// files are left, and the program must stay responsive throughout.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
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
using Clock = std::chrono::steady_clock;

const std::string kChatMacroFooter =
    "ENTF= Macro löschen  RETURN= Macros speichern  ESC= Abbruch  EINFG= Macro ändern";
const std::string kGameDirPrompt = "Bitte geben Sie das DOOM2-Verzeichnis ein : ";
// Input that a slow machine takes long to work through gets this long.
constexpr Timeout kSlowInput{60000};

std::string MacroLine(int number, const std::string& text) {
  return "chatmacro" + std::to_string(number % 10) + "\t\t\"" + text + "\"";
}

// The ten macros of the sample configuration, as lines ended by `end`.
std::string TenMacros(const std::string& end) {
  std::string text;
  for (int k = 0; k < 10; ++k) text += MacroLine(k, "Makro " + std::to_string(k)) + end;
  return text;
}

// `count` texts drawn in turn from letters and digits: the order of what is kept shows.
std::string Cycling(std::size_t count) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += kAlphabet[i % kAlphabet.size()];
  return text;
}

// Made once per run of the tests: it is compared whole after the run.
const std::string& SavegameWithoutZero() {
  static const std::string file = [] {
    const std::string_view pattern = "SPIELSTAND ";
    std::string bytes(pattern);
    while (bytes.size() < (64u << 20)) bytes += bytes;
    bytes.resize(64u << 20);
    return bytes;
  }();
  return file;
}

// Read in one piece: the files here are large, and byte-wise reading is slow in a debug build.
std::string FileContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string content(std::filesystem::file_size(path), '\0');
  in.read(content.data(), static_cast<std::streamsize>(content.size()));
  return content;
}

// The text of a directory below the installation that has `length` characters with its final
// separator.
std::string DirectoryOfLength(const GameInstallation& installation, std::size_t length) {
  const std::string root = installation.Root().string() + "/";
  return root + std::string(length - root.size() - 1, 'x') + "/";
}

// The text shown from the cursor row of a prompt on: the answer line as it wrapped.
std::string AnswerRows(const VirtualTerminal& screen, int row, std::size_t length) {
  std::string text;
  for (int r = row; r <= 25 && text.size() < length; ++r) text += screen.RowCp437(r);
  text.resize(std::min(text.size(), length));
  return text;
}

struct BadInput {
  const char* name;
  /// Puts the input into the installation.
  std::function<void(GameInstallation&)> prepare;
  /// Walks to where the input is met, checks what the user sees there and walks on to the
  /// program's end.
  std::function<void(PtySession&, GameInstallation&)> meet;
  /// Checks the files left once the program has ended.
  std::function<void(const GameInstallation&)> filesLeft;
};

void PrintTo(const BadInput& input, std::ostream* out) {
  *out << input.name;
}

// Confirms the summary and takes the batch road, which ends the program.
void FinishThroughTheBatchRoad(PtySession& session) {
  ASSERT_TRUE(session.WaitForPrompt(kConfirmation, kSlowInput)) << session.Screen().Dump();
  ASSERT_TRUE(Answer(session, {{kConfirmation, "J"}, {kLaunchChoice, "S"}}));
  EXPECT_EQ(session.WaitForExit(kSlowInput), 0) << session.Screen().Dump();
}

using Content = std::function<std::string()>;

// A DEFAULT.CFG row: the editor lists `firstEntry` as entry 0 and has `entries` entries, `keys`
// are typed in the list (then Enter stores it), and the file left is `written`. The files are
// made only when the row runs.
BadInput ConfigRow(const char* name, Content content, std::string firstEntry, int entries,
                   std::function<void(PtySession&)> keys, Content written) {
  return {
      name,
      [content](GameInstallation& installation) {
        installation.WriteGameFile("DEFAULT.CFG", content());
      },
      [firstEntry, entries, keys](PtySession& session, GameInstallation&) {
        ASSERT_TRUE(Answer(session, ToTheChatMacroEditor()));
        const VirtualTerminal& screen = session.Screen();
        ASSERT_TRUE(session.WaitForText(25, kChatMacroFooter, kSlowInput)) << screen.Dump();
        ASSERT_TRUE(session.WaitUntil([&] {
          return screen.TrimmedRow(5) == " 0 " + firstEntry &&
                 screen.TrimmedRow(4 + entries) != "" && screen.TrimmedRow(5 + entries) == "";
        })) << screen.Dump();
        keys(session);
        session.Press(Key::kEnter);
        FinishThroughTheBatchRoad(session);
      },
      [written](const GameInstallation& installation) {
        const std::string left = installation.ReadGameFile("DEFAULT.CFG").value_or("<none>");
        const std::string expected = written();
        EXPECT_EQ(left.size(), expected.size());
        EXPECT_TRUE(left == expected) << "DEFAULT.CFG differs from the expected file";
      },
  };
}

void NoKeys(PtySession&) {}

std::vector<BadInput> Catalogue() {
  std::vector<BadInput> rows;

  rows.push_back({
      "SavegameOf64MiBWithoutAZeroByte",
      [](GameInstallation& installation) {
        installation.WriteGameFile("doomsav0.dsg", SavegameWithoutZero());
      },
      [](PtySession& session, GameInstallation&) {
        ASSERT_TRUE(Answer(session, {{kGameType, ""}, {kStartMode, "S"}}));
        // The description is cut to the list's 27 characters; the slot counts as taken.
        const std::string shown = " 1 " + SavegameWithoutZero().substr(0, 27);
        ASSERT_TRUE(session.WaitForText(5, shown)) << session.Screen().Dump();
        session.Press(Key::kEnter);
        ASSERT_TRUE(
            Answer(session, {{kMonstersOff, ""}, {kRespawnMonsters, ""}, {kOtherSwitches, ""}}));
        FinishThroughTheBatchRoad(session);
      },
      [](const GameInstallation& installation) {
        EXPECT_TRUE(FileContent(installation.GameDir() / "doomsav0.dsg") == SavegameWithoutZero());
        EXPECT_EQ(installation.ReadGameFile("SET").value_or("").rfind("-LOADGAME 0", 0), 0u);
      },
  });

  const Content tenThousandLines = [] {
    std::string content;
    for (int k = 0; k < 9990; ++k) content += "setting" + std::to_string(k) + "\t\t1\r\n";
    return content + TenMacros("\r\n");
  };
  rows.push_back(
      ConfigRow("ConfigOf10000Lines", tenThousandLines, "Makro 0", 10, NoKeys, tenThousandLines));

  // Ten are listed; Del clears the first, and the twenty behind the list stay as read.
  auto thirtyMacros = [](bool firstCleared) {
    std::string content = "sfx_volume\t\t8\r\n";
    for (int k = 0; k < 30; ++k) {
      const std::string text = k == 0 && firstCleared ? "no macro" : "Makro " + std::to_string(k);
      content += MacroLine(k, text) + "\r\n";
    }
    return content;
  };
  rows.push_back(ConfigRow(
      "ConfigWith30ChatMacroLines", [=] { return thirtyMacros(false); }, "Makro 0", 10,
      [](PtySession& session) {
        session.Press(Key::kDelete);
        ASSERT_TRUE(session.WaitForText(5, " 0 no macro")) << session.Screen().Dump();
      },
      [=] { return thirtyMacros(true); }));

  // Without the first of the ten macro lines.
  auto nineMacros = [] { return TenMacros("\r\n").substr(MacroLine(0, "Makro 0").size() + 2); };
  const Content longLines = [=] {
    return "comment\t\t" + Cycling(100000) + "\r\n" + MacroLine(0, "Makro 0") + "\r\n" +
           nineMacros() + std::string(100000, 'x') + "\r\n";
  };
  rows.push_back(
      ConfigRow("ConfigWithLinesOf100000Characters", longLines, "Makro 0", 10, NoKeys, longLines));

  const Content zeroBytes = [=] {
    using namespace std::string_literals;
    return "sfx\0volume\t\t8\r\n"s + MacroLine(0, "Ha\0llo"s) + "\r\n" + nineMacros() +
           "\0\0\0\r\n"s;
  };
  rows.push_back(ConfigRow("ConfigWithZeroBytes", zeroBytes, "Ha llo", 10, NoKeys, zeroBytes));

  const Content lfOnly = [] { return "sfx_volume\t\t8\n" + TenMacros("\n") + "usegamma\t\t0\n"; };
  rows.push_back(ConfigRow("ConfigWithLfOnlyLineEnds", lfOnly, "Makro 0", 10, NoKeys, lfOnly));

  // A last line without an end gets the first line's end.
  const Content mixed = [] {
    return "a\t\t1\r\nb\t\t2\nc\t\t3\r" + MacroLine(0, "Makro 0") + "\n" + MacroLine(1, "Makro 1") +
           "\r" + MacroLine(2, "Makro 2") + "\r\nd\t\t4";
  };
  rows.push_back(ConfigRow("ConfigWithMixedLineEnds", mixed, "Makro 0", 3, NoKeys,
                           [=] { return mixed() + "\r\n"; }));

  rows.push_back({
      "DirectoryAnswerOf81Characters",
      [](GameInstallation& installation) {
        BlockValues block = installation.DefaultBlock();
        block.gameDir = "/nirgends/";
        installation.InstallProgram(block);
      },
      [](PtySession& session, GameInstallation& installation) {
        const VirtualTerminal& screen = session.Screen();
        // It exists and holds the game, so only its length can refuse it.
        const std::string tooLong = DirectoryOfLength(installation, 81);
        std::filesystem::create_directories(tooLong);
        std::ofstream(tooLong + "DOOM2.EXE") << "stand-in\r\n";
        ASSERT_TRUE(session.WaitForPrompt(kGameDirPrompt)) << screen.Dump();
        const std::string before = FileContent(installation.Program());

        // Refused as a wrong directory once Enter ends it: asked again on its row, nothing
        // written.
        session.Type(tooLong);
        ASSERT_TRUE(session.WaitUntil([&] {
          return screen.TrimmedRow(5) + screen.TrimmedRow(6) == kGameDirPrompt + tooLong;
        })) << screen.Dump();
        session.Press(Key::kEnter);
        ASSERT_TRUE(session.WaitUntil([&] {
          return screen.Cursor().row == 5 && screen.TrimmedRow(5) + " " == kGameDirPrompt;
        })) << screen.Dump();
        EXPECT_EQ(screen.Dump().find("wird eingetragen"), std::string::npos) << screen.Dump();
        EXPECT_TRUE(FileContent(installation.Program()) == before) << "the program was written";

        // The right directory is stored, and the program ends to start again (its message passes
        // by before the screen is cleared for the restart).
        session.TypeLine(installation.GameDir().string());
        EXPECT_EQ(session.WaitForExit(kSlowInput), 0) << screen.Dump();
      },
      [](const GameInstallation& installation) {
        const std::string program = FileContent(installation.Program());
        const std::string gameDir = installation.GameDir().string() + "/";
        EXPECT_NE(program.find(gameDir + std::string(80 - gameDir.size(), ' ')), std::string::npos)
            << "the game directory is stored";
        EXPECT_EQ(program.find(DirectoryOfLength(installation, 81)), std::string::npos);
      },
  });

  rows.push_back({
      "TenThousandKeysPastedIntoAnAnswer",
      [](GameInstallation&) {},
      [](PtySession& session, GameInstallation&) {
        const VirtualTerminal& screen = session.Screen();
        ASSERT_TRUE(Answer(session, {{kGameType, ""}, {kStartMode, "D"}}));
        ASSERT_TRUE(session.WaitForPrompt(kPlayDemo)) << screen.Dump();
        const int row = screen.Cursor().row;
        const std::string prompt = kPlayDemo;
        // A paste and then a Backspace: once the line shows 254 characters, every key was taken.
        auto paste = [&](std::size_t keys) {
          const Clock::time_point start = Clock::now();
          session.Type(Cycling(keys));
          session.Press(Key::kBackspace);
          const std::string kept = prompt + Cycling(254);
          const bool taken = session.WaitUntil(
              [&] { return AnswerRows(screen, row, kept.size() + 1) == kept + " "; }, kSlowInput);
          EXPECT_TRUE(taken) << keys << " keys\n" << screen.Dump();
          return Clock::now() - start;
        };
        const auto thousand = paste(1000);
        session.Press(Key::kEsc);
        ASSERT_TRUE(session.WaitForPrompt(kPlayDemo)) << screen.Dump();
        const auto tenThousand = paste(10000);
        // Ten times the keys may take ten times as long, and much more only when each key costs
        // more the more came before it.
        EXPECT_LT(tenThousand, 30 * thousand + std::chrono::seconds(3))
            << std::chrono::duration<double>(thousand).count() << " s for 1000 keys, "
            << std::chrono::duration<double>(tenThousand).count() << " s for 10000";
        session.Type(Cycling(255).substr(254));
        session.Type(Cycling(20));  // the line is full: nothing more goes in
        session.Press(Key::kEnter);
        ASSERT_TRUE(Answer(session, {{kOtherSwitches, ""}}));
        FinishThroughTheBatchRoad(session);
      },
      [](const GameInstallation& installation) {
        EXPECT_NE(installation.ReadGameFile("SET").value_or("").find("-PLAYDEMO " + Cycling(255) +
                                                                     "\r\n"),
                  std::string::npos)
            << installation.ReadGameFile("SET").value_or("<no SET>");
      },
  });
  return rows;
}

class BadInputE2eTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputE2eTest, IsMetAndLeavesTheFilesWhole) {
  GameInstallation installation;
  GetParam().prepare(installation);
  auto session = installation.Start();
  GetParam().meet(*session, installation);
  if (HasFatalFailure()) return;
  GetParam().filesLeft(installation);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, BadInputE2eTest, ::testing::ValuesIn(Catalogue()),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace torvelin::e2e
