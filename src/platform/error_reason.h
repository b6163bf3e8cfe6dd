#pragma once
/// The system's reason for a failed call, in German, as the messages show it.

#include <string>

namespace torvelin {

/// The reason for `error` (an errno value): the ones a user meets with files and directories in
/// German words, any other as "Systemfehler" and its number.
std::string ErrorReason(int error);

}  // namespace torvelin
