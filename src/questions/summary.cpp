// The summary of all answers and the question whether they are right. The right column is placed
// row by row at column 40; the left column is printed line below line from row 3, so a text that
// runs on past column 80 wraps into the rows below, as the console does.

#include "control/program.h"
#include "platform/terminal/cp437.h"
#include "questions/question_step.h"
#include "screen/number_form.h"

namespace torvelin {
namespace {

constexpr int kRightColumn = 40;

/// A yes/no answer as the summary shows it: "JA", "NEIN", or "---" when never asked.
std::string YesNo(const std::string& label, const std::string& answer) {
  if (answer == "J") return label + " JA";
  if (answer == "N") return label + " NEIN";
  return label + " ---";
}

/// A number that is 0 when its question was never asked.
std::string NumberOrDashes(const std::string& label, int number) {
  return number == 0 ? label + " ---" : label + NumberForm(number);
}

const Question kConfirmation{"Sind diese Angaben richtig (J/N) : ", &GameSettings::Confirmed, "J",
                             OneOf{"J", "N"}, OnRow(23)};

}  // namespace

void Program::ShowSummary() {
  const GameSettings& s = Settings;
  auto right = [this](int row, const std::string& text) {
    Screen.Locate(row, kRightColumn);
    Screen.WriteLine(text);
  };
  ScreenFrame(Footer::Question);

  const bool serialLink = s.GameType != "N" && s.GameType != "I";
  if (s.GameType == "N") {
    right(3, "Spielart            : NORMAL");
  } else if (s.GameType == "I") {
    right(3, "Spielart            : IPX-NETZWERK");
    right(4, "Anzahl der Spieler  :" + NumberForm(s.PlayerCount));
    right(5, "IPX-PORT            :" + NumberForm(s.IpxPort));
  } else if (s.GameType == "S" || s.GameType == "M") {
    right(3, s.GameType == "S" ? "Spielart            : SERIAL" : "Spielart            : MODEM");
    right(4, "COM-PORT-Nummer     :" + NumberForm(s.ComPortNumber));
    right(5, "COM-PORT-Art        :" + NumberForm(s.UartType));
    right(6, "COM-PORT-IRQ        :" + NumberForm(s.ComIrq));
    right(7, "COM-PORT-Adresse    : " + s.ComAddress);
    right(8, "Baudrate            :" + NumberForm(s.BaudRate));
    if (s.GameType == "M") {
      if (s.ModemRole == "A") right(9, "Telefonnummer       : " + s.PhoneNumber);
      if (s.ModemRole == "E") right(9, "Erwarte Anruf.");
    }
  }
  // The serial driver finds these itself; the overlay covers whatever an earlier pass left.
  if (serialLink && s.DetectComParams == "J") {
    right(5, "COM-PORT-Art        : DETECT");
    right(6, "COM-PORT-IRQ        : DETECT");
    right(7, "COM-PORT-Adresse    : DETECT");
    right(8, "Baudrate            : DETECT");
  }

  Screen.Locate(3, 1);
  if (s.StartMode == "S") Screen.WriteLine("Levelwarp           : NEIN");
  if (s.StartMode == "L") Screen.WriteLine("Levelwarp           : JA");
  if (s.StartMode == "D") Screen.WriteLine("Levelwarp           : ---");
  Screen.WriteLine(NumberOrDashes("Startlevel          :", s.StartLevel));
  Screen.WriteLine(NumberOrDashes("Schwierigkeitsgrad  :", s.SkillLevel));
  Screen.WriteLine(YesNo("Monster ausschalten :", s.MonstersOff));
  Screen.WriteLine(YesNo("Respawning Monsters :", s.RespawnMonsters));
  Screen.WriteLine(YesNo("Schnelle Monster    :", s.FastMonsters));
  Screen.WriteLine(YesNo("Deathmatch          :", s.Deathmatch));
  Screen.WriteLine(YesNo("Respawning Items    :", s.RespawnItems));
  Screen.WriteLine(YesNo("Levelzeitbegrenzung :", s.TimeLimit));
  Screen.WriteLine(s.TimeLimitMinutes == 0
                       ? std::string("Levelzeit           : ---")
                       : "Levelzeit           :" + NumberForm(s.TimeLimitMinutes) + "Minuten");
  Screen.WriteLine(NumberOrDashes("Savegame            :", s.SavegameSlot));
  Screen.WriteLine();
  Screen.WriteLine(s.PlayDemoName.empty() ? std::string("Keine Demo Spielen.")
                                          : "Spiele Demo         : " + s.PlayDemoName);

  right(11, s.Turbo == "J" ? "Turbofaktor         :" + NumberForm(s.TurboFactor)
                           : std::string("Turbofaktor         : ---"));
  right(12, YesNo("Joystick aus        :", s.JoystickOff));
  right(13, YesNo("Maus aus            :", s.MouseOff));
  right(14, YesNo("Sound aus           :", s.SoundOff));
  right(15, YesNo("Musik aus           :", s.MusicOff));
  right(16, YesNo("Effekte aus         :", s.EffectsOff));
  right(17, YesNo("Demo aufnehmen      :", s.RecordDemo));
  if (s.RecordDemo == "J") {
    right(18, "Demoname            : " + s.RecordDemoName);
    right(19, Cp437("Größe der Demo (KB) :") + NumberForm(s.RecordDemoSize));
    // Once shown, the demo lines keep the WAD lines two rows down for the rest of the run.
    Settings.SummaryRowShift = 2;
  }
  const int wadRow = 18 + Settings.SummaryRowShift;
  right(wadRow, YesNo("WAD-Datei zuladen   :", s.LoadWad));
  if (s.LoadWad == "J") right(wadRow + 1, "WAD-Datei           : " + s.WadName);
  Screen.WriteLine();
}

void Program::AskConfirmation() {
  Ask(*this, kConfirmation);
}

}  // namespace torvelin
