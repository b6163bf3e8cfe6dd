/*
 * Throws away a terminal's received but unread input and hands out std::cin for the answers.
 */
#include "platform/process/host_question_input.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace torvelin {

void HostQuestionInput::DiscardTypedAhead() {
  if (::isatty(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

std::istream& HostQuestionInput::Lines() {
  return std::cin;
}

}  // namespace torvelin
