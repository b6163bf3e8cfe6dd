#pragma once
/// The messages with which the answer reader rejects a typed line before it asks again.

#include <cstddef>
#include <string>

namespace torvelin {

/// Shown first when a number was too large for its form.
extern const std::string kOverflowMessage;
/// Shown for every rejected answer.
extern const std::string kCorrectionMessage;

/// The longest line the answer reader takes; further characters are not accepted.
inline constexpr std::size_t kAnswerLineLength = 255;

}  // namespace torvelin
