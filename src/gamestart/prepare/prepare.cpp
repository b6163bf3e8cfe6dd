/*
 * Fills a game directory with the files the installation check wants, without touching what is
 * already there. A run first resolves the paths, sorts the table of game files into present and
 * missing and settles on an IWAD; the first change to the disk comes after all of that. The
 * missing files are then made one by one through an open directory handle, and the report tells
 * what was made, what was kept and what to do next. File errors from any of these steps end up in
 * one handler that turns them into a message and a status.
 */
#include "gamestart/prepare/prepare.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "gamestart/game_files.h"
#include "gamestart/game_start.h"
#include "gamestart/joined.h"
#include "gamestart/messages.h"
#include "gamestart/prepare/default_config.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/host_files.h"

namespace torvelin::gamestart {
namespace {

// Says how a missing file comes into being; Make has one branch for each value, so a new value
// needs a branch there too.
enum class Made { kIwadLink, kDefaultCfg, kPlaceholderProgram, kPlaceholderModemFile };

struct GameFile {
  std::string_view name;
  Made made;
};

/// The files torvelin's installation check asks for, in its order, and what stands in for each.
constexpr std::array<GameFile, 9> kGameFiles = {{
    {"DOOM2.EXE", Made::kPlaceholderProgram},
    {"DOOM2.WAD", Made::kIwadLink},
    {"IPXSETUP.EXE", Made::kPlaceholderProgram},
    {"SERSETUP.EXE", Made::kPlaceholderProgram},
    {"DEFAULT.CFG", Made::kDefaultCfg},
    {"SETUP.EXE", Made::kPlaceholderProgram},
    {"MODEM.NUM", Made::kPlaceholderModemFile},
    {"MODEM.STR", Made::kPlaceholderModemFile},
    {"MODEM.CFG", Made::kPlaceholderModemFile},
}};

// The root is the one directory that already ends in a slash; without the special case its
// children would start with two.
std::string Child(const std::string& directory, std::string_view name) {
  return (directory == "/" ? "" : directory) + "/" + std::string(name);
}

// The state of a single run. Prepare fills the members in order and the helpers rely on it:
// current_ must be set before FindIwad, and iwad_ before Make gets to the link. The host is held
// by reference and the name as a view, so both must outlive the object.
class Preparation {
 public:
  Preparation(const PrepareHost& host, std::string_view name) : host_(host), name_(name) {}

  int Run(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments.size() > 2) {
      host_.messages << messages::Usage(name_) << "\n";
      return kUsage;
    }
    // An error can also come after some files were made. Those stay, and so do their lines in the
    // report; a second run counts them as present and goes on with the rest.
    try {
      return Prepare(arguments);
    } catch (const FileError& error) {
      return Refuse(messages::Failure(name_, error.what()));
    }
  }

