#pragma once
/// The keyboard type-ahead that the command interpreter reads after the program has ended.

#include <cstdint>

namespace torvelin {

class TypeAhead {
 public:
  virtual ~TypeAhead() = default;
  /// Stores one keystroke (a CP437 character code). False when it does not fit or the host
  /// refuses to store it; the keystrokes stored before stay stored.
  virtual bool Store(std::uint8_t code) = 0;
};

}  // namespace torvelin
