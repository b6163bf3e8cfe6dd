#pragma once
/// The chat macro lines of the game's DEFAULT.CFG. A chat macro line begins with "chatmacro"
/// (lower case); in the form the game and this program write it, it is "chatmacro", one digit,
/// two TABs and the text in double quotes. A line written by hand may have one TAB or blanks in
/// place of the two TABs: its name is "chatmacro" and its digits, its text what follows the run
/// of blanks and TABs behind the name, and it is written back with that run as it was.

#include <cstdint>
#include <string>

namespace torvelin {

/// The text a cleared macro holds.
inline constexpr char kNoMacro[] = "no macro";
/// At most this many chat macros are listed and edited; further chat macro lines stay as read.
inline constexpr int kMaxChatMacros = 10;

/// Whether the first nine characters of `line` are "chatmacro".
bool IsChatMacroLine(const std::string& line);

/// The run of blanks and TABs that follows the name of a chat macro line; empty when there is
/// none.
std::string ChatMacroSeparator(const std::string& line);

/// The macro text of a chat macro line: what follows the name and its separator, without its
/// opening and its closing double quote (either one alone is dropped as well).
std::string ChatMacroText(const std::string& line);

/// The written form: "chatmacro" + number + separator + '"' + text + '"'. A line read without a
/// separator gets the two TABs of the game's own form, so its name and value stay apart.
std::string ChatMacroLine(std::int16_t number, const std::string& separator,
                          const std::string& text);

}  // namespace torvelin
