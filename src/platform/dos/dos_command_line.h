#pragma once
/// The command lines that the program hands to its command interpreter, taken apart without
/// touching anything: "attrib" with its flag words, "deltree /y", "cd" (or "chdir"), each with or
/// without an output redirection to nul at the end. Paths are taken whole: everything after the
/// one blank behind the command (or its last flag word) up to the redirection, blanks at either
/// end included, so a directory with blanks or shell characters is never split.

#include <optional>
#include <string>
#include <string_view>

namespace torvelin {

/// The DOS attributes an attrib line changes: unset, set (true) or cleared (false).
struct AttributeChanges {
  std::optional<bool> readOnly, hidden, system, archive;
  bool operator==(const AttributeChanges&) const = default;
};

struct DosCommandLine {
  enum class Command {
    kNothing,  // an unknown command, or one that would do nothing (no path, deltree without /y)
    kAttrib,
    kDeltree,
    kChangeDirectory,
  };
  Command command = Command::kNothing;
  AttributeChanges changes;  // attrib only
  std::string path;          // never empty unless the command is kNothing
  bool toNul = false;        // the output went to nul (">nul" at the end)
  bool operator==(const DosCommandLine&) const = default;
};

/// Takes one command line apart. Command words and flags are matched without regard to case.
DosCommandLine ParseDosCommandLine(std::string_view line);

}  // namespace torvelin
