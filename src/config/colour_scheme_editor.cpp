// The colour scheme editor: three sample labels, the arrow keys change the active pair, Tab
// moves on, Enter stores the colours and restarts the program.

#include <array>

#include "config/config_block.h"
#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

struct ColourGroup {
  int row;
  const char* label;  // UTF-8
  std::int16_t ColourScheme::*foreground;
  std::int16_t ColourScheme::*background;
};

// In Tab order.
constexpr std::array<ColourGroup, 3> kGroups = {{
    {5, "DOS-Farben", &ColourScheme::DosFg, &ColourScheme::DosBg},
    {7, "Gewähltes Savegame", &ColourScheme::HighlightFg, &ColourScheme::HighlightBg},
    {9, "Normale Schrift", &ColourScheme::NormalFg, &ColourScheme::NormalBg},
}};

constexpr int kMarkColumn = 20;
constexpr int kMarkColour = 31;  // blinking bright white
constexpr std::int16_t kMaxForeground = 31;
constexpr std::int16_t kMaxBackground = 7;

}  // namespace

void Program::ColourSchemeEditor() {
  ScreenFrame(Footer::Colour);
  Screen.SetColours(Colours.NormalFg, Colours.NormalBg);
  Screen.Locate(3, 1);
  Screen.Write(Cp437("Bitte wählen Sie die Farben für TORVELIN."));
  Screen.SetColours(Colours.HighlightFg, Colours.HighlightBg);
  Screen.Locate(7, 1);
  Screen.Write(Cp437("Gewähltes Savegame"));
  Screen.SetColours(Colours.NormalFg, Colours.NormalBg);
  Screen.Locate(9, 1);
  Screen.Write("Normale Schrift");

  // The mark and the messages keep the normal colours the editor opened with.
  const std::int16_t screenFg = Colours.NormalFg;
  const std::int16_t screenBg = Colours.NormalBg;

  std::size_t active = 0;
  bool redraw = true;
  for (;;) {
    const ColourGroup& group = kGroups[active];
    std::int16_t& foreground = Colours.*group.foreground;
    std::int16_t& background = Colours.*group.background;
    if (redraw) {
      Screen.SetColours(foreground, background);
      Screen.Locate(group.row, 1);
      Screen.Write(Cp437(group.label));
      Screen.SetColours(kMarkColour, screenBg);
      Screen.Locate(group.row, kMarkColumn);
      Screen.Write("X");
    }
    redraw = false;

    const std::string key = ReadKey();
    if (key.empty()) continue;
    if (key.size() == 1) {
      if (key[0] == keys::kEnter) break;
      if (key[0] == keys::kTab) {
        Screen.SetColours(screenFg, screenBg);
        Screen.Locate(group.row, kMarkColumn);
        Screen.Write(" ");
        active = (active + 1) % kGroups.size();
        redraw = true;
      }
      continue;  // any other plain key, Escape included, is ignored
    }
    // An arrow key at its bound and any other extended key change nothing and draw nothing.
    const char scanCode = key.back();
    if (scanCode == keys::kUp && foreground < kMaxForeground) {
      ++foreground;
    } else if (scanCode == keys::kLeft && background > 0) {
      --background;
    } else if (scanCode == keys::kRight && background < kMaxBackground) {
      ++background;
    } else if (scanCode == keys::kDown && foreground > 0) {
      --foreground;
    } else {
      continue;
    }
    redraw = true;
  }

  Screen.SetColours(screenFg, screenBg);
  Screen.Locate(11, 1);
  Screen.WriteLine("Die Farbenkombination wird eingetragen.");
  Screen.WriteLine();
  Screen.WriteLine("Bitte warten...");
  PatchConfigBlock(std::nullopt, std::nullopt, Colours);
  Screen.SetColours(Colours.DosFg, Colours.DosBg);
  Screen.Clear();
  // The directory without its final separator; an empty one changes nothing.
  const std::string directory =
      EndsWithSeparator(LauncherDir) ? LauncherDir.substr(0, LauncherDir.size() - 1) : LauncherDir;
  host.commands.Run("cd " + directory + " >nul");
  KeystrokeText = "torvelin\r";
  KeystrokeInjector();
  EndProgram(0);
}

}  // namespace torvelin
