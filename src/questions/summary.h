#pragma once
/// The summary of all answers as one table of lines: where each stands, its label, the answer it
/// shows and when it shows. The summary draws the lines in the table's order, so a later line
/// covers an earlier one where they meet (the detected COM parameters cover those of an earlier
/// pass), and a text that runs on past column 80 wraps into the rows below, as the console does.
/// The tests read the table for the rows and labels of the lines they do not spell out.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "questions/game_settings.h"

namespace torvelin {

/// How the answer stands behind the label.
enum class SummaryForm {
  Label,           // the label alone
  YesNo,           // " JA", " NEIN", or " ---" when never asked
  Number,          // the number form
  NumberOrDashes,  // the number form, or " ---" for 0 (never asked)
  Minutes,         // as NumberOrDashes, with "Minuten" behind a number
  Text,            // a blank and the text
};

/// The answer a line shows; nothing for a label alone.
using SummaryField = std::variant<std::monostate, std::string GameSettings::*,
                                  std::int16_t GameSettings::*, float GameSettings::*>;

/// The demo lines and the WAD lines share rows 18 and 19: once a demo line has been shown, the
/// WAD lines stand two rows lower for the rest of the run.
enum class DemoRows { Fixed, Demo, BelowTheDemo };

inline constexpr int kSummaryLeftColumn = 1;
inline constexpr int kSummaryRightColumn = 40;
/// The rows the WAD lines move down by once a demo line has been shown.
inline constexpr int kSummaryDemoRows = 2;

struct SummaryLine {
  int row;
  int column;
  std::string_view label;  // UTF-8, shown in code page 437
  SummaryField field;
  SummaryForm form;
  bool (*shows)(const GameSettings&);
  DemoRows demoRows = DemoRows::Fixed;
};

/// Every line of the summary, in the order they are drawn.
std::span<const SummaryLine> SummaryLines();

/// The line as it is shown (code page 437): the label and the answer in the line's form.
std::string SummaryText(const SummaryLine& line, const GameSettings& settings);

}  // namespace torvelin
