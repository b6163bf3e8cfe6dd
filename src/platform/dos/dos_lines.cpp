/*
 * Splits file content into lines with each line's own end kept beside it, and joins lines again
 * either with those ends or with CR LF throughout.
 */
#include "platform/dos/dos_files.h"

namespace torvelin {

LinesWithEnds SplitLinesWithEnds(const std::string& content) {
  LinesWithEnds split;
  std::string line;
  // True while characters have come since the last end, so "a\r\n" gives one line and no empty one
  // after it.
  bool pending = false;
  for (std::size_t i = 0; i < content.size(); ++i) {
    char c = content[i];
    if (c == 26) break;
    if (c == '\r' || c == '\n') {
      // In "\r\r\n" the first CR ends a line alone and the second takes the LF with it.
      bool crLf = c == '\r' && i + 1 < content.size() && content[i + 1] == '\n';
      split.lines.push_back(line);
      split.ends.push_back(crLf ? "\r\n" : std::string(1, c));
      line.clear();
      pending = false;
      if (crLf) ++i;
      continue;
    }
    line += c;
    pending = true;
  }
  if (pending) {
    split.lines.push_back(line);
    // The empty end keeps both lists equally long.
    split.ends.emplace_back();
  }
  return split;
}

std::vector<std::string> SplitDosLines(const std::string& content) {
  return SplitLinesWithEnds(content).lines;
}

std::string JoinDosLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const auto& line : lines) content += line + "\r\n";
  return content;
}

std::string JoinLinesWithEnds(const std::vector<std::string>& lines,
                              const std::vector<std::string>& ends) {
  // With the ends "\n", "\r\n" and "" the third line gets "\n".
  const std::string usual = !ends.empty() && !ends.front().empty() ? ends.front() : "\r\n";
  std::string content;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    content += lines[i];
    content += i < ends.size() && !ends[i].empty() ? ends[i] : usual;
  }
  return content;
}

}  // namespace torvelin
