#include "control/program.h"

#include <exception>

#include "config/config_block.h"
#include "platform/terminal/cp437.h"

namespace torvelin {

Program::Program(Host hostServices, std::string commandTail)
    : host(hostServices), ConfigBlockBytes(ShippedConfigBlock()) {
  // The tail as the command line gives it: leading blanks dropped, a-z upper-cased, trailing
  // blanks kept, so "-CS " is no switch.
  std::size_t first = commandTail.find_first_not_of(' ');
  CommandTail = UpperCase(first == std::string::npos ? std::string() : commandTail.substr(first));
}

int Program::Run() {
  // The last screen of an end; an end signal that comes meanwhile does not start another end.
  auto showLastScreen = [this] {
    try {
      host.console.Show(Screen);
    } catch (...) {
    }
  };
  try {
    try {
      StartUp();
      QuestionFlow();
    } catch (const std::exception& error) {
      // The error trap: once armed, any run-time error ends the program as ExitToDos does, but
      // with one line that names it and the status of a failure, so that a file that was not
      // written is not taken for success.
      if (!TrapArmed) throw;
      // The line starts a row of its own and blanks the rest of its last row, so nothing of the
      // screen below the cursor mixes with it.
      Screen.SetColours(Colours.DosFg, Colours.DosBg);
      if (Screen.CursorColumn() != 1) Screen.LineEnd();
      std::string line = RunTimeErrorLine(error);
      line.append(
          (TextScreen::kColumns - line.size() % TextScreen::kColumns) % TextScreen::kColumns, ' ');
      Screen.Write(line);
      Screen.LineEnd();
      EndProgram(1);
    }
  } catch (const ProgramEnd& end) {
    // Broken off by a signal (Ctrl-C, say): the shell's prompt goes on a line of its own rather
    // than behind a half-typed answer.
    if (end.status > kSignalStatus) Screen.LineEnd();
    showLastScreen();
    return end.status;
  } catch (const std::exception& error) {
    showLastScreen();
    errorReport_ = std::string("torvelin: ") + error.what();
    return 1;
  }
  return 0;
}

std::string RunTimeErrorLine(const std::exception& error) {
  if (const auto* fileError = dynamic_cast<const FileError*>(&error);
      fileError != nullptr && !fileError->File().empty()) {
    return Cp437("Fehler bei der Datei " + fileError->File() + ": " + fileError->Reason());
  }
  return Cp437(std::string("Fehler: ") + error.what());
}

void Program::EndProgram(int status) {
  throw ProgramEnd{status};
}

void Program::ExitToDos() {
  Screen.SetColours(Colours.DosFg, Colours.DosBg);
  EndProgram(0);
}

std::int16_t Program::FileExists(const std::string& path) {
  if (path.empty()) return 0;
  // The whole path: the 79 characters of the DOS probe buffer are no limit of this host. A zero
  // byte ends it, as it ends the buffer.
  std::string probe = path;
  if (auto zero = probe.find('\0'); zero != std::string::npos) probe.resize(zero);
  return host.files.CanOpenForReading(probe) ? -1 : 0;
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string TrimBlanks(const std::string& text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool EndsWithSeparator(const std::string& directory) {
  return !directory.empty() && (directory.back() == '\\' || directory.back() == '/');
}

}  // namespace torvelin
