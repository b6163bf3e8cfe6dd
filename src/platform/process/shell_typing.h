#pragma once
/// The texts that carry a command from the program to the shell that started it: typed into the
/// terminal's input queue, shown for the user to type, or written into the hand-over file of the
/// program's shell function. Pure: the real type-ahead (terminal_type_ahead.h) sends them.
///
/// Every form works in bash, zsh, fish and POSIX shells alike and reads outside text only as
/// plain words: nothing in a directory or a command-line tail becomes shell syntax.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvelin {

/// `word` (UTF-8) as one shell word: in single quotes, with a quote or a backslash standing
/// outside them escaped by a backslash, which fish also reads as itself ("it's" gives
/// 'it'\''s'). Nothing when it holds a control character, which a shell reading the line would
/// act upon.
std::optional<std::string> ShellQuoted(std::string_view word);

/// `word` as it is when every character of it is one a shell takes as itself (letters, digits
/// and "-_./:@+,"), else ShellQuoted.
std::optional<std::string> ShellWord(std::string_view word);

/// The command line that makes `directory` (UTF-8) the current directory, ended by a line feed:
/// "cd -- '/home/x/it'\''s'" + LF. Nothing when it holds a control character.
std::optional<std::string> ShellCdLine(std::string_view directory);

/// The bytes that type CP437 character `code` to a shell so that it reads the character itself,
/// as DOS's command interpreter reads it: UTF-8, and a backslash before every character the
/// shell would act upon (";", "$", "?" and the like), so a text typed ahead is one command with
/// plain arguments. Letters, digits, the blank and "-_./:@+," go in as they are; CR ends the
/// line (as a line feed, which every shell takes, canonical mode or not). Nothing for the other
/// control characters, which the shell's line editor would act upon.
std::optional<std::string> ShellKeystroke(std::uint8_t code);

/// The bytes typed for the keystrokes `keys` (CP437). A restart of the program, a first word
/// "torvelin" followed by a blank or CR, names `ownCommand` instead ("./torvelin" or the
/// executable's host path), so that the shell runs this very program and not whatever
/// "torvelin" it finds first on PATH. Keys without a typed form are left out.
std::string ShellTyped(std::string_view keys, const std::string& ownCommand);

/// The hand-over file of the shell function: one record a line, each record's bytes outside
/// "A-Za-z0-9/._-" written as a backslash, "0" and three octal digits, so that the function reads
/// the lines with `read -r` and turns each back into its bytes with printf's %b:
///   1. the directory to change to (UTF-8), empty for none;
///   2. "restart" (run the program again through the function), "run" (run the command), or
///      empty when nothing is to run;
///   3. and on: the words of the command, the first one the command itself.
/// The command is the first line of `keys` (CP437) ended by a CR, split at blanks; an unfinished
/// line runs nothing, as it would sit unsent on a shell's command line. A restart names
/// `ownProgram` as its first word.
std::string HandoverRecords(const std::optional<std::string>& directory, std::string_view keys,
                            const std::string& ownProgram);

/// The number of keys in `bytes` as the keyboard decodes them: an arrow key's escape sequence is
/// one key, so is a UTF-8 character.
int KeysIn(std::string_view bytes);

/// Whether the shell whose executable is named `name` reads its command lines in canonical mode,
/// with no line editor of its own: it shows typed-ahead lines only when the terminal echoed them
/// as they were stored.
bool ReadsLinesInCanonicalMode(std::string_view name);

}  // namespace torvelin
