// Lays out a demo installation to try the program without the game: a stand-in game directory
// and a copy of the program whose configuration block points at it and at the copy's own
// directory. Run again, it resets the game directory to its first state.
//
//   torvelin_demo_install PROGRAM DEMO_DIR [GAME_START]
//     makes DEMO_DIR/doom2/, DEMO_DIR/bin/torvelin and DEMO_DIR/demo.bashrc; with GAME_START
//     (the built torvelin-start) also DEMO_DIR/bin/torvelin-start and its links DOOM2, SERSETUP
//     and IPXSETUP. Then `bash --rcfile DEMO_DIR/demo.bashrc -i` is a shell that starts the demo
//     and in which the commands the program leaves behind (the game, its own restart) are found.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "config/config_block.h"
#include "platform/terminal/cp437.h"
#include "sample_installation.h"

namespace fs = std::filesystem;

namespace {

void WriteFile(const fs::path& path, std::string_view content, bool executable = false) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
  if (executable) fs::permissions(path, fs::perms(0755));
}

// The game files of the demo are placeholders: these show what they were started with and the
// response file they read, when started by hand. They are no DOS programs, so the game start
// takes the source-port road with Freedoom for them.
std::string StandIn(std::string_view name) {
  return "#!/bin/sh\n"
         "# Stand-in for " +
         std::string(name) +
         " in the demo installation.\n"
         "echo \"" +
         std::string(name) +
         " gestartet mit: $*\"\n"
         "if [ -f SET ]; then echo \"Inhalt von SET:\"; cat SET; echo; fi\n";
}

/// The directory text that goes into the block: absolute, CP437, with a final "/".
std::string DirectoryText(const fs::path& directory) {
  std::string text = torvelin::Cp437(fs::absolute(directory).lexically_normal().string());
  if (text.empty() || text.back() != '/') text += '/';
  if (text.size() > torvelin::kDirectoryFieldWidth) {
    throw std::runtime_error(fs::absolute(directory).string() + " is longer than " +
                             std::to_string(torvelin::kDirectoryFieldWidth) +
                             " characters; use a build directory with a shorter path");
  }
  return text;
}

void MakeGameDirectory(const fs::path& gameDir) {
  fs::remove_all(gameDir);
  fs::create_directories(gameDir);
  for (std::string_view name : torvelin::sample::kGameFiles) {
    const std::string file(name);
    const std::string base = file.substr(0, file.find('.'));
    if (file == "DOOM2.EXE" || file == "IPXSETUP.EXE" || file == "SERSETUP.EXE") {
      WriteFile(gameDir / file, StandIn(base), true);
    } else if (file == "DEFAULT.CFG") {
      WriteFile(gameDir / file, torvelin::sample::DefaultCfg(
                                    {"Hallo!", "Ich brauche Hilfe!", "Vorsicht, hinter dir!",
                                     "Gut gemacht!", torvelin::Cp437("Rückzug!"), "Wo bist du?",
                                     "Los geht's!", "Danke!", "Noch ein Level?", "no macro"}));
    } else if (file == "DOOM2.WAD") {
      WriteFile(gameDir / file, std::string("IWAD\0\0\0\0\x0c\0\0\0", 12));
    } else {
      WriteFile(gameDir / file,
                torvelin::Cp437("Platzhalter für ") + file + " der Demo-Installation\r\n");
    }
  }
  // Real savegames of Freedoom, the IWAD the demo plays, saved once in chocolate-doom (MAP01 and
  // MAP07, "Hurt me plenty"), so choosing one in the list plays it.
  for (const char* savegame : {"doomsav0.dsg", "doomsav2.dsg"}) {
    std::filesystem::copy_file(std::filesystem::path(TORVELIN_DEMO_SAVEGAMES) / savegame,
                               gameDir / savegame,
                               std::filesystem::copy_options::overwrite_existing);
  }
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The program leaves its follow-on commands ("DOOM2 @SET", "torvelin") to the shell that
// started it, so that shell must find them: the demo's bin directory, which holds the game start
// under the game's names, goes on its PATH.
std::string DemoShellStartup(const fs::path& binDir) {
  // The shell function takes the hand-over as an installed copy would, so the demo also plays
  // where the kernel refuses to store keystrokes.
  return "# Shell for the demo installation: the program and the game start on PATH, and the\n"
         "# program's shell function in place.\n"
         "PATH=" +
         ShellQuoted(binDir.string()) +
         ":\"$PATH\"\n"
         ". " +
         ShellQuoted(TORVELIN_SHELL_FUNCTION) +
         "\n"
         "# The engine the README names, whatever the doom alternative of this machine says.\n"
         "export TORVELIN_ENGINE=chocolate-doom\n"
         "PS1='(torvelin-demo) \\w\\$ '\n"
         "echo 'Demo-Installation: torvelin startet; \"exit\" beendet diese Shell.'\n"
         "torvelin\n";
}

/// The game start beside the program, under its own name and linked as the game's commands.
void InstallGameStart(const fs::path& gameStart, const fs::path& binDir) {
  const fs::path target = binDir / "torvelin-start";
  fs::create_directories(binDir);
  fs::copy_file(gameStart, target, fs::copy_options::overwrite_existing);
  fs::permissions(target, fs::perms(0755));
  for (const char* name : {"DOOM2", "SERSETUP", "IPXSETUP"}) {
    fs::remove(binDir / name);
    fs::create_symlink("torvelin-start", binDir / name);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s PROGRAM DEMO_DIR [GAME_START]\n", argv[0]);
    return 2;
  }
  try {
    const fs::path demo = fs::absolute(argv[2]);
    const fs::path gameDir = demo / "doom2";
    const fs::path binDir = demo / "bin";
    const std::string gameDirText = DirectoryText(gameDir);
    const std::string binDirText = DirectoryText(binDir);
    MakeGameDirectory(gameDir);
    torvelin::sample::InstallPatchedProgram(argv[1], binDir / "torvelin", gameDirText, binDirText);
    if (argc == 4) InstallGameStart(argv[3], binDir);
    WriteFile(demo / "demo.bashrc", DemoShellStartup(binDir));
    std::printf(
        "Demo installation in %s\n  game directory: %s\n  program:        %s\n"
        "Start it with: bash --rcfile %s -i\n",
        demo.c_str(), gameDir.c_str(), (binDir / "torvelin").c_str(),
        ShellQuoted((demo / "demo.bashrc").string()).c_str());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
}
