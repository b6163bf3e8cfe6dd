// The summary of all answers, drawn from its table, and the question whether they are right.

#include "questions/summary.h"

#include "control/program.h"
#include "platform/terminal/cp437.h"
#include "questions/question_step.h"
#include "screen/number_form.h"

namespace torvelin {
namespace {

// Gives unconditional lines a predicate as well, so ShowSummary can call one for each line without
// a special case.
bool Always(const GameSettings&) {
  return true;
}
// Compares with the upper-case letter because the question step upper-cases text before storing
// it. The four game types exclude each other, so at most one of the game type lines on row 3
// appears.
bool NormalGame(const GameSettings& s) {
  return s.GameType == "N";
}
bool NetworkGame(const GameSettings& s) {
  return s.GameType == "I";
}
bool SerialGame(const GameSettings& s) {
  return s.GameType == "S";
}
bool ModemGame(const GameSettings& s) {
  return s.GameType == "M";
}
bool SerialOrModemGame(const GameSettings& s) {
  return SerialGame(s) || ModemGame(s);
}
// ModemRole alone would not do, since it may still hold a letter when the game type is no longer
// modem. This and AwaitingTheCall cannot both hold, which lets their lines share row 9.
bool Dialling(const GameSettings& s) {
  return ModemGame(s) && s.ModemRole == "A";
}
bool AwaitingTheCall(const GameSettings& s) {
  return ModemGame(s) && s.ModemRole == "E";
}
// The serial driver finds these itself; any game type but normal and network has a serial link.
bool DetectedComParams(const GameSettings& s) {
  // SerialOrModemGame holds for these games too, so rows 5 to 8 are written twice. The DETECT
  // lines must stay later in kLines for their text to be what remains.
  return !NormalGame(s) && !NetworkGame(s) && s.DetectComParams == "J";
}
// The three start modes choose between the Levelwarp lines on row 3; with an unanswered start mode
// none of them is drawn.
bool SavegameStart(const GameSettings& s) {
  return s.StartMode == "S";
}
bool LevelWarpStart(const GameSettings& s) {
  return s.StartMode == "L";
}
bool DemoStart(const GameSettings& s) {
  return s.StartMode == "D";
}
// Goes by the name and not by StartMode. NoDemoPlayed is the exact opposite, so row 15 shows one
// of its two lines in every case.
bool DemoPlayed(const GameSettings& s) {
  return !s.PlayDemoName.empty();
}
bool NoDemoPlayed(const GameSettings& s) {
  return !DemoPlayed(s);
}
bool TurboOn(const GameSettings& s) {
  return s.Turbo == "J";
}
// Being the negation of TurboOn, this also covers a turbo question that was not answered, which
// then shows dashes.
bool TurboOff(const GameSettings& s) {
  return !TurboOn(s);
}
bool RecordingDemo(const GameSettings& s) {
  return s.RecordDemo == "J";
}
// Hides a WAD name that is still set after the question was answered with no, because answering no
// does not clear the name.
bool LoadingWad(const GameSettings& s) {
  return s.LoadWad == "J";
}

using S = GameSettings;
using F = SummaryForm;
constexpr int L = kSummaryLeftColumn;
constexpr int R = kSummaryRightColumn;
// For lines that consist of their label alone. They need the Label form: any number form would
// treat the missing field as 0.
constexpr std::monostate kNoField;

// clang-format off
//  row  column  label
//      field                  form               shows [, demo rows]
const SummaryLine kLines[] = {
    {3,  R, "Spielart            : NORMAL",
        kNoField,              F::Label,          NormalGame},
    {3,  R, "Spielart            : IPX-NETZWERK",
        kNoField,              F::Label,          NetworkGame},
    {4,  R, "Anzahl der Spieler  :",
        &S::PlayerCount,       F::Number,         NetworkGame},
    {5,  R, "IPX-PORT            :",
        &S::IpxPort,           F::Number,         NetworkGame},
    {3,  R, "Spielart            : SERIAL",
        kNoField,              F::Label,          SerialGame},
    {3,  R, "Spielart            : MODEM",
        kNoField,              F::Label,          ModemGame},
    {4,  R, "COM-PORT-Nummer     :",
        &S::ComPortNumber,     F::Number,         SerialOrModemGame},
    {5,  R, "COM-PORT-Art        :",
        &S::UartType,          F::Number,         SerialOrModemGame},
    {6,  R, "COM-PORT-IRQ        :",
        &S::ComIrq,            F::Number,         SerialOrModemGame},
    {7,  R, "COM-PORT-Adresse    :",
        &S::ComAddress,        F::Text,           SerialOrModemGame},
    {8,  R, "Baudrate            :",
        &S::BaudRate,          F::Number,         SerialOrModemGame},
    {9,  R, "Telefonnummer       :",
        &S::PhoneNumber,       F::Text,           Dialling},
    {9,  R, "Erwarte Anruf.",
        kNoField,              F::Label,          AwaitingTheCall},
    // Over whatever an earlier pass left of the parameters given by hand.
    {5,  R, "COM-PORT-Art        : DETECT",
        kNoField,              F::Label,          DetectedComParams},
    {6,  R, "COM-PORT-IRQ        : DETECT",
        kNoField,              F::Label,          DetectedComParams},
    {7,  R, "COM-PORT-Adresse    : DETECT",
        kNoField,              F::Label,          DetectedComParams},
    {8,  R, "Baudrate            : DETECT",
        kNoField,              F::Label,          DetectedComParams},

    {3,  L, "Levelwarp           : NEIN",
        kNoField,              F::Label,          SavegameStart},
    {3,  L, "Levelwarp           : JA",
        kNoField,              F::Label,          LevelWarpStart},
    {3,  L, "Levelwarp           : ---",
        kNoField,              F::Label,          DemoStart},
    {4,  L, "Startlevel          :",
        &S::StartLevel,        F::NumberOrDashes, Always},
    {5,  L, "Schwierigkeitsgrad  :",
        &S::SkillLevel,        F::NumberOrDashes, Always},
    {6,  L, "Monster ausschalten :",
        &S::MonstersOff,       F::YesNo,          Always},
    {7,  L, "Respawning Monsters :",
        &S::RespawnMonsters,   F::YesNo,          Always},
    {8,  L, "Schnelle Monster    :",
        &S::FastMonsters,      F::YesNo,          Always},
    {9,  L, "Deathmatch          :",
        &S::Deathmatch,        F::YesNo,          Always},
    {10, L, "Respawning Items    :",
        &S::RespawnItems,      F::YesNo,          Always},
    {11, L, "Levelzeitbegrenzung :",
        &S::TimeLimit,         F::YesNo,          Always},
    {12, L, "Levelzeit           :",
        &S::TimeLimitMinutes,  F::Minutes,        Always},
    {13, L, "Savegame            :",
        &S::SavegameSlot,      F::NumberOrDashes, Always},
    {15, L, "Keine Demo Spielen.",
        kNoField,              F::Label,          NoDemoPlayed},
    {15, L, "Spiele Demo         :",
        &S::PlayDemoName,      F::Text,           DemoPlayed},

    {11, R, "Turbofaktor         :",
        &S::TurboFactor,       F::Number,         TurboOn},
    {11, R, "Turbofaktor         : ---",
        kNoField,              F::Label,          TurboOff},
    {12, R, "Joystick aus        :",
        &S::JoystickOff,       F::YesNo,          Always},
    {13, R, "Maus aus            :",
        &S::MouseOff,          F::YesNo,          Always},
    {14, R, "Sound aus           :",
        &S::SoundOff,          F::YesNo,          Always},
    {15, R, "Musik aus           :",
        &S::MusicOff,          F::YesNo,          Always},
    {16, R, "Effekte aus         :",
        &S::EffectsOff,        F::YesNo,          Always},
    {17, R, "Demo aufnehmen      :",
        &S::RecordDemo,        F::YesNo,          Always},
    {18, R, "Demoname            :",
        &S::RecordDemoName,    F::Text,           RecordingDemo, DemoRows::Demo},
    {19, R, "Größe der Demo (KB) :",
        &S::RecordDemoSize,    F::Number,         RecordingDemo, DemoRows::Demo},
    {18, R, "WAD-Datei zuladen   :",
        &S::LoadWad,           F::YesNo,          Always,        DemoRows::BelowTheDemo},
    {19, R, "WAD-Datei           :",
        &S::WadName,           F::Text,           LoadingWad,    DemoRows::BelowTheDemo},

};
// clang-format on

/// The number a line shows; 0 for a text field.
double Number(const SummaryField& field, const GameSettings& s) {
  // The first star takes the member pointer out of the variant, and ".*" then applies it to the
  // settings.
  if (auto integer = std::get_if<std::int16_t GameSettings::*>(&field)) return s.**integer;
  // Widening float to double is exact, so the tests for 0 in SummaryText see the stored value.
  if (auto real = std::get_if<float GameSettings::*>(&field)) return s.**real;
  return 0;
}

std::string NumberText(const SummaryField& field, const GameSettings& s) {
  // Float fields are formatted directly, because the cast to int below would cut an IPX port of
  // 1.5 down to 1. The 16-bit integers pass through double and int without loss.
  if (auto real = std::get_if<float GameSettings::*>(&field)) return NumberForm(s.**real);
  return NumberForm(static_cast<int>(Number(field, s)));
}

std::string Text(const SummaryField& field, const GameSettings& s) {
  // Null when the field is not a text, in which case the result is empty rather than an error.
  auto text = std::get_if<std::string GameSettings::*>(&field);
  return text ? s.**text : std::string();
}

// An empty answer counts as "J" and a typed "j" is upper-cased first; anything else but "n" is
// asked again. The fixed row keeps QuestionRow out of it.
const Question kConfirmation{"Sind diese Angaben richtig (J/N) : ", &GameSettings::Confirmed, "J",
                             OneOf{"J", "N"}, OnRow(23)};

}  // namespace

// The span refers to a static table, so it stays valid after the call. Its order is the drawing
// order, on which overwritten rows and the demo shift depend.
std::span<const SummaryLine> SummaryLines() {
  return kLines;
}

// Only the label is converted, since it is UTF-8 source text such as "Größe"; stored answers are
// already in code page 437 and are appended as they are.
std::string SummaryText(const SummaryLine& line, const GameSettings& s) {
  const std::string label = Cp437(line.label);
  switch (line.form) {
    case SummaryForm::Label:
      return label;
    case SummaryForm::YesNo: {
      const std::string answer = Text(line.field, s);
      if (answer == "J") return label + " JA";
      if (answer == "N") return label + " NEIN";
      // Covers questions that were skipped, such as music and effects after the sound was switched
      // off, whose fields can still be empty.
      return label + " ---";
    }
    case SummaryForm::Number:
      // No space is added here, unlike in the Text form; any spacing around the number has to come
      // from NumberForm. A 0 is shown as a number, which suits the IPX port, where 0 is an
      // accepted answer.
      return label + NumberText(line.field, s);
    case SummaryForm::NumberOrDashes:
      // Here 0 means that no value was given: a savegame slot of 0 shows dashes, while 3 shows the
      // number.
      return Number(line.field, s) == 0 ? label + " ---" : label + NumberText(line.field, s);
    case SummaryForm::Minutes:
      // A level time of 0 gives dashes; 7 gives the label, the formatted 7 and then "Minuten".
      return Number(line.field, s) == 0 ? label + " ---"
                                        : label + NumberText(line.field, s) + "Minuten";
    case SummaryForm::Text:
      return label + " " + Text(line.field, s);
  }
  return label;
}

// Draws the frame first and then the lines in table order, so that where two lines share a
// position the later one covers the earlier.
void Program::ShowSummary() {
  ScreenFrame(Footer::Question);
  for (const SummaryLine& line : SummaryLines()) {
    if (!line.shows(Settings)) continue;
    // Must happen before the WAD lines are placed, so the demo lines have to precede them in
    // kLines. Demo name and size occupy rows 18 and 19, which the WAD lines would otherwise use.
    if (line.demoRows == DemoRows::Demo) SummaryRowShift = kSummaryDemoRows;
    // Only lines below the demo move: with a demo recorded, the WAD question goes from row 18 to
    // 18 plus kSummaryDemoRows.
    const int shift = line.demoRows == DemoRows::BelowTheDemo ? SummaryRowShift : 0;
    Screen.Locate(line.row + shift, line.column);
    Screen.WriteLine(SummaryText(line, Settings));
  }
  Screen.WriteLine();
}

// Draws no summary itself, so ShowSummary has to run first. It returns for "N" as well as for "J";
// the caller learns which from Settings.Confirmed.
void Program::AskConfirmation() {
  Ask(*this, kConfirmation);
}

}  // namespace torvelin
