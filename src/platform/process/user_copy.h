#pragma once
/// The user's own copy of torvelin. The program keeps its settings inside its executable; where
/// that file is shared by every user (a package's) or the user may not replace it, the user's
/// first change makes a copy of their own under $XDG_DATA_HOME/torvelin (~/.local/share/torvelin)
/// named by its version, and the shared program starts that copy from then on. A newer shared
/// program replaces an older copy, its settings carried over.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvelin {

/// The directory of the user's copies (UTF-8): $XDG_DATA_HOME/torvelin where that is absolute,
/// else $HOME/.local/share/torvelin; empty without an absolute HOME.
std::string UserCopyDirectory();

/// The file name of the copy of `version`: "torvelin-" and the version.
std::string UserCopyName(std::string_view version);

/// What the shared program of `version` does with the copies named `names` (other names are
/// passed over): `run` is the copy of the newest version not older than `version`; when there
/// is none, `older` is the newest older copy, whose settings go into a new copy of `version`.
struct UserCopyChoice {
  std::optional<std::string> run;
  std::optional<std::string> older;
};
UserCopyChoice ChooseUserCopy(const std::vector<std::string>& names, std::string_view version);

/// The settings' place for this run of the program `program` (its host path): the host path of
/// the user's copy of `version` when the settings live in one (this program is that copy, or it
/// is `shared` or a file the user may not replace), else empty.
std::string SettingsCopyPath(const std::string& program, std::string_view version, bool shared);

/// Makes `copy` from the running program with the settings of `older`; false when it could not.
using CarrySettings = std::function<bool(const std::string& older, const std::string& copy)>;

/// Called first of all by main: where this program's settings live in a copy and it is not that
/// copy, runs the user's copy in its place with the same arguments (TORVELIN_INSTALLED naming
/// this program), first making it with `carry` from an older copy, which then goes. A copy
/// runs only as a file, not a link, that no one but the user or root may have written or put
/// there; for any other the program says why and ends with status 1. Returns when no copy is
/// run (none yet, or it could not be started: then a line says why).
void RunUserCopy(char** argv, std::string_view version, bool shared, const CarrySettings& carry);

/// The program the user started, as the restart must name it: TORVELIN_INSTALLED where the
/// shared program started this copy (the variable is then taken out of the environment, so no
/// later program sees it), else nothing.
std::optional<std::string> TakeInstalledProgram();

}  // namespace torvelin
