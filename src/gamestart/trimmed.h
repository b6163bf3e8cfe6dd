#pragma once
/// A line as the game start reads it from a batch file or the terminal: the characters of
/// `blanks` at both ends are not part of it.

#include <string_view>

namespace torvelin::gamestart {

inline std::string_view Trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

}  // namespace torvelin::gamestart
