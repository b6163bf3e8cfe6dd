#pragma once

#include <cstdint>

namespace torvelin {

/// The six colours: normal text, the highlighted list entry, and the DOS colours of the start-up
/// report and of the screen left at exit. Foregrounds 0 to 31 (16 to 31 blink), backgrounds 0
/// to 7.
struct ColourScheme {
  std::int16_t NormalFg = 7, NormalBg = 0;
  std::int16_t HighlightFg = 15, HighlightBg = 4;
  std::int16_t DosFg = 7, DosBg = 0;
  bool operator==(const ColourScheme&) const = default;
};

}  // namespace torvelin