 private:
  int Prepare(const std::vector<std::string>& arguments) {
    current_ = host_.environment.CurrentDirectory();
    directory_ = AbsolutePath(arguments[0], current_);
    const NativeFiles::Kind kind = host_.files.KindOf(directory_);
    if (kind == NativeFiles::Kind::kOther) {
      return Refuse(messages::PrepareNotADirectory(name_, directory_));
    }
    // AbsolutePath leaves no slash at the end, so the last one separates the parent:
    // /home/spieler/doom2 gives /home/spieler. For /doom2 it is at position 0, and the minimum
    // length of 1 keeps the root instead of an empty string.
    const std::string parent =
        directory_.substr(0, std::max<std::size_t>(directory_.rfind('/'), 1));
    // Just the last component is ever created, so a mistyped path does not grow a chain of
    // directories.
    if (kind == NativeFiles::Kind::kMissing &&
        host_.files.KindOf(parent) != NativeFiles::Kind::kDirectory) {
      return Refuse(messages::PrepareNoParent(name_, directory_, parent));
    }
    std::vector<std::string> present;
    if (kind == NativeFiles::Kind::kDirectory) present = host_.files.Names(directory_);
    std::vector<GameFile> missing;
    // Any entry of the name counts as present, whatever its type or content. Both lists follow the
    // order and the spelling of the table, so an existing doom2.exe is reported as DOOM2.EXE.
    for (const GameFile& file : kGameFiles) {
      const bool there = std::any_of(present.begin(), present.end(), [&](const std::string& n) {
        return SameNameIgnoringCase(n, file.name);
      });
      if (there) {
        kept_.emplace_back(file.name);
      } else {
        missing.push_back(file);
      }
    }

    // The IWAD is found before anything is made, so a fault leaves nothing behind.
    const bool needsIwad = std::any_of(missing.begin(), missing.end(),
                                       [](const GameFile& f) { return f.made == Made::kIwadLink; });
    // A named IWAD is checked even when DOOM2.WAD is already there, so a wrong argument is not
    // silently ignored. The search, in contrast, runs just when the link is missing; a complete
    // directory therefore needs no IWAD on the machine.
    if (arguments.size() == 2) {
      iwad_ = AbsolutePath(arguments[1], current_);
      if (!host_.files.Length(*iwad_)) return Refuse(messages::PrepareNoSuchIwad(name_, *iwad_));
      if (!IsIwad(*iwad_)) return Refuse(messages::PrepareNotAnIwad(name_, *iwad_));
    } else if (needsIwad) {
      iwad_ = FindIwad();
      if (!iwad_) {
        return Refuse(messages::PrepareNoIwadFound(
            name_, Joined(IwadSearchDirectories(host_.environment), ", ")));
      }
    }

    Report(messages::PrepareHeading(name_, directory_));
    // Every file is made through the directory's descriptor: a directory renamed away and
    // replaced by a link or another one meanwhile receives nothing.
    const bool make = kind == NativeFiles::Kind::kMissing;
    const std::unique_ptr<NativeDirectory> directory = host_.files.OpenDirectory(directory_, make);
    if (make) Report(messages::PrepareMadeDirectory());
    for (const GameFile& file : missing) Make(*directory, file);
    // Stands after the loop because Make may still add names to kept_.
    if (!kept_.empty()) Report(messages::PrepareKept(Joined(kept_, ", ")));
    Report(messages::PrepareNextStep(directory_));
    return 0;
  }

  // The check gets the length and a reader for the parts it wants, so the file need not be loaded
  // whole. Too many lumps earn a message of their own, but the answer is still false and the
  // caller's message follows.
  bool IsIwad(const std::string& path) {
    const std::optional<std::uint64_t> length = host_.files.Length(path);
    if (!length) return false;
    const IwadVerdict verdict = CheckIwad(*length, [&](std::uint64_t position, std::size_t count) {
      return host_.files.ReadBytes(path, position, count);
    });
    if (verdict == IwadVerdict::kTooManyLumps) {
      host_.messages << messages::IwadTooLarge(name_, path, kMostIwadLumps) << "\n";
    }
    return verdict == IwadVerdict::kReal;
  }

  /// The first real IWAD of kIwadNames in the search directories, any case of the name; the
  /// real game's anywhere before Freedoom's. A file of that name that is no IWAD is passed over.
  std::optional<std::string> FindIwad() {
    const std::vector<std::string> directories = IwadSearchDirectories(host_.environment);
    // The names are the outer loop on purpose: doom2.wad in the last directory wins over
    // freedoom2.wad in the first. Swapping the loops would reverse that.
    for (std::string_view wanted : kIwadNames) {
      for (const std::string& named : directories) {
        // DOOMWADDIR may be relative. The link needs an absolute target, because a relative one
        // would be resolved from the directory the link lies in.
        const std::string directory = AbsolutePath(named, current_);
        if (host_.files.KindOf(directory) != NativeFiles::Kind::kDirectory) continue;
        std::vector<std::string> names;
        try {
          names = host_.files.Names(directory);
        } catch (const FileError&) {
          continue;  // a directory that may not be read holds nothing to find
        }
        // Makes the choice independent of the order the system lists names in. Capitals sort
        // before small letters, so DOOM2.wad is tried before doom2.wad.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
          if (!SameNameIgnoringCase(name, wanted)) continue;
          const std::string path = Child(directory, name);
          if (IsIwad(path)) return path;
          host_.messages << messages::PrepareIwadPassedOver(name_, path) << "\n";
        }
      }
    }
    return std::nullopt;
  }

