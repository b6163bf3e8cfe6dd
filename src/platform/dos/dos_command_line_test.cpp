/*
 * Runs ParseDosCommandLine over one table of command lines and compares the command, the attribute
 * changes, the path and the nul flag with what each line should give. The table begins with lines
 * that name a path, goes on to letter case, blanks and flag-like words, and ends with lines that
 * must come out as kNothing. Parsing only reads the text, so no path in the table has to exist and
 * the deleting lines remove nothing.
 */
#include "platform/dos/dos_command_line.h"

#include <gtest/gtest.h>

namespace torvelin {
namespace {

using Command = DosCommandLine::Command;

// The arguments follow the member order of AttributeChanges. All four have the same type, so a
// swapped pair would still compile. One left out stays unset, which means that the line named no
// such flag.
AttributeChanges Changes(std::optional<bool> readOnly, std::optional<bool> hidden = {},
                         std::optional<bool> system = {}, std::optional<bool> archive = {}) {
  return {readOnly, hidden, system, archive};
}

TEST(DosCommandLineTest, TakesTheProgramsLinesApart) {
  // kKeep holds no value, which differs from kClear holding false: "-r" gives false, a line
  // without an r flag gives nothing.
  const std::optional<bool> kSet = true, kClear = false, kKeep;
  struct Case {
    std::string line;
    DosCommandLine parsed;
  } cases[] = {
      // The lines the program builds.
      {"attrib +h C:\\SPIELE\\DOOM2\\doomsav?.dsg",
       {Command::kAttrib, Changes(kKeep, kSet), "C:\\SPIELE\\DOOM2\\doomsav?.dsg", false}},
      {"attrib +h /home/x/doom2/SET >nul ",
       {Command::kAttrib, Changes(kKeep, kSet), "/home/x/doom2/SET", true}},
      {"attrib -h -a -s -r /opt/torvelin.exe",
       {Command::kAttrib, Changes(kClear, kClear, kClear, kClear), "/opt/torvelin.exe", false}},
      {"deltree /y /home/x/doom2/start.bat >nul",
       {Command::kDeltree, {}, "/home/x/doom2/start.bat", true}},
      {"cd /home/x/doom2 >nul", {Command::kChangeDirectory, {}, "/home/x/doom2", true}},
      {"cd C: >nul", {Command::kChangeDirectory, {}, "C:", true}},
      // Words and flags in any case, flags joined in one word, the later flag winning.
      {"ATTRIB +H+r-h SET>NUL", {Command::kAttrib, Changes(kSet, kClear), "SET", true}},
      {"DelTree /Y set", {Command::kDeltree, {}, "set", false}},
      {"chdir spiele", {Command::kChangeDirectory, {}, "spiele", false}},
      {"  cd\tspiele", {Command::kChangeDirectory, {}, "spiele", false}},
      // A path is taken whole: blanks at its ends, inner blanks, shell characters.
      {"cd  doom2  ", {Command::kChangeDirectory, {}, " doom2  ", false}},
      {"cd  doom2  >nul", {Command::kChangeDirectory, {}, " doom2 ", true}},
      {"attrib +r a b; rm -rf $(x) `y` | z >nul",
       {Command::kAttrib, Changes(kSet), "a b; rm -rf $(x) `y` | z", true}},
      {"deltree /y  SET", {Command::kDeltree, {}, " SET", false}},
      // After a second blank begins a path, flag-like or not.
      {"attrib -r  +r/SET", {Command::kAttrib, Changes(kClear), " +r/SET", false}},
      {"attrib +x SET", {Command::kAttrib, {}, "+x SET", false}},
      {"attrib +hr SET", {Command::kAttrib, {}, "+hr SET", false}},
      // ">nul" only counts at the very end.
      {"attrib +h SET >nul x", {Command::kAttrib, Changes(kKeep, kSet), "SET >nul x", false}},
      {"cd >nul", {Command::kNothing, {}, "", true}},
      // Lines that do nothing.
      {"", {}},
      {"   ", {}},
      {"attrib", {}},
      {"attrib +r", {}},
      {"attrib +r >nul", {Command::kNothing, {}, "", true}},
      {"deltree SET", {}},
      {"deltree /y", {}},
      {"deltree /yes SET", {}},
      {"del SET", {}},
      {"echo x >SET", {}},
      {"cd; rm SET", {}},
      {"attribute +h SET", {}},
  };
  for (const auto& c : cases) {
    // For "ATTRIB +H+r-h SET>NUL" the redirection is cut off first, then the flag word is read in
    // pairs: h set, r set, h cleared. That leaves readOnly true, hidden false and the path "SET".
    DosCommandLine parsed = ParseDosCommandLine(c.line);
    // Comparing field by field shows which part differs, and the streamed line tells which case it
    // was.
    EXPECT_EQ(parsed.command, c.parsed.command) << c.line;
    EXPECT_EQ(parsed.changes, c.parsed.changes) << c.line;
    EXPECT_EQ(parsed.path, c.parsed.path) << c.line;
    EXPECT_EQ(parsed.toNul, c.parsed.toNul) << c.line;
  }
}

}  // namespace
}  // namespace torvelin
