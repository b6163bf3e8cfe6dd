#include "screen/answer_reader.h"

#include "control/program.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/keyboard.h"
#include "screen/answer_parser.h"

namespace torvelin {

const std::string kOverflowMessage = Cp437("Überlauf");
const std::string kCorrectionMessage = "Korrigieren Sie die Eingabe";

namespace {

// Removes the character just before the cursor from the screen and puts the cursor on its cell.
// The cell before column 1 is column 80 of the row above, which is also right after the line
// has scrolled, because the scroll moved that row up with the text on it.
void EraseCharacterBeforeCursor(TextScreen& screen) {
  int row = screen.CursorRow();
  int column = screen.CursorColumn();
  if (!screen.WrapPending()) {
    if (column > 1) {
      --column;
    } else {
      --row;
      column = TextScreen::kColumns;
    }
  }
  if (row < 1) return;
  screen.Locate(row, column);
  screen.Write(" ");
  screen.Locate(row, column);
}

// One typed line: characters are echoed at the cursor, Backspace takes back the last one, Esc
// takes back the whole line, Enter ends it. A Tab is part of the line (the text form skips it
// only in front) and shows as one blank cell, so that Backspace takes it back like any other
// character. Other control characters and extended keys do nothing.
std::string ReadAnswerLine(Program& program) {
  std::string line;
  for (;;) {
    std::string key = program.ReadKey();
    if (key.size() != 1) continue;
    auto code = static_cast<unsigned char>(key[0]);
    if (code == 13) return line;
    if (code == 8 || code == 27) {
      do {
        if (line.empty()) break;
        line.pop_back();
        EraseCharacterBeforeCursor(program.Screen);
      } while (code == 27);
    } else if ((code >= 32 || code == keys::kTab) && line.size() < kAnswerLineLength) {
      line += key;
      program.Screen.Write(code == keys::kTab ? " " : key);
    }
  }
}

template <typename T, typename Parse>
T ReadAnswer(Program& program, const std::string& prompt, Parse parse) {
  // Line input shows its cursor even where the line editor left it hidden; the caller's
  // visibility comes back once the answer is taken.
  TextScreen& screen = program.Screen;
  const bool wasVisible = screen.CursorVisible();
  screen.SetCursor(true, screen.CursorFirstScanLine(), screen.CursorLastScanLine());
  program.Screen.Write(prompt);
  for (;;) {
    std::string line = ReadAnswerLine(program);
    program.Screen.LineEnd();
    ParsedAnswer<T> answer = parse(line);
    if (answer.status == AnswerStatus::Accepted) {
      screen.SetCursor(wasVisible, screen.CursorFirstScanLine(), screen.CursorLastScanLine());
      return answer.value;
    }
    if (answer.status == AnswerStatus::Overflow) program.Screen.WriteLine(kOverflowMessage);
    program.Screen.WriteLine(kCorrectionMessage);
    program.Screen.Write(prompt);
  }
}

}  // namespace

std::string Program::ReadTextAnswer(const std::string& prompt) {
  return ReadAnswer<std::string>(*this, prompt, ParseTextAnswer);
}

std::int16_t Program::ReadIntegerAnswer(const std::string& prompt) {
  return ReadAnswer<std::int16_t>(*this, prompt, ParseIntegerAnswer);
}

float Program::ReadFloatAnswer(const std::string& prompt) {
  return ReadAnswer<float>(*this, prompt, ParseFloatAnswer);
}

std::string Program::AskTextOnRow(int row, const std::string& prompt) {
  Screen.ClearRow(row);
  Screen.Locate(row, 1);
  return ReadTextAnswer(prompt);
}

std::int16_t Program::AskIntegerOnRow(int row, const std::string& prompt) {
  Screen.ClearRow(row);
  Screen.Locate(row, 1);
  return ReadIntegerAnswer(prompt);
}

float Program::AskFloatOnRow(int row, const std::string& prompt) {
  Screen.ClearRow(row);
  Screen.Locate(row, 1);
  return ReadFloatAnswer(prompt);
}

}  // namespace torvelin
