// DEFAULT.CFG bytes through the chat macro editor: read, edited with keys the terminal bytes
// decode to, and written back.
//
// The input's first byte gives how many of the following bytes are terminal input; the rest is
// the file. Properties: every line that is not a chat macro line survives byte for byte and in
// its place among the others; the number of chat macro lines stays; a file whose lines all end
// alike keeps that line end; the program reads the written file back with the same lines.

#include <cstdint>
#include <string>
#include <vector>

#include "chatmacros/chat_macro_editor.h"
#include "fakes.h"
#include "platform/terminal/key_decoder.h"
#include "property.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;

const std::string kGameDir = "C:\\SPIELE\\DOOM2\\";
const std::string kConfigPath = kGameDir + "DEFAULT.CFG";

struct Line {
  std::string text;
  std::string end;  // "\r\n", "\r", "\n" or nothing for a last line without an end
};

// The file's lines as an editor shows them: CR LF, CR and LF each end a line; character 26
// ends the file.
std::vector<Line> EditorLines(const std::string& content) {
  std::vector<Line> lines;
  Line line;
  for (std::size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      line.end = c;
      if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
        line.end += '\n';
        ++i;
      }
      lines.push_back(line);
      line = {};
    } else {
      line.text += c;
    }
  }
  if (!line.text.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> OtherLines(const std::vector<Line>& lines) {
  std::vector<std::string> other;
  for (const Line& line : lines) {
    if (!IsChatMacroLine(line.text)) other.push_back(line.text);
  }
  return other;
}

std::size_t MacroLineCount(const std::vector<Line>& lines) {
  return lines.size() - OtherLines(lines).size();
}

std::string Show(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  [" + Escaped(line) + "]\n";
  return text;
}

void Check(const std::string& keyBytes, const std::string& content) {
  KeyDecoder decoder;
  std::vector<std::string> keys = decoder.Feed(keyBytes);
  for (std::string& key : decoder.Timeout()) keys.push_back(key);
  // Enter ends an edit and then stores the list, so most runs write the file back.
  keys.push_back("\r");
  keys.push_back("\r");

  testing::ProgramFixture fixture;
  fixture.program.GameDir = kGameDir;
  fixture.files.Add(kConfigPath, content);
  for (const std::string& key : keys) fixture.keyboard.Press(key);
  try {
    fixture.program.ChatMacroEditor();
  } catch (const testing::KeysExhausted&) {
  } catch (const ProgramEnd&) {
  }
  if (fixture.files.replaced.empty()) return;
  const std::string written = fixture.files.Content(kConfigPath);

  const std::vector<Line> before = EditorLines(content);
  const std::vector<Line> after = EditorLines(written);
  const std::string report = "file " + Escaped(content) + "\nwritten " + Escaped(written);
  PROPERTY(OtherLines(after) == OtherLines(before), "other lines before:\n" +
                                                        Show(OtherLines(before)) + "after:\n" +
                                                        Show(OtherLines(after)) + report);
  PROPERTY(MacroLineCount(after) == MacroLineCount(before), report);

  // A last line without an end takes any; every other line's end must be the first one's.
  bool alike = !before.empty();
  for (const Line& line : before) alike &= line.end.empty() || line.end == before[0].end;
  if (alike && before.size() > 1) {
    for (std::size_t i = 0; i < after.size(); ++i) {
      PROPERTY(after[i].end == before[0].end,
               "line end of line " + std::to_string(i + 1) + " changed\n" + report);
    }
  }

  // The program's own reading of the written file: an edit never adds or removes a line.
  auto programLines = [](const std::string& file) {
    std::vector<Line> lines;
    for (std::string& text : SplitDosLines(file)) lines.push_back({std::move(text), ""});
    return lines;
  };
  const std::vector<Line> read = programLines(content);
  const std::vector<Line> reread = programLines(written);
  PROPERTY(OtherLines(reread) == OtherLines(read) && MacroLineCount(reread) == MacroLineCount(read),
           "read back:\n" + Show(OtherLines(reread)) + "read first:\n" + Show(OtherLines(read)) +
               report);
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t keyCount = std::min<std::size_t>(data[0], bytes.size());
  torvelin::Check(bytes.substr(0, keyCount), bytes.substr(keyCount));
  return 0;
}
