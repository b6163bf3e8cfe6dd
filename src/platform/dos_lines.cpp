/*
 * Splits DOS text into lines and joins lines into such text, purely in memory.
 */
#include "platform/dos_files.h"

namespace torvelin {

std::vector<std::string> SplitDosLines(const std::string& content) {
  std::vector<std::string> lines;
  std::string line;
  bool pending = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == 26) break;
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
      pending = false;
      if (i + 1 < content.size() && content[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    pending = true;
  }
  // Unfinished text before Ctrl-Z or the end is still a line; straight after a line end pending is
  // false, so no empty line is added.
  if (pending) lines.push_back(line);
  return lines;
}

std::string JoinDosLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const auto& line : lines) content += line + "\r\n";
  return content;
}

}  // namespace torvelin
