#pragma once
/// The answers of the questionnaire. Empty text or 0 means the question was never asked in this
/// run (except `TurboFactor` and `IpxPort`, where 0 is an answer). Nothing ever clears a field:
/// a later pass keeps every value that its own questions do not overwrite.

#include <cstdint>
#include <string>

namespace torvelin {

struct GameSettings {
  std::string GameType;     // "N" normal, "S" serial, "M" modem, "I" IPX network
  std::string ModemRole;    // "A" dial, "E" wait for the call
  std::string PhoneNumber;  // as typed, not upper-cased
  std::int16_t ComPortNumber = 0;
  std::string DetectComParams;  // "J"/"N"
  std::int16_t UartType = 0;    // 8250 or 16550
  std::int16_t ComIrq = 0;      // 1 to 10
  std::string ComAddress;       // upper-cased as typed, or "0x3F8"
  float BaudRate = 0;           // 9600, 14400, 38400, 57600
  std::int16_t PlayerCount = 0;
  float IpxPort = 0;      // 0 to 64000, fractions included
  std::string StartMode;  // "L" level warp, "S" savegame, "D" demo
  std::int16_t StartLevel = 0;
  std::int16_t SkillLevel = 0;
  std::int16_t SavegameSlot = 0;  // list position 1 to 6 (game slot + 1)
  std::string PlayDemoName;
  std::string MonstersOff;
  std::string RespawnMonsters;
  std::string FastMonsters;
  std::string Deathmatch;
  std::string RespawnItems;
  std::string TimeLimit;
  std::int16_t TimeLimitMinutes = 0;
  std::string OtherSwitches;  // "N", or any other answer, which counts as yes
  std::string Turbo;
  std::int16_t TurboFactor = 0;
  std::string JoystickOff;
  std::string MouseOff;
  std::string SoundOff;
  std::string MusicOff;
  std::string EffectsOff;
  std::string RecordDemo;
  std::string RecordDemoName;
  std::int16_t RecordDemoSize = 0;
  std::string LoadWad;
  std::string WadName;  // without ".WAD"
  std::string EditChatMacros;
  std::string Confirmed;
  std::string LaunchChoice;  // "D" direct start, "S" write START.BAT
};

}  // namespace torvelin
