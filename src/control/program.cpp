#include "control/program.h"

#include <exception>

#include "config/config_block.h"

namespace torvelin {

Program::Program(Host hostServices, std::string commandTail)
    : host(hostServices), ConfigBlockBytes(ShippedConfigBlock()) {
  // The tail as the command line gives it: leading blanks dropped, a-z upper-cased, trailing
  // blanks kept, so "-CS " is no switch.
  std::size_t first = commandTail.find_first_not_of(' ');
  CommandTail = UpperCase(first == std::string::npos ? std::string() : commandTail.substr(first));
}

int Program::Run() {
  try {
    try {
      StartUp();
      QuestionFlow();
    } catch (const std::exception&) {
      // The error trap: once armed, any run-time error ends through ExitToDos without a message.
      if (!TrapArmed) throw;
      ExitToDos();
    }
  } catch (const ProgramEnd& end) {
    // Broken off by a signal (Ctrl-C, say): the shell's prompt goes on a line of its own rather
    // than behind a half-typed answer.
    if (end.status > kSignalStatus) Screen.LineEnd();
    host.console.Show(Screen);
    return end.status;
  } catch (const std::exception& error) {
    host.console.Show(Screen);
    errorReport_ = std::string("torvelin: ") + error.what();
    return 1;
  }
  return 0;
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
  // The DOS probe buffer holds 79 characters and a terminating zero.
  std::string probe = path.substr(0, 79);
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
