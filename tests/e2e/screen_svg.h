#pragma once
/// A screen as the end-to-end harness reads it back (characters, the 16 PC colours, blinking and
/// the cursor), drawn as an SVG picture: one background rectangle per run of equal background,
/// one text per run of equal colours, blinking text animated. The same screen always gives the
/// same bytes, so pictures made again from the same program compare equal.

#include <string>

#include "e2e/virtual_terminal.h"

namespace torvelin::e2e {

/// The PC text colour `colour` (0 to 15) as an SVG colour, "#AA5500" for brown; the default
/// palette of a VGA text screen.
std::string SvgColour(int colour);

/// The whole 80 x 25 screen of `screen`; `title` becomes the picture's title element.
std::string ScreenSvg(const VirtualTerminal& screen, const std::string& title);

}  // namespace torvelin::e2e
