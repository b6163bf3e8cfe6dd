// Makes the README's pictures: lays out a demo installation, runs the real program in an
// 80 x 25 pseudo-terminal as the end-to-end tests do, walks it to each screen and writes what the
// terminal shows as an SVG file.
//
//   torvelin_screen_pictures PROGRAM DEMO_INSTALL_TOOL OUT_DIR

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "e2e/answers.h"
#include "e2e/pty_session.h"
#include "e2e/screen_svg.h"
#include "prompts.h"

namespace fs = std::filesystem;
using namespace torvelin::e2e;
namespace prompts = torvelin::prompts;

namespace {

// Drives the picture run from a table: each entry gives command-line arguments, scripted answers
// and a test that tells when its screen has been drawn. main has the demo installation set up once
// in a temporary directory, then passes the entries in order to Make, which starts a new session
// for each one. The sessions share that one installation directory, so it has to exist before the
// first picture and stay until the last. Failures travel as exceptions to main, which prints them
// and returns 1.
struct Picture {
  const char* file;
  const char* title;
  std::vector<std::string> arguments;
  Answers answers;
  /// The prompt walked on to after the answers (by the default walk), or nothing.
  const char* until;
  /// The screen is complete when this holds.
  std::function<bool(const VirtualTerminal&)> shown;
};

// Rows count from 1, so 25 is the bottom line. A match anywhere in the row is enough.
bool RowShows(const VirtualTerminal& screen, int row, const std::string& text) {
  return screen.RowText(row).find(text) != std::string::npos;
}

// Compares the whole cursor row, so a prompt with text already typed after it does not match.
// Trimming takes away a prompt's closing blank, hence the first comparison puts one back: a row
// trimmed to "Name?" matches the prompt "Name? ". The second serves prompts without that blank.
bool PromptShown(const VirtualTerminal& screen, const std::string& prompt) {
  const CursorState cursor = screen.Cursor();
  return screen.TrimmedRow(cursor.row) + " " == prompt || screen.TrimmedRow(cursor.row) == prompt;
}

// Copies the steps ahead of the first one for this prompt, leaving that prompt unanswered on the
// screen. If no step has it, all the answers come back.
Answers Before(const Answers& answers, const std::string& prompt) {
  Answers walked;
  for (const auto& step : answers) {
    if (step.first == prompt) break;
    walked.push_back(step);
  }
  return walked;
}

std::vector<Picture> Pictures() {
  const Answers normal = DirectNormalGame();
  return {
      {"question.svg",
       "TORVELIN: the first question",
       {},
       {},
       nullptr,
       [](const VirtualTerminal& s) { return PromptShown(s, prompts::kGameType); }},
      {"savegames.svg",
       "TORVELIN: choosing a savegame",
       {},
       {{prompts::kGameType, ""}, {prompts::kStartMode, "S"}},
       nullptr,
       [](const VirtualTerminal& s) { return RowShows(s, 25, "RETURN"); }},
      {"summary.svg",
       "TORVELIN: the summary",
       {},
       Before(normal, prompts::kConfirmation),
       prompts::kConfirmation,
       [](const VirtualTerminal& s) { return PromptShown(s, prompts::kConfirmation); }},
      {"chatmacros.svg",
       "TORVELIN: the chat macro editor",
       {},
       ToTheChatMacroEditor(),
       nullptr,
       [](const VirtualTerminal& s) { return RowShows(s, 3, "Editieren der Chatmacros"); }},
      {"colours.svg",
       "TORVELIN: the colour editor",
       {"-cs"},
       {},
       nullptr,
       [](const VirtualTerminal& s) {
         // Needs both rows, so a half-drawn screen with only one of them keeps the wait going.
         return RowShows(s, 25, "TAB = ") && RowShows(s, 9, "Normale");
       }},
  };
}

void Make(const Picture& picture, const fs::path& demo, const fs::path& out) {
  SessionOptions options;
  options.workingDirectory = demo.string();
  // Starts the copy inside the demo installation; main's PROGRAM argument goes only to the install
  // tool.
  std::vector<std::string> argv{(demo / "bin" / "torvelin").string()};
  argv.insert(argv.end(), picture.arguments.begin(), picture.arguments.end());
  PtySession session(argv, options);
  const ::testing::AssertionResult walked =
      picture.until ? AnswerUntil(session, picture.answers, picture.until)
                    : Answer(session, picture.answers);
  if (!walked) throw std::runtime_error(std::string(picture.file) + ": " + walked.message());
  // The answers being sent does not mean the next screen is drawn, so wait for the picture's own
  // test. The dump in the error shows where the walk ended up.
  if (!session.WaitUntil([&] { return picture.shown(session.Screen()); })) {
    throw std::runtime_error(std::string(picture.file) + ": the screen did not come\n" +
                             session.Screen().Dump());
  }
  // Whatever the program still writes in this burst belongs to the picture.
  session.Pump(Timeout{200});
  std::ofstream file(out / picture.file, std::ios::binary | std::ios::trunc);
  file << ScreenSvg(session.Screen(), picture.title);
  // Flushing forces out buffered text, so a failed write shows here; a failed open does too, as
  // the stream keeps its error state.
  if (!file.flush()) throw std::runtime_error("cannot write " + (out / picture.file).string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM DEMO_INSTALL_TOOL OUT_DIR\n", argv[0]);
    return 2;
  }
  try {
    std::string pattern = (fs::temp_directory_path() / "torvelin-pictures-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so the path is taken from pattern only
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    const fs::path work = pattern;
    const fs::path demo = work / "demo";
    PtySession install({argv[2], argv[1], demo.string()});
    if (install.WaitForExit(Timeout{60000}) != 0) {
      throw std::runtime_error("the demo installation failed\n" + install.Screen().Dump());
    }
    const fs::path out = argv[3];
    fs::create_directories(out);
    // The first picture that fails ends the loop; those already written stay in the output
    // directory.
    for (const Picture& picture : Pictures()) Make(picture, demo, out);
    fs::remove_all(work);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "torvelin_screen_pictures: %s\n", error.what());
    return 1;
  }
  return 0;
}
