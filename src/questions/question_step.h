#pragma once
/// The question step that every question of the questionnaire is asked by, and the description
/// of one question it takes: prompt, field (whose type fixes the answer form), what an empty
/// answer gives, which answers are accepted and how the question row is used.
///
/// The step: ask on the row, upper-case a text answer, put the default in for an empty answer
/// (or 0), store the answer in its field at once, valid or not, and ask again on the same row
/// until the answer is accepted.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "questions/game_settings.h"

namespace torvelin {

class Program;

/// The field a question fills. A text field is asked as text, an integer field as a 16-bit
/// integer, a float field as a single-precision float.
using AnswerField =
    std::variant<std::string GameSettings::*, std::int16_t GameSettings::*, float GameSettings::*>;

/// What an empty answer (or a typed 0 for a number question) is replaced by.
struct EmptyGives {
  constexpr EmptyGives() = default;  // nothing: the answer stays as it came
  constexpr EmptyGives(const char* text) : given(true), text(text) {}
  constexpr EmptyGives(int number) : given(true), number(number) {}
  bool given = false;
  std::string_view text;
  double number = 0;
};
inline constexpr EmptyGives kNoDefault{};

/// Text answers: exactly one of these letters, compared as whole texts.
struct OneOf {
  OneOf(std::initializer_list<std::string_view> choices) : letters(choices) {}
  std::vector<std::string_view> letters;
};
/// Text answers: any text at all, so the question is asked once.
struct AnyText {};
/// Text answers: a length from `shortest` to `longest` characters.
struct Length {
  std::size_t shortest;
  std::size_t longest;
};
/// Text answers: anything but the empty text.
inline constexpr Length kNotEmpty{1, std::string_view::npos};
/// Number answers: from `lowest` to `highest`, both included.
struct Range {
  double lowest;
  double highest;
};
/// Number answers: exactly one of these values.
struct Exactly {
  Exactly(std::initializer_list<double> choices) : values(choices) {}
  std::vector<double> values;
};
using Accepted = std::variant<OneOf, AnyText, Length, Range, Exactly>;

/// Where a question is asked and what it does to `QuestionRow`.
struct RowUse {
  enum class Kind { Next, Stays, Fixed };
  Kind kind = Kind::Next;
  int fixedRow = 0;
};
/// On `QuestionRow`, which goes one down once the answer is accepted.
inline constexpr RowUse kNextRow{RowUse::Kind::Next, 0};
/// On `QuestionRow`, which stays where it is.
inline constexpr RowUse kRowStays{RowUse::Kind::Stays, 0};
/// On a fixed row; `QuestionRow` is neither read nor changed.
constexpr RowUse OnRow(int row) {
  return {RowUse::Kind::Fixed, row};
}

enum class Casing { Upper, AsTyped };

struct Question {
  std::string_view prompt;  // UTF-8 source text, shown in code page 437
  AnswerField field;
  EmptyGives emptyGives;
  Accepted accepted;
  RowUse row = kNextRow;
  Casing casing = Casing::Upper;
};

/// Asks `question` by the question step and moves `QuestionRow` as its row use says.
void Ask(Program& program, const Question& question);

/// A two-stage question: asks `choice`; when its answer is `more`, asks `followUp` on the same
/// row, so that it replaces the choice on the screen, and the follow-up moves the row on; any
/// other accepted answer moves `QuestionRow` one down at once. `choice`'s own row use is not
/// applied.
void AskWithFollowUp(Program& program, const Question& choice, std::string_view more,
                     const Question& followUp);

}  // namespace torvelin
