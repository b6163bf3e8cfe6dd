#pragma once
/// The keyboard as DOS key texts: a plain key is one character (its CP437 code), an extended key
/// is character 0 followed by its scan code (71 Home, 72 Up, 73 PgUp, 75 Left, 77 Right, 79 End,
/// 80 Down, 81 PgDn, 82 Ins, 83 Del). Abstract so tests can type from a script.

#include <string>

namespace torvelin {

namespace keys {
inline constexpr char kBackspace = 8;
inline constexpr char kTab = 9;
inline constexpr char kEnter = 13;
inline constexpr char kEscape = 27;
inline constexpr char kHome = 71;
inline constexpr char kUp = 72;
inline constexpr char kPageUp = 73;
inline constexpr char kLeft = 75;
inline constexpr char kRight = 77;
inline constexpr char kEnd = 79;
inline constexpr char kDown = 80;
inline constexpr char kPageDown = 81;
inline constexpr char kInsert = 82;
inline constexpr char kDelete = 83;
/// The key text of an extended key.
inline std::string Extended(char scanCode) {
  return std::string{'\0', scanCode};
}
}  // namespace keys

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  /// Waits (blocking) for the next key and takes it.
  virtual std::string ReadKey() = 0;
  /// Waits until a key is available without taking it.
  virtual void WaitForKey() = 0;
};

}  // namespace torvelin
