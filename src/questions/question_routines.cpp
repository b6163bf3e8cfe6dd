// The questions of the questionnaire as one table, and the routines that ask them. Every routine
// is the question step over its table entry; the routines that do more than that (follow-up
// stages, the further-switches screen) say so in their bodies.

#include "control/program.h"
#include "game/limits.h"
#include "questions/question_step.h"

namespace torvelin {
namespace {

Range Within(game::Limits limits) {
  return {static_cast<double>(limits.lowest), static_cast<double>(limits.highest)};
}

// clang-format off
//  prompt
//  field                             empty gives accepted [, row use, casing]
const Question kGameType{"Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : ",
    &GameSettings::GameType,          "N",        OneOf{"N", "S", "M", "I"}, OnRow(3)};
const Question kModemRole{"Wollen Sie anrufen oder den Anruf empfangen (A/E) : ",
    &GameSettings::ModemRole,         "A",        OneOf{"A", "E"}};
const Question kPhoneNumber{"Telefonnummer : ",
    &GameSettings::PhoneNumber,       kNoDefault, kNotEmpty, kNextRow, Casing::AsTyped};
const Question kComPortNumber{"Nummer des COM-PORTs (1,2,3,4) : ",
    &GameSettings::ComPortNumber,     1,          Within(game::kComPorts)};
const Question kDetectComParams{"COM-Parameter erkennen lassen (J/N) : ",
    &GameSettings::DetectComParams,   "J",        OneOf{"J", "N"}};
const Question kUartType{"Art des COM-PORTs (8250,16550) : ",
    &GameSettings::UartType,          8250,       Exactly{8250, 16550}};
const Question kComIrq{"IRQ des COM-PORTs (1-10) : ",
    &GameSettings::ComIrq,            1,          Range{1, 10}};
const Question kComAddress{"Adresse des COM-PORTs (0x3F8) : ",
    &GameSettings::ComAddress,        "0x3F8",    AnyText{}};  // asked once
const Question kBaudRate{"Baudrate des COM-PORTs (9600,14400,38400,57600) : ",
    &GameSettings::BaudRate,          9600,       Exactly{9600, 14400, 38400, 57600}, kRowStays};
const Question kPlayerCount{"Anzahl der Spieler (2,3,4) : ",
    &GameSettings::PlayerCount,       2,          Within(game::kPlayers)};
const Question kIpxPort{"IPX-Netzwerksport (0-64000) : ",
    &GameSettings::IpxPort,           kNoDefault, Range{0, 64000}};  // 0 is a port
const Question kStartMode{"Levelwarp, Savegame oder Demo (L/S/D) : ",
    &GameSettings::StartMode,         "L",        OneOf{"L", "S", "D"}};
const Question kStartModeNoDemo{"Levelwarp oder Savegame (L/S) : ",
    &GameSettings::StartMode,         "L",        OneOf{"L", "S"}};
const Question kPlayDemoName{"Name der Demo : ",
    &GameSettings::PlayDemoName,      kNoDefault, kNotEmpty};
const Question kStartLevel{"Startlevel (1-32) : ",
    &GameSettings::StartLevel,        1,          Within(game::kLevels)};
const Question kSkillLevel{"Schwierigkeitsgrad (1-5) : ",
    &GameSettings::SkillLevel,        1,          Within(game::kSkills)};
const Question kMonstersOff{"Monster ausschalten (N/J) : ",
    &GameSettings::MonstersOff,       "N",        OneOf{"N", "J"}};
const Question kRespawnMonsters{"Respawning Monsters (J/N) : ",
    &GameSettings::RespawnMonsters,   "J",        OneOf{"N", "J"}};
const Question kFastMonsters{"Schnellere Monster (J/N) : ",
    &GameSettings::FastMonsters,      "J",        OneOf{"N", "J"}};
const Question kDeathmatch{"Deathmatch (J/N) : ",
    &GameSettings::Deathmatch,        "J",        OneOf{"N", "J"}};
const Question kRespawnItems{"Respawning Items (J/N) : ",
    &GameSettings::RespawnItems,      "J",        OneOf{"N", "J"}};
const Question kTimeLimit{"Begrenzte Spielzeit pro Level (J/N) : ",
    &GameSettings::TimeLimit,         "J",        OneOf{"N", "J"}};
const Question kTimeLimitMinutes{"Länge der Maximalspielzeit pro Level : ",
    &GameSettings::TimeLimitMinutes,  kNoDefault, Range{1, 32767}};
const Question kOtherSwitches{"Wollen Sie sonstige Schalter benutzen (N/J) : ",
    &GameSettings::OtherSwitches,     "N",        AnyText{}, OnRow(3)};  // asked once
const Question kTurbo{"Wollen Sie TURBO für ihren Spieler (N/J) : ",
    &GameSettings::Turbo,             "N",        OneOf{"N", "J"}};
const Question kTurboFactor{"Turbofaktor (0-250) : ",
    &GameSettings::TurboFactor,       kNoDefault, Range{0, 250}};  // 0 is a factor
const Question kJoystickOff{"Joystick abschalten (N/J) : ",
    &GameSettings::JoystickOff,       "N",        OneOf{"N", "J"}};
const Question kMouseOff{"Maus abschalten (N/J) : ",
    &GameSettings::MouseOff,          "N",        OneOf{"N", "J"}};
const Question kSoundOff{"Sound abschalten (N/J) : ",
    &GameSettings::SoundOff,          "N",        OneOf{"N", "J"}};
const Question kMusicOff{"Musik abschalten (N/J) : ",
    &GameSettings::MusicOff,          "N",        OneOf{"N", "J"}};
const Question kEffectsOff{"Soundeffekte abschalten (N/J) : ",
    &GameSettings::EffectsOff,        "N",        OneOf{"N", "J"}};
const Question kRecordDemo{"Wollen Sie eine Demo aufzeichnen (N/J) : ",
    &GameSettings::RecordDemo,        "N",        OneOf{"N", "J"}};
const Question kRecordDemoName{"Name der Demo, max. 8 Zeichen : ",
    &GameSettings::RecordDemoName,    kNoDefault, Length{1, 8}};
const Question kRecordDemoSize{"Länge der Demo in KB (128) : ",
    &GameSettings::RecordDemoSize,    128,        Range{0, 32767}};
const Question kLoadWad{"Wollen Sie eine WAD-Datei zuladen (N/J) : ",
    &GameSettings::LoadWad,           "N",        OneOf{"N", "J"}};
const Question kWadName{"Name der WAD-Datei, max. 8 Zeichen : ",
    &GameSettings::WadName,           kNoDefault, Length{1, 8}};
const Question kEditChatMacros{"Chatmakros editieren (N/J) : ",
    &GameSettings::EditChatMacros,    "N",        OneOf{"N", "J"}};
// clang-format on

}  // namespace

void Program::AskGameType() {
  Ask(*this, kGameType);
}
// The phone number is asked on the row of the first question and just after the answer "A". Either
// way one row is used up: from row 5 the next question stands on row 6.
void Program::AskModemRole() {
  AskWithFollowUp(*this, kModemRole, "A", kPhoneNumber);
}
void Program::AskComPortNumber() {
  Ask(*this, kComPortNumber);
}
void Program::AskDetectComParams() {
  Ask(*this, kDetectComParams);
}
void Program::AskUartType() {
  Ask(*this, kUartType);
}
void Program::AskComIrq() {
  Ask(*this, kComIrq);
}
void Program::AskComAddress() {
  Ask(*this, kComAddress);
}
void Program::AskBaudRate() {
  Ask(*this, kBaudRate);
}
void Program::AskPlayerCount() {
  Ask(*this, kPlayerCount);
}
void Program::AskIpxPort() {
  Ask(*this, kIpxPort);
}
void Program::AskStartMode() {
  Ask(*this, kStartMode);
}
// Shares StartMode with AskStartMode, so whichever of the two runs later decides the value.
void Program::AskStartModeNoDemo() {
  Ask(*this, kStartModeNoDemo);
}
void Program::AskPlayDemoName() {
  Ask(*this, kPlayDemoName);
}
void Program::AskStartLevel() {
  Ask(*this, kStartLevel);
}
void Program::AskSkillLevel() {
  Ask(*this, kSkillLevel);
}
void Program::AskMonstersOff() {
  Ask(*this, kMonstersOff);
}
void Program::AskRespawnMonsters() {
  Ask(*this, kRespawnMonsters);
}
void Program::AskFastMonsters() {
  Ask(*this, kFastMonsters);
}
void Program::AskDeathmatch() {
  Ask(*this, kDeathmatch);
}
void Program::AskRespawnItems() {
  Ask(*this, kRespawnItems);
}
// With the answer "N" the minutes keep their earlier value, so TimeLimitMinutes means something
// just while TimeLimit is "J".
void Program::AskTimeLimit() {
  AskWithFollowUp(*this, kTimeLimit, "J", kTimeLimitMinutes);
}
void Program::AskTurbo() {
  AskWithFollowUp(*this, kTurbo, "J", kTurboFactor);
}
void Program::AskJoystickOff() {
  Ask(*this, kJoystickOff);
}
void Program::AskMouseOff() {
  Ask(*this, kMouseOff);
}
void Program::AskSoundOff() {
  Ask(*this, kSoundOff);
}
void Program::AskMusicOff() {
  Ask(*this, kMusicOff);
}
void Program::AskEffectsOff() {
  Ask(*this, kEffectsOff);
}
void Program::AskLoadWad() {
  AskWithFollowUp(*this, kLoadWad, "J", kWadName);
}
void Program::AskEditChatMacros() {
  Ask(*this, kEditChatMacros);
}

// Uses one row for "N" and two for "J": from row 5, the name is asked on row 5, the size on row 6,
// and the next question follows on row 7.
void Program::AskRecordDemo() {
  // The name replaces the question on its row; the size takes the row below.
  AskWithFollowUp(*this, kRecordDemo, "J", kRecordDemoName);
  // The follow-up step takes a single second question, so the answer is looked at again here for
  // the third.
  if (Settings.RecordDemo == "J") Ask(*this, kRecordDemoSize);
}

// Puts up its own screen, asks whether there is anything to set, and then runs the single
// questions one below the other. Each of them moves QuestionRow on itself, so their order here is
// their order on the screen.
void Program::AskOtherSwitches() {
  ScreenFrame(Footer::Question);
  Ask(*this, kOtherSwitches);
  // Any answer but "N" counts as yes; the switches start on row 3, over the question.
  if (Settings.OtherSwitches == "N") return;
  AskTurbo();
  AskJoystickOff();
  AskMouseOff();
  AskSoundOff();
  // With the sound off, music and effects are not asked and their fields keep what they held
  // before, even a "J" from an earlier pass. The questions after them move up two rows.
  if (Settings.SoundOff != "J") {
    AskMusicOff();
    AskEffectsOff();
  }
  AskRecordDemo();
  AskLoadWad();
  AskEditChatMacros();
  // Comes last, when all the switches are answered and stored, since the editor takes over the
  // screen.
  if (Settings.EditChatMacros == "J") ChatMacroEditor();
}

}  // namespace torvelin
