#pragma once
/// Where a question put after the program has started is answered: the lines the user types.
/// Abstract so it can be faked in memory.

#include <istream>

namespace torvelin {

class QuestionInput {
 public:
  virtual ~QuestionInput() = default;
  /// Throws away what was typed before the question was put: the shell that ran this program
  /// leaves the rest of its type-ahead (the empty line after the game command) behind, and
  /// that is no answer.
  virtual void DiscardTypedAhead() = 0;
  /// The answers, one a line.
  virtual std::istream& Lines() = 0;
};

}  // namespace torvelin
