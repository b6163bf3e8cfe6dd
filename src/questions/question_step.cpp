/*
 * Puts one question to the player and repeats it until the answer passes the question's own rule.
 * Both public functions run the same loop, which picks text, integer or float input by the type of
 * the field pointer, stores the answer in the settings and then has the matching check judge it.
 * The question row moves only after the loop has returned, so a rejected answer is asked for again
 * in the same place.
 */
#include "questions/question_step.h"

#include <algorithm>

#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

bool Accepts(const Accepted& accepted, const std::string& answer) {
  if (const auto* oneOf = std::get_if<OneOf>(&accepted)) {
    return std::find(oneOf->letters.begin(), oneOf->letters.end(), answer) != oneOf->letters.end();
  }
  if (const auto* length = std::get_if<Length>(&accepted)) {
    return answer.size() >= length->shortest && answer.size() <= length->longest;
  }
  return std::holds_alternative<AnyText>(accepted);
}

// Integer and float answers both arrive here widened to double. A number question needs a Range or
// Exactly rule: with a text rule this returns false whatever is typed, and the loop would not end.
bool Accepts(const Accepted& accepted, double answer) {
  if (const auto* range = std::get_if<Range>(&accepted)) {
    return answer >= range->lowest && answer <= range->highest;
  }
  if (const auto* exactly = std::get_if<Exactly>(&accepted)) {
    return std::find(exactly->values.begin(), exactly->values.end(), answer) !=
           exactly->values.end();
  }
  return false;
}

/// Steps 1 to 5 of the question step on `row`; the field holds the accepted answer afterwards.
void AskUntilAccepted(Program& program, const Question& question, int row) {
  const std::string prompt = Cp437(question.prompt);
  const EmptyGives& empty = question.emptyGives;
  for (;;) {
    bool accepted = false;
    if (auto text = std::get_if<std::string GameSettings::*>(&question.field)) {
      std::string answer = program.AskTextOnRow(row, prompt);
      if (question.casing == Casing::Upper) answer = UpperCase(answer);
      // Done after the upper-casing, so a default keeps its own case, and before the check, so a
      // default must itself satisfy the rule or the question comes again.
      if (answer.empty() && empty.given) answer = Cp437(empty.text);
      program.Settings.*(*text) = answer;
      accepted = Accepts(question.accepted, answer);
    } else if (auto integer = std::get_if<std::int16_t GameSettings::*>(&question.field)) {
      std::int16_t answer = program.AskIntegerOnRow(row, prompt);
      if (answer == 0 && empty.given) answer = static_cast<std::int16_t>(empty.number);
      program.Settings.*(*integer) = answer;
      accepted = Accepts(question.accepted, answer);
    } else {
      auto number = std::get<float GameSettings::*>(question.field);
      float answer = program.AskFloatOnRow(row, prompt);
      if (answer == 0 && empty.given) answer = static_cast<float>(empty.number);
      program.Settings.*number = answer;
      accepted = Accepts(question.accepted, answer);
    }
    if (accepted) return;
  }
}

int RowOf(const Program& program, const RowUse& use) {
  return use.kind == RowUse::Kind::Fixed ? use.fixedRow : program.QuestionRow;
}

}  // namespace

void Ask(Program& program, const Question& question) {
  AskUntilAccepted(program, question, RowOf(program, question.row));
  if (question.row.kind == RowUse::Kind::Next) ++program.QuestionRow;
}

void AskWithFollowUp(Program& program, const Question& choice, std::string_view more,
                     const Question& followUp) {
  AskUntilAccepted(program, choice, program.QuestionRow);
  // Compares the stored answer, that is, after upper-casing and default. `choice` must fill a text
  // field, or std::get throws.
  if (program.Settings.*std::get<std::string GameSettings::*>(choice.field) == more) {
    Ask(program, followUp);
  } else {
    ++program.QuestionRow;
  }
}

}  // namespace torvelin
