/*
 * Turns a program name and its arguments, or one line of text, into a GameCommand, and refuses
 * whatever does not fit exactly. CommandFromLine splits the line, finds the program and leaves the
 * arguments to CommandFromArguments, so both ways in obey the same rules.
 */
#include "gamestart/command/game_command.h"

#include <cctype>

namespace torvelin::gamestart {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool IsNameCharacter(char c) {
  // The ranges are ASCII and do not depend on the locale, so the bytes of "Ä" fail.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

bool IsNamePart(std::string_view part, std::size_t longest) {
  if (part.empty() || part.size() > longest) return false;
  for (char c : part) {
    if (!IsNameCharacter(c)) return false;
  }
  return true;
}

std::vector<std::string_view> BlankSeparatedWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    // Only the space parts words; a tab stays inside its word, which then matches no name.
    if (line[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t end = line.find(' ', at);
    if (end == std::string_view::npos) end = line.size();
    words.push_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

}  // namespace

const GameProgram* GameProgramNamed(std::string_view name) {
  if (std::size_t slash = name.rfind('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // A bare ".EXE" is not longer than 4 and stays whole, while "Sersetup.exe" is cut to "Sersetup".
  if (name.size() > 4 && SameLetters(name.substr(name.size() - 4), ".EXE")) {
    name.remove_suffix(4);
  }
  for (const GameProgram& program : kGamePrograms) {
    if (SameLetters(name, program.name)) return &program;
  }
  return nullptr;
}

bool IsPlainDosName(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsNamePart(name, 8);
  // The split is at the first dot. A second one lands in the extension, where IsNamePart refuses
  // it, as it does the empty extension of "SET.".
  return IsNamePart(name.substr(0, dot), 8) && IsNamePart(name.substr(dot + 1), 3);
}

bool IsResponseFileArgument(std::string_view argument) {
  return !argument.empty() && argument.front() == '@' && IsPlainDosName(argument.substr(1));
}

std::string GameCommand::ResponseFile() const {
  return responseArgument.empty() ? std::string() : responseArgument.substr(1);
}

std::optional<GameCommand> CommandFromArguments(const GameProgram& program,
                                                const std::vector<std::string>& arguments) {
  // The command keeps the address of `program`, which must therefore outlive it, as the rows of
  // kGamePrograms do.
  if (arguments.empty()) return GameCommand{&program, ""};
  if (arguments.size() == 1 && IsResponseFileArgument(arguments[0])) {
    return GameCommand{&program, arguments[0]};
  }
  return std::nullopt;
}

std::optional<GameCommand> CommandFromLine(std::string_view line) {
  std::vector<std::string_view> words = BlankSeparatedWords(line);
  // GameProgramNamed would drop a directory, so "bin/DOOM2" has to be refused before it is asked.
  if (words.empty() || words[0].find('/') != std::string_view::npos) return std::nullopt;
  const GameProgram* program = GameProgramNamed(words[0]);
  if (program == nullptr) return std::nullopt;
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  return CommandFromArguments(*program, arguments);
}

}  // namespace torvelin::gamestart
