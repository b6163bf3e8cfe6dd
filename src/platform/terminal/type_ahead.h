#pragma once
/// The keyboard type-ahead that the command interpreter reads after the program has ended.

#include <cstdint>
#include <string>
#include <vector>

namespace torvelin {

class TypeAhead {
 public:
  virtual ~TypeAhead() = default;
  /// Stores one keystroke (a CP437 character code). False when it does not fit or the host
  /// refuses to store it; the keystrokes stored before stay stored.
  virtual bool Store(std::uint8_t code) = 0;
  /// The lines (CP437) the user is asked to type once a keystroke of `keystrokeText` was not
  /// stored: the text itself, unless the host needs more to do what the keystrokes would have.
  virtual std::vector<std::string> LinesToType(const std::string& keystrokeText) const {
    return {keystrokeText};
  }
};

}  // namespace torvelin
