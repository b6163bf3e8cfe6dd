/*
 * Exercises the preparation of a game directory from the command line down to the files made,
 * against an in-memory file system and environment. The tests call the program's own entry with
 * --prepare, then compare the list of things made, the stored entries and the two output streams.
 * They cover the search for an IWAD, the exact content of a fresh directory, refusals that must
 * leave no trace, and directories that are partly or fully there. The search list and the path
 * clean-up are also tested directly. Many expectations depend on the current directory being the
 * home directory, from which "doom2" resolves to kDir.
 */
#include "gamestart/prepare/prepare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gamestart/game_files.h"
#include "gamestart/prepare/default_config.h"
#include "gamestart_fakes.h"

namespace torvelin::gamestart {
namespace {

using testing::GameStartFixture;
using Entry = testing::MemoryNativeFiles::Entry;

// Small enough to keep in memory, yet accepted by the check as a real IWAD.
const std::string& kIwad = testing::kSmallIwad;
/// The same bytes as a PWAD, and a file that only starts like an IWAD.
const std::string kPwad = "PWAD" + kIwad.substr(4);
using testing::kPlaceholderWad;

const std::string kHome = "/home/spieler";
// Must stay kHome plus doom2, as LinkedIwad looks here while the tests often pass the relative
// name.
const std::string kDir = "/home/spieler/doom2";
const std::string kSystemWads = "/usr/share/games/doom";

/// The names the installation check asks for, in its order.
const std::vector<std::string> kCheckedFiles = {"DOOM2.EXE",    "DOOM2.WAD",   "IPXSETUP.EXE",
                                                "SERSETUP.EXE", "DEFAULT.CFG", "SETUP.EXE",
                                                "MODEM.NUM",    "MODEM.STR",   "MODEM.CFG"};

/// A home directory, the current one, and nothing else.
void SetUpHome(GameStartFixture& host) {
  // The current directory and HOME are the same place, so a relative argument and the home's
  // search directory start from one root.
  host.environment.currentDirectory = kHome;
  host.environment.variables["HOME"] = kHome;
  // The directory has to exist as the parent of doom2, or each run would be refused before it
  // looks for an IWAD.
  host.nativeFiles.AddDirectory(kHome);
}

// Puts the program name and the option in front and goes through the ordinary start, so the
// handling of the option is tested along with the preparation itself.
int Prepare(GameStartFixture& host, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"torvelin-start", "--prepare"});
  return host.Run(arguments);
}

/// Where DOOM2.WAD of the prepared directory points; empty when it is no link.
std::string LinkedIwad(const GameStartFixture& host) {
  // Reads the stored link itself instead of following it, so the target is compared exactly as it
  // was written.
  auto it = host.nativeFiles.entries.find(kDir + "/DOOM2.WAD");
  if (it == host.nativeFiles.entries.end() || it->second.type != Entry::Type::kLink) return "";
  return it->second.data;
}

// Gives each test its own host with the home directory set up. The member Prepare hides the free
// function of that name, which is why the call inside is qualified.
class PrepareTest : public ::testing::Test {
 protected:
  PrepareTest() { SetUpHome(host); }
  int Prepare(const std::vector<std::string>& arguments) {
    return gamestart::Prepare(host, arguments);
  }
  std::string Messages() const { return host.messages.str(); }
  // The report goes to the stream the fixture calls questions, apart from the error messages.
  std::string Report() const { return host.questions.str(); }

  GameStartFixture host;
};

TEST(IwadSearchTest, DirectoriesComeInTheEnginesOrder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    std::vector<std::string> expected;
  } cases[] = {
      {"nothing set", {}, {"/usr/local/share/games/doom", "/usr/share/games/doom"}},
      {"home",
       {{"HOME", "/home/s/"}},
       {"/home/s/.local/share/games/doom", "/usr/local/share/games/doom", "/usr/share/games/doom"}},
      {"both variables, empty path entries left out",
       {{"DOOMWADDIR", "/wads"}, {"DOOMWADPATH", ":/a::/b:"}, {"HOME", "/h"}},
       {"/wads", "/a", "/b", "/h/.local/share/games/doom", "/usr/local/share/games/doom",
        "/usr/share/games/doom"}},
      {"empty values",
       {{"DOOMWADDIR", ""}, {"DOOMWADPATH", ""}, {"HOME", ""}},
       {"/usr/local/share/games/doom", "/usr/share/games/doom"}},
  };
  // A new environment for each case keeps variables of an earlier one from showing up in the next.
  for (const Case& c : cases) {
    testing::FakeEnvironment environment;
    environment.variables = c.variables;
    EXPECT_EQ(IwadSearchDirectories(environment), c.expected) << c.name;
  }
}

