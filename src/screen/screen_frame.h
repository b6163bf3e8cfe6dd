#pragma once
/// The standard screen: blank in the normal colours, the title line on row 1 and one of three
/// footers on row 25. Each footer is 80 CP437 characters and fills row 25 from column 1.

#include <string>

namespace torvelin {

/// The hint of every question screen: an empty answer takes the first choice in the brackets.
extern const std::string kQuestionFooter;
/// The keys of the chat macro editor.
extern const std::string kChatMacroFooter;
/// The keys of the colour scheme editor.
extern const std::string kColourFooter;

/// What follows "TORVELIN " and the version in the title line.
extern const std::string kMakerCredit;

}  // namespace torvelin
