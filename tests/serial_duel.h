#pragma once
// The serial duel, the example game whose response file the unit and the end-to-end tests both
// check: COM 1 set by hand (16550 at 38400 baud, IRQ 4, address 0x3F8), level 7 on skill 4 with
// fast monsters, deathmatch with respawning items and 20 minutes a level, turbo 150, no joystick,
// no music, demo DUEL1 recorded up to 256 KB, and MAPS1.WAD loaded.

#include <string>

namespace torvelin::duel {

/// The game-type lines of the duel as a serial game.
inline const std::string kSerialLines =
    "-COM1\r\n"
    "-16550\r\n"
    "-38400\r\n"
    "-IRQ 4 \r\n"
    "-PORT 0x3F8\r\n";

/// The lines after the game-type lines, the same for every game type.
inline const std::string kSwitches =
    "-WARP 7 \r\n"
    "-SKILL 4 \r\n"
    "-FAST\r\n"
    "-DEATHMATCH\r\n"
    "-ALTDEATH\r\n"
    "-TIMER 20 \r\n"
    "-TURBO 150 \r\n"
    "-NOJOY\r\n"
    "-NOMUSIC\r\n"
    "-RECORD DUEL1\r\n"
    "-MAXDEMO 256 \r\n"
    "-FILE MAPS1.WAD\r\n";

/// The response file of the serial duel, byte for byte.
inline const std::string kSerialResponseFile = kSerialLines + kSwitches;

}  // namespace torvelin::duel