TEST(IwadSearchTest, AbsolutePathDropsEmptyAndDotComponents) {
  EXPECT_EQ(AbsolutePath("doom2", "/home/s"), "/home/s/doom2");
  // The joined text is /home/s//./doom2/, so one path covers an empty component in the middle, a
  // dot and a slash at the end.
  EXPECT_EQ(AbsolutePath("./doom2/", "/home/s/"), "/home/s/doom2");
  EXPECT_EQ(AbsolutePath("/x//y/.", "/home/s"), "/x/y");
  // The two dots stay in place; the path is cleaned as text, without asking the file system what
  // they lead to.
  EXPECT_EQ(AbsolutePath("../wads/doom2.wad", "/home/s"), "/home/s/../wads/doom2.wad");
  // With nothing left after the cleaning the result must be the root, not an empty string.
  EXPECT_EQ(AbsolutePath(".", "/"), "/");
}

// The IWAD chosen when none is named: the real game's before Freedoom's wherever both are, the
// search directories in order, any case of the name, and only a real IWAD.
TEST(IwadSearchTest, IwadIsTheFirstFoundInTheSearchDirectories) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> variables;
    std::map<std::string, std::string> files;  // path -> content
    std::string expected;                      // the link's target
  } cases[] = {
      {"only Debian's Freedoom",
       {},
       {{kSystemWads + "/freedoom2.wad", kIwad}},
       kSystemWads + "/freedoom2.wad"},
      {"DOOMWADDIR before the system's, any case",
       {{"DOOMWADDIR", "/wads"}},
       {{"/wads/DOOM2.WAD", kIwad}, {kSystemWads + "/doom2.wad", kIwad}},
       "/wads/DOOM2.WAD"},
      {"the real game anywhere before Freedoom",
       {{"DOOMWADDIR", "/wads"}},
       {{"/wads/freedoom2.wad", kIwad}, {kSystemWads + "/Doom2.wad", kIwad}},
       kSystemWads + "/Doom2.wad"},
      {"DOOMWADPATH in its order, before the home",
       {{"DOOMWADPATH", "/b:/a"}},
       {{"/a/doom2.wad", kIwad},
        {"/b/doom2.wad", kIwad},
        {kHome + "/.local/share/games/doom/doom2.wad", kIwad}},
       "/b/doom2.wad"},
      {"the home before /usr/local",
       {},
       {{"/usr/local/share/games/doom/doom2.wad", kIwad},
        {kHome + "/.local/share/games/doom/doom2.WAD", kIwad}},
       kHome + "/.local/share/games/doom/doom2.WAD"},
      {"two spellings in one directory: the first in sorted order",
       {{"DOOMWADDIR", "/wads"}},
       {{"/wads/doom2.wad", kIwad}, {"/wads/DOOM2.wad", kIwad}},
       "/wads/DOOM2.wad"},
      {"a file of the name that is no IWAD is passed over",
       {{"DOOMWADDIR", "/wads"}},
       {{"/wads/doom2.wad", kPwad},
        {"/wads/freedoom2.wad", kPlaceholderWad},
        {kSystemWads + "/freedoom2.wad", kIwad}},
       kSystemWads + "/freedoom2.wad"},
      {"a relative DOOMWADDIR gives an absolute link",
       {{"DOOMWADDIR", "wads"}},
       {{kHome + "/wads/doom2.wad", kIwad}},
       kHome + "/wads/doom2.wad"},
  };
  for (const Case& c : cases) {
    // The host must be new for each case: a DOOM2.WAD made by an earlier one would be kept, and
    // the search would not run at all.
    GameStartFixture host;
    SetUpHome(host);
    // Added on top of HOME, so the home's search directory takes part in each case.
    for (const auto& [name, value] : c.variables) host.environment.variables[name] = value;
    for (const auto& [path, content] : c.files) host.nativeFiles.AddFile(path, content);
    EXPECT_EQ(Prepare(host, {"doom2"}), 0) << c.name << "\n" << host.messages.str();
    // The target of the link shows which file the search chose.
    EXPECT_EQ(LinkedIwad(host), c.expected) << c.name;
  }
}

