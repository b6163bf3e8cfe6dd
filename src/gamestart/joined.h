#pragma once
/// Words as the game start's messages show them: one text, the words apart by `between`.

#include <span>
#include <string>
#include <string_view>

namespace torvelin::gamestart {

inline std::string Joined(std::span<const std::string> words, std::string_view between = " ") {
  std::string joined;
  for (const std::string& word : words) {
    if (!joined.empty()) joined += between;
    joined += word;
  }
  return joined;
}

}  // namespace torvelin::gamestart
