#pragma once
// The questionnaire's prompts as the screens show them (UTF-8; the unit tests convert them with
// Cp437), named once for the unit and the end-to-end tests.

namespace torvelin::prompts {

inline constexpr char kGameType[] = "Spielart: Normal, Serial, Modem, IPX (N/S/M/I) : ";
inline constexpr char kModemRole[] = "Wollen Sie anrufen oder den Anruf empfangen (A/E) : ";
inline constexpr char kPhoneNumber[] = "Telefonnummer : ";
inline constexpr char kComPort[] = "Nummer des COM-PORTs (1,2,3,4) : ";
inline constexpr char kDetect[] = "COM-Parameter erkennen lassen (J/N) : ";
inline constexpr char kUart[] = "Art des COM-PORTs (8250,16550) : ";
inline constexpr char kIrq[] = "IRQ des COM-PORTs (1-10) : ";
inline constexpr char kAddress[] = "Adresse des COM-PORTs (0x3F8) : ";
inline constexpr char kBaud[] = "Baudrate des COM-PORTs (9600,14400,38400,57600) : ";
inline constexpr char kPlayers[] = "Anzahl der Spieler (2,3,4) : ";
inline constexpr char kIpxPort[] = "IPX-Netzwerksport (0-64000) : ";
inline constexpr char kStartMode[] = "Levelwarp, Savegame oder Demo (L/S/D) : ";
// Worded differently from kStartMode from the first word on, so a search for one does not hit the
// other.
inline constexpr char kStartModeNoDemo[] = "Levelwarp oder Savegame (L/S) : ";
inline constexpr char kPlayDemo[] = "Name der Demo : ";
inline constexpr char kStartLevel[] = "Startlevel (1-32) : ";
inline constexpr char kSkill[] = "Schwierigkeitsgrad (1-5) : ";
// The order of the letters differs between questions, here N/J and in the next one J/N, and is
// part of the text.
inline constexpr char kMonstersOff[] = "Monster ausschalten (N/J) : ";
inline constexpr char kRespawnMonsters[] = "Respawning Monsters (J/N) : ";
inline constexpr char kFastMonsters[] = "Schnellere Monster (J/N) : ";
inline constexpr char kDeathmatch[] = "Deathmatch (J/N) : ";
inline constexpr char kRespawnItems[] = "Respawning Items (J/N) : ";
inline constexpr char kTimeLimit[] = "Begrenzte Spielzeit pro Level (J/N) : ";
// The "ä" is two bytes in UTF-8 but one in CP437, so this text matches raw screen bytes only after
// conversion; kTurbo and kDemoSize also contain an umlaut.
inline constexpr char kMinutes[] = "Länge der Maximalspielzeit pro Level : ";
inline constexpr char kOtherSwitches[] = "Wollen Sie sonstige Schalter benutzen (N/J) : ";
inline constexpr char kTurbo[] = "Wollen Sie TURBO für ihren Spieler (N/J) : ";
inline constexpr char kTurboFactor[] = "Turbofaktor (0-250) : ";
inline constexpr char kJoystick[] = "Joystick abschalten (N/J) : ";
inline constexpr char kMouse[] = "Maus abschalten (N/J) : ";
inline constexpr char kSound[] = "Sound abschalten (N/J) : ";
inline constexpr char kMusic[] = "Musik abschalten (N/J) : ";
inline constexpr char kEffects[] = "Soundeffekte abschalten (N/J) : ";
inline constexpr char kRecordDemo[] = "Wollen Sie eine Demo aufzeichnen (N/J) : ";
// Shares its beginning with kPlayDemo, but the comma after "Demo" keeps the two apart in a search
// for the whole text.
inline constexpr char kDemoName[] = "Name der Demo, max. 8 Zeichen : ";
inline constexpr char kDemoSize[] = "Länge der Demo in KB (128) : ";
inline constexpr char kLoadWad[] = "Wollen Sie eine WAD-Datei zuladen (N/J) : ";
inline constexpr char kWadName[] = "Name der WAD-Datei, max. 8 Zeichen : ";
inline constexpr char kChatMacros[] = "Chatmakros editieren (N/J) : ";
inline constexpr char kConfirmation[] = "Sind diese Angaben richtig (J/N) : ";
inline constexpr char kLaunchChoice[] = "START.BAT erzeugen, oder DOOM2 direkt starten (D/S) : ";

/// One prompt and the answer a walk through the questionnaire gives it unless a test says
/// otherwise.
struct WalkStep {
  const char* prompt;
  const char* answer;
};

/// Every prompt in the order the questions come, each with an answer the program accepts: empty
/// where an empty answer has a default, so a walk of these alone is a normal level warp started
/// directly; a plain value where the question needs one.
inline constexpr WalkStep kDefaultWalk[] = {
    {kGameType, ""},
    {kModemRole, ""},
    {kPhoneNumber, "0171"},
    {kComPort, ""},
    {kDetect, ""},
    {kUart, ""},
    {kIrq, ""},
    {kAddress, ""},
    {kBaud, ""},
    {kPlayers, ""},
    {kIpxPort, "5000"},
    {kStartMode, ""},
    {kStartModeNoDemo, ""},
    {kPlayDemo, "DEMO1"},
    {kStartLevel, ""},
    {kSkill, ""},
    {kMonstersOff, ""},
    {kRespawnMonsters, ""},
    {kFastMonsters, ""},
    {kDeathmatch, ""},
    {kRespawnItems, ""},
    {kTimeLimit, ""},
    {kMinutes, "20"},
    {kOtherSwitches, ""},
    {kTurbo, ""},
    {kTurboFactor, "150"},
    {kJoystick, ""},
    {kMouse, ""},
    {kSound, ""},
    {kMusic, ""},
    {kEffects, ""},
    {kRecordDemo, ""},
    {kDemoName, "DEMO1"},
    {kDemoSize, ""},
    {kLoadWad, ""},
    {kWadName, "MAPS1"},
    {kChatMacros, ""},
    {kConfirmation, ""},
    {kLaunchChoice, ""},
};

}  // namespace torvelin::prompts
