#pragma once
/// The chat macro lines of the game's DEFAULT.CFG. A chat macro line begins with "chatmacro"
/// (lower case); in the form the game and this program write it, it is "chatmacro", one digit,
/// two TABs and the text in double quotes, so the text starts at the line's 14th character.

#include <cstdint>
#include <string>

namespace torvelin {

/// The text a cleared macro holds.
inline constexpr char kNoMacro[] = "no macro";
/// At most this many chat macros are listed and edited; further chat macro lines stay as read.
inline constexpr int kMaxChatMacros = 10;

/// Whether the first nine characters of `line` are "chatmacro".
bool IsChatMacroLine(const std::string& line);

/// The macro text of a chat macro line: its characters 14 to the last but one, cut by position.
/// A line shorter than 14 characters gives what follows "chatmacro", its digit and the TABs or
/// blanks after it, without one enclosing pair of double quotes.
std::string ChatMacroText(const std::string& line);

/// The written form: "chatmacro" + number + TAB TAB + '"' + text + '"'.
std::string ChatMacroLine(std::int16_t number, const std::string& text);

}  // namespace torvelin
