#include "chatmacros/chat_macro_editor.h"

#include <algorithm>
#include <utility>

#include "control/program.h"
#include "platform/dos/dos_files.h"
#include "platform/terminal/cp437.h"

namespace torvelin {

namespace {

constexpr std::size_t kPrefixLength = 9;  // "chatmacro"

std::string ConfigPath(const std::string& gameDir) {
  return gameDir + "default.cfg";
}

// Where the name of a chat macro line ends: behind "chatmacro" and its digits.
std::size_t NameEnd(const std::string& line) {
  std::size_t at = std::min(kPrefixLength, line.size());
  while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
  return at;
}

// Where the value begins: behind the run of blanks and TABs that follows the name.
std::size_t ValueStart(const std::string& line) {
  const std::size_t value = line.find_first_not_of(" \t", NameEnd(line));
  return value == std::string::npos ? line.size() : value;
}

/// The most of DEFAULT.CFG that is read: the game's own is about 2 KiB and a source port's about
/// 10 KiB, so no real one comes near, and a planted sparse file of any size costs no memory.
constexpr std::size_t kMostConfigBytes = 1024 * 1024;

/// DEFAULT.CFG, which others sharing the game directory may have placed: a plain file of at most
/// kMostConfigBytes, reached through no link of theirs.
std::string ReadConfig(DosFiles& files, const std::string& path) {
  try {
    return files.ReadUntrusted(path, kMostConfigBytes);
  } catch (const UntrustedFileRefused& refused) {
    throw FileError(refused.what(), refused.why() == UntrustedFileRefused::Why::kTooLarge
                                        ? "größer als 1 MiB und nicht gelesen"
                                        : "keine gewöhnliche Datei und nicht gelesen");
  }
}

}  // namespace

bool IsChatMacroLine(const std::string& line) {
  return line.rfind("chatmacro", 0) == 0;
}

std::string ChatMacroSeparator(const std::string& line) {
  const std::size_t name = NameEnd(line);
  return line.substr(name, ValueStart(line) - name);
}

std::string ChatMacroText(const std::string& line) {
  std::string text = line.substr(ValueStart(line));
  if (!text.empty() && text.front() == '"') text.erase(0, 1);
  if (!text.empty() && text.back() == '"') text.pop_back();
  return text;
}

std::string ChatMacroLine(std::int16_t number, const std::string& separator,
                          const std::string& text) {
  return "chatmacro" + std::to_string(number) + (separator.empty() ? "\t\t" : separator) + "\"" +
         text + "\"";
}

void Program::ChatMacroEditor() {
  ScreenFrame(Footer::ChatMacro);
  Screen.Locate(3, 1);
  Screen.WriteLine("Editieren der Chatmacros...");

  // The line ends are kept for the write-back: a file from a Linux editor or a source port ends
  // its lines with LF alone and keeps them so.
  LinesWithEnds config = SplitLinesWithEnds(ReadConfig(host.files, ConfigPath(GameDir)));
  ConfigLines = std::move(config.lines);
  ConfigLineEnds = std::move(config.ends);
  LineCount = ConfigLines.size();
  MacroCount = 0;
  for (const std::string& line : ConfigLines) {
    if (MacroCount == kMaxChatMacros) break;
    if (IsChatMacroLine(line)) {
      ++MacroCount;
      MacroTexts[MacroCount] = ChatMacroText(line);
      MacroSeparators[MacroCount] = ChatMacroSeparator(line);
    }
  }

  if (MacroCount == 0) {
    // The message replaces the whole screen, the footer on row 25 (which a clear keeps) too.
    Screen.Locate(25, 1);
    Screen.Write(std::string(80, ' '));
    Screen.Clear();
    Screen.SetColours(Colours.HighlightFg, Colours.HighlightBg);
    Screen.WriteLine(
        "Es wurden keine Chatmacros in ihrer Datei DEFAULT.CFG gefunden. DOOM2 ist nicht ");
    std::string secondLine = Cp437("vollständig.");
    secondLine.resize(80, ' ');
    Screen.WriteLine(secondLine);
    Screen.WriteLine(std::string(80, ' '));
    Screen.WriteLine(std::string(30, ' ') + Cp437("Taste für abbruch...") + std::string(30, ' '));
    // The key is taken: a key typed for the program must not reach the shell after the end.
    ReadKey();
    ExitToDos();
  }

  MacroNumbers[0] = 3;  // any non-zero value shows the number column
  for (int k = 1; k <= kMaxChatMacros; ++k) MacroNumbers[k] = static_cast<std::int16_t>(k - 1);
  // A non-empty key text makes the selector hand back the keys it does not handle itself.
  std::string keyText = "HH";
  std::int16_t current = 1;
  for (;;) {
    std::int16_t top = 1;
    std::int16_t result = 0;
    ListSelector(MacroTexts, MacroCount, MacroNumbers, 2, 5, current, 40, 40, top, 10,
                 Colours.HighlightFg, Colours.HighlightBg, Colours.NormalFg, Colours.NormalBg, 1,
                 keyText, result);
    if (result < 0 || result > MacroCount) return;  // no entry chosen: treated as Esc
    if (!keyText.empty() && result != 0) {
      // Ins and Del arrive as their scan codes; the plain letters R and S share those codes.
      const int code = static_cast<unsigned char>(keyText.back());
      std::string& text = MacroTexts[result];
      if (code == keys::kInsert) {
        std::int16_t overwrite = 0;
        LineEditor(text, 39, static_cast<std::int16_t>(current + 4), 4, Colours.HighlightFg,
                   Colours.HighlightBg, overwrite);
        if (text.empty()) text = kNoMacro;
      } else if (code == keys::kDelete) {
        text = kNoMacro;
      }
      continue;
    }
    if (result == 0) return;  // Esc: the file stays as it is

    // Each listed chat macro line is replaced where it stands, numbered in file order; every
    // other line, and any chat macro line beyond the listed ones, stays as read.
    std::int16_t entry = 0;
    for (std::string& line : ConfigLines) {
      if (entry == MacroCount) break;
      if (IsChatMacroLine(line)) {
        ++entry;
        line = ChatMacroLine(MacroNumbers[entry], MacroSeparators[entry], MacroTexts[entry]);
      }
    }
    // The user's own protection of the configuration holds.
    host.files.Replace(ConfigPath(GameDir), JoinLinesWithEnds(ConfigLines, ConfigLineEnds),
                       ReadOnlyFile::kRefused);
    return;
  }
}

}  // namespace torvelin