TEST_F(PrepareTest, PassedOverFilesAreNamed) {
  host.environment.variables["DOOMWADDIR"] = "/wads";
  // The name is the preferred one but the content is a PWAD, so the search has to go on to
  // Freedoom.
  host.nativeFiles.AddFile("/wads/doom2.wad", kPwad);
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  // Passing over a file is worth a message but is no failure, hence the status 0.
  EXPECT_EQ(Prepare({"doom2"}), 0);
  EXPECT_NE(Messages().find("torvelin-start: „/wads/doom2.wad“ ist keine IWAD-Datei und wird "
                            "übergangen.\n"),
            std::string::npos)
      << Messages();
}

TEST_F(PrepareTest, AnUnreadableSearchDirectoryIsPassedOver) {
  host.environment.variables["DOOMWADDIR"] = "/closed";
  // A good IWAD under the preferred name: if the directory could be read, this one would win. The
  // expected link to Freedoom thus proves that the directory was skipped.
  host.nativeFiles.AddFile("/closed/doom2.wad", kIwad);
  host.nativeFiles.unreadable.insert("/closed");
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  EXPECT_EQ(Prepare({"doom2"}), 0) << Messages();
  EXPECT_EQ(LinkedIwad(host), kSystemWads + "/freedoom2.wad");
}

// A fresh directory gets every file the installation check asks for, in the check's order.
TEST_F(PrepareTest, AFreshDirectoryGetsTheNineFilesAndWhatToDoNext) {
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  // The slash at the end is deliberate; the paths made and reported below must come out without
  // it.
  ASSERT_EQ(Prepare({"doom2/"}), 0) << Messages();

  // The directory itself counts as made and comes first. Comparing the whole list checks the order
  // and also that nothing else was created.
  std::vector<std::string> expectedMade = {kDir};
  for (const std::string& name : kCheckedFiles) expectedMade.push_back(kDir + "/" + name);
  EXPECT_EQ(host.nativeFiles.made, expectedMade);
  EXPECT_EQ(LinkedIwad(host), kSystemWads + "/freedoom2.wad");
  const auto& entries = host.nativeFiles.entries;
  // DEFAULT.CFG is compared with the builder's output, so its wording is not repeated here. The
  // loop below covers the placeholders, which leaves out this file and the link.
  EXPECT_EQ(entries.at(kDir + "/DEFAULT.CFG").data, DefaultCfg(StandardChatMacros()));
  for (const char* name : {"DOOM2.EXE", "IPXSETUP.EXE", "SERSETUP.EXE", "SETUP.EXE", "MODEM.NUM",
                           "MODEM.STR", "MODEM.CFG"}) {
    const Entry& entry = entries.at(kDir + "/" + name);
    EXPECT_EQ(entry.type, Entry::Type::kFile) << name;
    // The game start must not take it for the DOS game.
    EXPECT_FALSE(IsDosProgram(entry.data)) << name;
    // It says what it is and how the directory is played, in plain text.
    EXPECT_TRUE(entry.data.starts_with("Platzhalter anstelle ")) << name;
    EXPECT_NE(entry.data.find("startet der Spielstart torvelin-start in einer Engine"),
              std::string::npos)
        << name;
    // Plain ASCII reads the same in a DOS code page and in UTF-8. The range works whether char is
    // signed or not: a byte from 0x80 up is either negative and below the space, or too large.
    EXPECT_TRUE(std::all_of(entry.data.begin(), entry.data.end(), [](char c) {
      return c == '\r' || c == '\n' || (c >= ' ' && c < 0x7F);
    })) << name;
    EXPECT_EQ(entry.data.substr(entry.data.size() - 2), "\r\n") << name;
  }

  EXPECT_EQ(Messages(), "");
  // The whole report is compared, so a change of wording, order or wrapping shows. The last
  // sentence is longer than a line and goes on with an indent of two spaces.
  EXPECT_EQ(Report(),
            "torvelin-start: Spieleverzeichnis „/home/spieler/doom2“:\n"
            "  angelegt: das Verzeichnis selbst\n"
            "  angelegt: DOOM2.EXE\n"
            "  angelegt: DOOM2.WAD (Verweis auf „/usr/share/games/doom/freedoom2.wad“)\n"
            "  angelegt: IPXSETUP.EXE\n"
            "  angelegt: SERSETUP.EXE\n"
            "  angelegt: DEFAULT.CFG\n"
            "  angelegt: SETUP.EXE\n"
            "  angelegt: MODEM.NUM\n"
            "  angelegt: MODEM.STR\n"
            "  angelegt: MODEM.CFG\n"
            "Starten Sie jetzt torvelin und geben Sie „/home/spieler/doom2“ als\n"
            "  DOOM2-Verzeichnis ein.\n");
}

