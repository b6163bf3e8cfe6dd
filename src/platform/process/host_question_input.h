#pragma once
/// Answers from standard input, the terminal where there is one.

#include "platform/process/question_input.h"

namespace torvelin {

class HostQuestionInput : public QuestionInput {
 public:
  /// Discards the terminal's pending input; nothing when standard input is not a terminal (a
  /// pipe's content is the answer).
  void DiscardTypedAhead() override;
  std::istream& Lines() override;
};

}  // namespace torvelin
