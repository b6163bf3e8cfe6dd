#include "launch/response_file.h"

#include "control/program.h"
#include "screen/number_form.h"

namespace torvelin {

namespace {

// The text form without its sign position: the digits of a non-negative number.
std::string DigitForm(int value) {
  return TextForm(value).substr(1);
}
std::string DigitForm(float value) {
  return TextForm(value).substr(1);
}

// The last character of the text form: the port digit of "-COM".
std::string LastDigitForm(int value) {
  std::string text = TextForm(value);
  return text.substr(text.size() - 1);
}

}  // namespace

std::vector<std::string> ResponseFileLines(const GameSettings& s) {
  std::vector<std::string> lines;
  auto add = [&lines](bool condition, const std::string& line) {
    if (condition) lines.push_back(line);
  };

  const bool network = s.GameType == "I";
  const bool serialOrModem = s.GameType == "S" || s.GameType == "M";
  const bool modem = s.GameType == "M";
  const bool manualComParams = serialOrModem && s.DetectComParams != "J";

  add(network, "-NODES" + NumberForm(s.PlayerCount));
  add(network, "-PORT" + NumberForm(s.IpxPort));
  add(serialOrModem, "-COM" + LastDigitForm(s.ComPortNumber));
  add(modem && s.ModemRole == "A", "-DIAL " + s.PhoneNumber);
  add(modem && s.ModemRole != "A", "-ANSWER");
  add(manualComParams, "-" + DigitForm(s.UartType));
  add(manualComParams, "-" + DigitForm(s.BaudRate));
  add(manualComParams, "-IRQ" + NumberForm(s.ComIrq));
  add(manualComParams, "-PORT " + s.ComAddress);
  // The list position 1 to 6 is the game's slot 0 to 5.
  add(s.StartMode == "S", "-LOADGAME" + NumberForm(s.SavegameSlot - 1));
  add(s.StartMode == "L", "-WARP" + NumberForm(s.StartLevel));
  add(s.SkillLevel != 0, "-SKILL" + NumberForm(s.SkillLevel));
  add(s.MonstersOff == "J", "-NOMONSTERS");
  add(s.RespawnMonsters == "J", "-RESPAWN");
  add(s.FastMonsters == "J", "-FAST");
  add(s.Deathmatch == "J", "-DEATHMATCH");
  add(s.RespawnItems == "J", "-ALTDEATH");
  add(s.TimeLimitMinutes > 0, "-TIMER" + NumberForm(s.TimeLimitMinutes));
  add(!s.PlayDemoName.empty(), "-PLAYDEMO " + s.PlayDemoName);
  add(s.Turbo == "J", "-TURBO" + NumberForm(s.TurboFactor));
  add(s.JoystickOff == "J", "-NOJOY");
  add(s.MouseOff == "J", "-NOMOUSE");
  add(s.SoundOff == "J", "-NOSOUND");
  add(s.MusicOff == "J", "-NOMUSIC");
  add(s.EffectsOff == "J", "-NOSFX");
  add(s.RecordDemo == "J", "-RECORD " + s.RecordDemoName);
  // 128 KB is the game's own default demo size, so it needs no switch.
  add(s.RecordDemoSize != 128 && s.RecordDemoSize > 0, "-MAXDEMO" + NumberForm(s.RecordDemoSize));
  add(s.LoadWad == "J", "-FILE " + s.WadName + ".WAD");
  return lines;
}

void Program::WriteResponseFile() {
  const std::string path = GameDir + kResponseFileName;
  // Replaced whole by renaming a new file over it, hidden or read-only or not, instead of
  // removing the old file first: the new lines never follow old content, and a failed write
  // leaves the old file.
  host.files.Replace(path, JoinDosLines(ResponseFileLines(Settings)), ReadOnlyFile::kReplaced);
  host.commands.Run("attrib +h " + path + " >nul ");
}

}  // namespace torvelin