TEST_F(PrepareTest, ANamedIwadIsLinkedByItsAbsolutePath) {
  host.nativeFiles.AddFile(kHome + "/cd/DOOM2.WAD", kIwad);
  // Freedoom is there to be found as well, so the test would fail if the search overrode the named
  // file.
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  EXPECT_EQ(Prepare({kDir, "cd/DOOM2.WAD"}), 0) << Messages();
  EXPECT_EQ(LinkedIwad(host), kHome + "/cd/DOOM2.WAD");
}

// Faults found before the first file leave nothing made, the directory included.
TEST(PrepareRefusalTest, RefusalsMakeNothing) {
  // The message of a case may be just a part of the output, as it is looked up with find; the
  // status tells a refusal, 1, from a wrong call, 2.
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> files;  // path -> content
    std::string message;
    int status;
  } cases[] = {
      {"a named PWAD",
       {"doom2", "/wads/maps.wad"},
       {{"/wads/maps.wad", kPwad}},
       "torvelin-start: „/wads/maps.wad“ ist keine IWAD-Datei (die Hauptdatei des Spiels, "
       "etwa DOOM2.WAD oder freedoom2.wad); es wurde nichts angelegt.\n",
       1},
      {"a named placeholder that only starts like one",
       {"doom2", "/wads/doom2.wad"},
       {{"/wads/doom2.wad", kPlaceholderWad}},
       "„/wads/doom2.wad“ ist keine IWAD-Datei",
       1},
      {"a named IWAD that is not there",
       {"doom2", "gone.wad"},
       {},
       "torvelin-start: Die IWAD-Datei „/home/spieler/gone.wad“ fehlt oder ist keine lesbare "
       "Datei; es wurde nichts angelegt.\n",
       1},
      {"a named directory",
       {"doom2", "/wads"},
       {{"/wads/x", ""}},
       "Die IWAD-Datei „/wads“ fehlt oder ist keine lesbare Datei",
       1},
      {"no IWAD anywhere",
       {"doom2"},
       {{kSystemWads + "/freedoom1.wad", kIwad}},
       "torvelin-start: Keine doom2.wad und keine freedoom2.wad gefunden in: "
       "/home/spieler/.local/share/games/doom, /usr/local/share/games/doom, "
       "/usr/share/games/doom. Nennen Sie die IWAD-Datei (torvelin-start --prepare VERZEICHNIS "
       "IWAD) oder installieren Sie Freedoom: sudo apt install freedoom\n",
       1},
      {"the directory above is missing",
       {"spiele/doom2"},
       {{kSystemWads + "/freedoom2.wad", kIwad}},
       "torvelin-start: Das Verzeichnis „/home/spieler/spiele“ fehlt, darin wird "
       "„/home/spieler/spiele/doom2“ nicht angelegt. Legen Sie es zuerst an.\n",
       1},
      {"the directory is a file",
       {"doom2"},
       {{kDir, "x"}, {kSystemWads + "/freedoom2.wad", kIwad}},
       "torvelin-start: „/home/spieler/doom2“ ist kein Verzeichnis; es wurde nichts angelegt.\n",
       1},
      {"no directory named", {}, {}, "Aufruf: torvelin-start --prepare VERZEICHNIS [IWAD]", 2},
      {"too many arguments",
       {"doom2", "a.wad", "b.wad"},
       {},
       "Aufruf: torvelin-start --prepare VERZEICHNIS [IWAD]",
       2},
  };
  for (const Case& c : cases) {
    // Some cases put a file at the place of the game directory or an IWAD into the system's, which
    // must not reach the next case.
    GameStartFixture host;
    SetUpHome(host);
    for (const auto& [path, content] : c.files) host.nativeFiles.AddFile(path, content);
    EXPECT_EQ(Prepare(host, c.arguments), c.status) << c.name;
    EXPECT_NE(host.messages.str().find(c.message), std::string::npos) << c.name << "\n"
                                                                      << host.messages.str();
    // Directories are recorded in this list too, so it also shows that doom2 was not created
    // before the fault was noticed.
    EXPECT_TRUE(host.nativeFiles.made.empty()) << c.name;
  }
}

