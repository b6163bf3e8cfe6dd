#pragma once
/// `torvelin-start --prepare DIR [IWAD]`: makes or completes a game directory that torvelin's
/// installation check accepts, from nothing but an IWAD. DOOM2.WAD becomes a link to the IWAD,
/// DEFAULT.CFG gets the game's defaults, and the DOS programs and modem files become short text
/// files that are no DOS programs, so the game start plays the directory in a source port.
/// Nothing that is there is changed or replaced.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/native_files.h"
#include "platform/process/environment.h"

namespace torvelin::gamestart {

/// The IWAD file names looked for when none is named, the real game's first.
inline constexpr std::string_view kIwadNames[] = {"doom2.wad", "freedoom2.wad"};

/// The directories an IWAD is looked for in, in order, as the Doom engines look: DOOMWADDIR,
/// each directory of DOOMWADPATH (colon-separated), ~/.local/share/games/doom,
/// /usr/local/share/games/doom, /usr/share/games/doom. Unset and empty entries are left out.
std::vector<std::string> IwadSearchDirectories(Environment& environment);

/// `path` made absolute against `currentDirectory`, with empty and "." components dropped.
std::string AbsolutePath(const std::string& path, const std::string& currentDirectory);

struct PrepareHost {
  NativeFiles& files;
  Environment& environment;
  std::ostream& messages;  // what went wrong, and the usage after wrong arguments
  std::ostream& report;    // what was made and what to do next
};

/// Runs `--prepare` with the arguments after it (DIR and optionally the IWAD); `name` is the
/// name the program was started by, for the messages. Names each file it made and ends with
/// what to do next, each line within kColumns; what goes wrong is one line each. Returns 0, 1 when
/// the directory cannot be prepared (with a message, and nothing made when the fault is found
/// before the first file), 2 for wrong arguments.
int PrepareGameDirectory(const PrepareHost& host, std::string_view name,
                         const std::vector<std::string>& arguments);

}  // namespace torvelin::gamestart
