// Reading the configuration block at start and patching it into the program's file on disk.

#include <stdexcept>
#include <string_view>

#include "config/block_patch.h"
#include "config/config_block.h"
#include "control/program.h"
#include "platform/terminal/cp437.h"

namespace torvelin {
namespace {

// The program's own executable as the configuration names it.
constexpr std::string_view kOwnExecutable = "torvelin.exe";

}  // namespace

void Program::ReadConfigBlock() {
  if (ConfigBlockBytes.size() < kConfigBlockSize) {
    throw std::logic_error("configuration block too short");
  }
  auto item = [this](std::size_t offset, std::size_t width) {
    return std::string(reinterpret_cast<const char*>(ConfigBlockBytes.data()) + offset, width);
  };
  ConfigMarker = item(kMarkerOffset, kMarkerLength);
  GameDir = TrimBlanks(item(kGameDirOffset, kDirectoryFieldWidth));
  LauncherDir = TrimBlanks(item(kLauncherDirOffset, kDirectoryFieldWidth));
  const std::string code = item(kColourCodeOffset, kColourCodeWidth);
  auto colour = [&code](std::size_t index) {
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(code[index]) - 40);
  };
  Colours.NormalFg = colour(0);
  Colours.NormalBg = colour(1);
  Colours.HighlightFg = colour(2);
  Colours.HighlightBg = colour(3);
  Colours.DosFg = colour(4);
  Colours.DosBg = colour(5);
  Screen.SetColours(Colours.DosFg, Colours.DosBg);
}

void Program::PatchConfigBlock(const std::optional<std::string>& gameDir,
                               const std::optional<std::string>& launcherDir,
                               const std::optional<ColourScheme>& colours) {
  // The caller's "Bitte warten..." is seen while the file is written, not only cleared after it.
  host.console.Show(Screen);
  const std::string executable = LauncherDir + std::string(kOwnExecutable);
  // The user's copy is made from the program's own file at the first change, and patched in
  // place afterwards.
  const bool toCopy = !OwnCopy.empty();
  const std::string target = toCopy ? OwnCopy : executable;
  std::optional<std::string> source;
  if (toCopy && !host.files.CanOpenForReading(OwnCopy)) source = executable;
  if (!source) host.commands.Run("attrib -h -a -s -r " + target);
  std::optional<std::string> colourCode;
  if (colours) colourCode = ColourCode(*colours);
  if (PatchBlockInFile(host.files, target, ConfigMarker, gameDir, launcherDir, colourCode,
                       source)) {
    return;
  }
  // Not a correctly built copy of the program. The restart that follows clears the screen, so
  // the line waits for a key to be seen at all.
  Screen.WriteLine(Cp437("TORVELIN.EXE enthält keinen Konfigurationsblock, nichts eingetragen."));
  ReadKey();
}

}  // namespace torvelin