  // A name that is taken is no error: the file joins the kept ones and the run goes on.
  void Make(NativeDirectory& directory, const GameFile& file) {
    const std::string name(file.name);
    bool made = false;
    switch (file.made) {
      case Made::kIwadLink:
        // iwad_ holds a value here, since Prepare refuses earlier when the link is missing and no
        // IWAD was found.
        made = directory.Link(*iwad_, name);
        break;
      case Made::kDefaultCfg:
        made = directory.Create(name, DefaultCfg(StandardChatMacros()));
        break;
      case Made::kPlaceholderProgram:
        made = directory.Create(name, messages::PlaceholderProgram());
        break;
      case Made::kPlaceholderModemFile:
        made = directory.Create(name, messages::PlaceholderModemFile());
        break;
    }
    if (!made) {
      kept_.emplace_back(file.name);  // it appeared since the directory was looked at
    } else if (file.made == Made::kIwadLink) {
      Report(messages::PrepareMadeLink(file.name, *iwad_));
    } else {
      Report(messages::PrepareMade(file.name));
    }
  }

  void Report(const std::string& line) { host_.report << messages::WithinColumns(line) << "\n"; }

  int Refuse(const std::string& message) {
    host_.messages << message << "\n";
    return kNotStarted;
  }

  const PrepareHost& host_;
  std::string_view name_;
  std::string current_;
  std::string directory_;
  std::optional<std::string> iwad_;
  std::vector<std::string> kept_;
};

}  // namespace

std::vector<std::string> IwadSearchDirectories(Environment& environment) {
  std::vector<std::string> directories;
  auto add = [&](const std::string& directory) {
    if (!directory.empty()) directories.push_back(directory);
  };
  add(environment.Variable("DOOMWADDIR").value_or(""));
  const std::string path = environment.Variable("DOOMWADPATH").value_or("");
  // Splits at the colons. The loop includes start == size so that the piece after the last colon
  // is seen as well: ":/a::/b:" yields "", /a, "", /b and "", and add drops the empty ones. An
  // unset variable makes one empty piece.
  for (std::size_t start = 0; start <= path.size();) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    add(path.substr(start, end - start));
    start = end + 1;
  }
  const std::string home = environment.Variable("HOME").value_or("");
  if (!home.empty()) add(home + (home.back() == '/' ? "" : "/") + ".local/share/games/doom");
  add("/usr/local/share/games/doom");
  add("/usr/share/games/doom");
  return directories;
}

// Components named ".." are kept: behind a symbolic link, dropping them together with the name
// before could lead to another directory. An empty path gives the current directory, and a path
// with no components left gives the root.
std::string AbsolutePath(const std::string& path, const std::string& currentDirectory) {
  const std::string whole =
      !path.empty() && path.front() == '/' ? path : currentDirectory + "/" + path;
  std::string cleaned;
  for (std::size_t start = 0; start <= whole.size();) {
    const std::size_t end = std::min(whole.find('/', start), whole.size());
    const std::string component = whole.substr(start, end - start);
    if (!component.empty() && component != ".") cleaned += "/" + component;
    start = end + 1;
  }
  return cleaned.empty() ? "/" : cleaned;
}

int PrepareGameDirectory(const PrepareHost& host, std::string_view name,
                         const std::vector<std::string>& arguments) {
  return Preparation(host, name).Run(arguments);
}

}  // namespace torvelin::gamestart