// A directory that has some of the files keeps them as they are, whatever the case of their
// names or whatever they are: a link planted under a game file's name is neither followed nor
// replaced. Only the missing files are made.
TEST_F(PrepareTest, AnExistingGameDirectoryIsOnlyCompleted) {
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  // The lower case name must satisfy the check for DOOM2.EXE; a second file that differs just in
  // case would be wrong.
  host.nativeFiles.AddFile(kDir + "/doom2.exe", "MZ the DOS game");
  host.nativeFiles.AddFile(kDir + "/Default.Cfg", "chatmacro0\t\t\"Hallo!\"\r\n");
  // The target must not be written through the link. The next link points nowhere, and still its
  // name counts as taken.
  host.nativeFiles.AddLink(kDir + "/SETUP.EXE", "/etc/passwd");
  host.nativeFiles.AddLink(kDir + "/modem.cfg", "/nowhere");
  // Even a directory blocks the name, as the type of an entry is not looked at.
  host.nativeFiles.AddDirectory(kDir + "/MODEM.NUM");
  // Taken after all the entries are planted and before the run, to compare with afterwards.
  const auto before = host.nativeFiles.entries;

  ASSERT_EQ(Prepare({kDir}), 0) << Messages();
  auto after = host.nativeFiles.entries;
  // With the files made taken out again, the rest must equal the earlier state. This catches
  // changed content, removed entries and additions that were not recorded.
  for (const std::string& made : host.nativeFiles.made) after.erase(made);
  EXPECT_EQ(after, before);
  // kDir is not in the list because it was there before. The four files missing from the table
  // come in its order.
  EXPECT_EQ(host.nativeFiles.made,
            (std::vector<std::string>{kDir + "/DOOM2.WAD", kDir + "/IPXSETUP.EXE",
                                      kDir + "/SERSETUP.EXE", kDir + "/MODEM.STR"}));
  // The report uses the spelling of the table, so doom2.exe appears as DOOM2.EXE and Default.Cfg
  // as DEFAULT.CFG.
  EXPECT_NE(Report().find("  schon da, unverändert: DOOM2.EXE, DEFAULT.CFG, SETUP.EXE, "
                          "MODEM.NUM, MODEM.CFG\n"),
            std::string::npos)
      << Report();
}

TEST_F(PrepareTest, ACompleteDirectoryNeedsNoIwadAndStaysAsItIs) {
  // Each file holds just its own name, so DOOM2.WAD is no IWAD here; what is already present is
  // not examined.
  for (const std::string& name : kCheckedFiles) host.nativeFiles.AddFile(kDir + "/" + name, name);
  const auto before = host.nativeFiles.entries;
  EXPECT_EQ(Prepare({kDir}), 0) << Messages();  // no IWAD anywhere: none is needed
  EXPECT_EQ(host.nativeFiles.entries, before);
  EXPECT_TRUE(host.nativeFiles.made.empty());
  // The hint what to do next also appears when there was nothing to make.
  EXPECT_NE(Report().find("Starten Sie jetzt torvelin"), std::string::npos);
}

TEST_F(PrepareTest, AFailureEndsWithStatusOneAfterNamingWhatWasMade) {
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  // Created beforehand so that the directory does not count among the things made.
  host.nativeFiles.AddDirectory(kDir);
  // SETUP.EXE is the sixth file of the table, so the failure hits in the middle of the work.
  host.nativeFiles.failCreate.insert(kDir + "/SETUP.EXE");
  EXPECT_EQ(Prepare({kDir}), 1);
  // The five files before SETUP.EXE: DOOM2.EXE, DOOM2.WAD, IPXSETUP.EXE, SERSETUP.EXE and
  // DEFAULT.CFG. They stay, as a failed run takes nothing back.
  EXPECT_EQ(host.nativeFiles.made.size(), 5u);
  EXPECT_NE(Report().find("  angelegt: DEFAULT.CFG\n"), std::string::npos) << Report();
  EXPECT_EQ(Messages(), "torvelin-start: /home/spieler/doom2/SETUP.EXE: permission denied\n");
}

TEST_F(PrepareTest, HelpShowsTheCallsAndTheGamesNamesKeepTheirArguments) {
  // Help that was asked for belongs to the report stream and gives status 0, while the same usage
  // line after wrong arguments goes to the messages with status 2.
  EXPECT_EQ(host.Run({"torvelin-start", "--help"}), 0);
  EXPECT_NE(Report().find("Aufruf: torvelin-start --prepare VERZEICHNIS [IWAD]\n"),
            std::string::npos)
      << Report();
  EXPECT_EQ(Messages(), "");
  // Under the game's names the words are the game's, never an option of the game start.
  host.nativeFiles.AddFile(kSystemWads + "/freedoom2.wad", kIwad);
  // The IWAD is in place and the arguments would do for a preparation, so the name the program was
  // started by is what makes the difference.
  EXPECT_EQ(host.Run({"DOOM2", "--prepare", kDir}), kNotStarted);
  EXPECT_TRUE(host.nativeFiles.made.empty());
}

}  // namespace
}  // namespace torvelin::gamestart
