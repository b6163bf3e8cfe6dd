#include "screen/screen_frame.h"

#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {

const std::string kQuestionFooter =
    std::string(26, ' ') + "RETURN = Erstes in der Klammer" + std::string(24, ' ');
const std::string kChatMacroFooter =
    Cp437("ENTF= Macro löschen  RETURN= Macros speichern  ESC= Abbruch  EINFG= Macro ändern");
const std::string kColourFooter =
    Cp437("RETURN = Bestätigen    Pfeiltasten für Farbauswahl    TAB = Nächste Farbengruppe");
const std::string kMakerCredit = Cp437(" - Startprogramm aus eigener Werkstatt");

std::string Program::TitleLine() const {
  return "         TORVELIN " + VersionText + kMakerCredit;
}

void Program::ScreenFrame(Footer footer) {
  Screen.Clear();
  Screen.SetColours(Colours.NormalFg, Colours.NormalBg);
  // 25 full rows from row 1: the line ends on row 24 scroll blank rows, so all of rows 1 to 24
  // end up blank in the normal colours whatever colours they were cleared in.
  Screen.Locate(1, 1);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    Screen.WriteLine(std::string(TextScreen::kColumns, ' '));
  }
  Screen.Locate(TextScreen::kRows, 1);
  switch (footer) {
    case Footer::Question:
      Screen.WriteLine(kQuestionFooter);
      break;
    case Footer::ChatMacro:
      Screen.WriteLine(kChatMacroFooter);
      break;
    case Footer::Colour:
      Screen.WriteLine(kColourFooter);
      break;
  }
  Screen.Locate(1, 1);
  Screen.WriteLine(TitleLine());
  if (footer == Footer::Colour) return;  // the colour editor places its own lines
  Screen.WriteLine();
  QuestionRow = 3;
}

}  // namespace torvelin
