#pragma once
/// A game installation for one end-to-end test, in a fresh temporary directory: a game
/// directory with the nine game files and a copy of the program, named `torvelin` in its own
/// directory, whose configuration block points at both.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/pty_session.h"

namespace torvelin::e2e {

/// A fresh directory below the tests' temporary directory; removed at the end unless the test
/// failed (then its path is printed, to look at).
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// The files named `name` anywhere below `root`: what a shell would leave behind had it run a
/// command planted in a directory name ("$(touch x)").
std::vector<std::filesystem::path> FilesNamed(const std::filesystem::path& root,
                                              const std::string& name);

/// What goes into the copy's configuration block (CP437 texts).
struct BlockValues {
  std::string gameDir;
  std::string launcherDir;
  std::optional<std::string> colourCode;  // nothing: as shipped
};

class GameInstallation {
 public:
  /// `gameDirName` is the game directory's name below the temporary root (UTF-8, may hold any
  /// character but "/").
  explicit GameInstallation(const std::string& gameDirName = "doom2");

  const std::filesystem::path& Root() const { return root_.Path(); }
  const std::filesystem::path& GameDir() const { return gameDir_; }
  std::filesystem::path LauncherDir() const { return Root() / "bin"; }
  std::filesystem::path Program() const { return LauncherDir() / "torvelin"; }

  /// The block values of this installation: both directories with a final "/".
  BlockValues DefaultBlock() const;
  /// Installs the program copy again with other block values.
  void InstallProgram(const BlockValues& block);

  void AddSavegame(int slot, std::string_view description);
  void WriteGameFile(const std::string& name, std::string_view content);
  void RemoveGameFile(const std::string& name);
  /// The content of a file in the game directory; nothing when it is not there.
  std::optional<std::string> ReadGameFile(const std::string& name) const;
  /// Every file of the game directory by name, with its content.
  std::map<std::string, std::string> GameDirContents() const;

  /// Starts the program copy with `arguments` in the temporary root.
  std::unique_ptr<PtySession> Start(const std::vector<std::string>& arguments = {},
                                    SessionOptions options = {}) const;
  /// An interactive bash in the temporary root with the program's own directory first on PATH,
  /// waiting at its prompt; nullptr (with a failure recorded) when the prompt does not come.
  std::unique_ptr<PtySession> StartBash() const;

 private:
  TemporaryDirectory root_;
  std::filesystem::path gameDir_;
};

}  // namespace torvelin::e2e
