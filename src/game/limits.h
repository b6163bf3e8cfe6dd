#pragma once
/// The DOS game's own limits: torvelin asks within them and the game start checks SET against
/// them, so that what the one writes the other takes.

namespace torvelin::game {

/// Whole numbers from `lowest` to `highest`, both included.
struct Limits {
  int lowest;
  int highest;
  constexpr bool Holds(long value) const { return value >= lowest && value <= highest; }
};

/// The players of a network game (-NODES).
inline constexpr Limits kPlayers{2, 4};
/// DOOM II's levels (-WARP).
inline constexpr Limits kLevels{1, 32};
/// The skill levels (-SKILL).
inline constexpr Limits kSkills{1, 5};
/// The serial driver's COM ports (-COM1 to -COM4).
inline constexpr Limits kComPorts{1, 4};

}  // namespace torvelin::game
