/*
 * Builds a throwaway game installation on disk and starts the program copy, or a bash that finds
 * it, inside a pseudo-terminal session. The constructor makes the temporary root, then the game
 * directory, then the game files, and last the patched program; the methods that change or read
 * game files work on that one directory. Both kinds of session start in the temporary root unless
 * the caller of Start names another directory. The root goes away with the object, so sessions
 * should not outlive it.
 */
#include "e2e/game_installation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/terminal/cp437.h"
#include "sample_installation.h"

#ifndef TORVELIN_BINARY
#error "TORVELIN_BINARY must name the built program"
#endif

namespace torvelin::e2e {
namespace {

void WriteFile(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Flushing here brings a late write error, such as a full disk, to light; the stream's
  // destructor would swallow it.
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The block wants a final "/": a root of /tmp/x with "doom2" gives "/tmp/x/doom2/".
std::string DirectoryText(const std::filesystem::path& directory) {
  return Cp437(directory.string() + "/");
}

}  // namespace

std::vector<std::filesystem::path> FilesNamed(const std::filesystem::path& root,
                                              const std::string& name) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().filename() == name) found.push_back(entry.path());
  }
  return found;
}

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = ::testing::TempDir() + "torvelin-e2e-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp has replaced the X's in the string's own buffer, so the pattern is now the real path.
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "kept for a look: %s\n", path_.c_str());
    return;
  }
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

GameInstallation::GameInstallation(const std::string& gameDirName) {
  gameDir_ = Root() / gameDirName;
  std::filesystem::create_directories(gameDir_);
  for (std::string_view name : sample::kGameFiles) {
    const std::string file(name);
    // Only DEFAULT.CFG gets real content; the other files just have to exist.
    WriteGameFile(file, file == "DEFAULT.CFG" ? sample::DefaultCfg(sample::UnsetChatMacros())
                                              : "stand-in for " + file + "\r\n");
  }
  InstallProgram(DefaultBlock());
}

BlockValues GameInstallation::DefaultBlock() const {
  return BlockValues{DirectoryText(gameDir_), DirectoryText(LauncherDir()), std::nullopt};
}

void GameInstallation::InstallProgram(const BlockValues& block) {
  // The source is the built program, not the earlier copy, so values of a previous call do not
  // linger.
  sample::InstallPatchedProgram(TORVELIN_BINARY, Program(), block.gameDir, block.launcherDir,
                                block.colourCode);
}

void GameInstallation::AddSavegame(int slot, std::string_view description) {
  // Slot 0 becomes "doomsav0.dsg".
  WriteGameFile("doomsav" + std::to_string(slot) + ".dsg", sample::SavegameFile(description));
}

void GameInstallation::WriteGameFile(const std::string& name, std::string_view content) {
  WriteFile(gameDir_ / name, content);
}

void GameInstallation::RemoveGameFile(const std::string& name) {
  // Removing a file that is not there is no error.
  std::filesystem::remove(gameDir_ / name);
}

std::optional<std::string> GameInstallation::ReadGameFile(const std::string& name) const {
  // ReadFile gives an empty string for a file it cannot open, so absence has to be told apart from
  // emptiness first.
  if (!std::filesystem::is_regular_file(gameDir_ / name)) return std::nullopt;
  return ReadFile(gameDir_ / name);
}

std::map<std::string, std::string> GameInstallation::GameDirContents() const {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(gameDir_)) {
    contents[entry.path().filename().string()] = ReadFile(entry.path());
  }
  return contents;
}

std::unique_ptr<PtySession> GameInstallation::Start(const std::vector<std::string>& arguments,
                                                    SessionOptions options) const {
  std::vector<std::string> argv = {Program().string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  if (options.workingDirectory.empty()) options.workingDirectory = Root().string();
  return std::make_unique<PtySession>(argv, options);
}

std::unique_ptr<PtySession> GameInstallation::StartBash() const {
  BashOptions options;
  options.pathFront = {LauncherDir().string()};
  options.session.workingDirectory = Root().string();
  return StartInteractiveBash(options);
}

}  // namespace torvelin::e2e
