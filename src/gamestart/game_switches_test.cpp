/*
 * Checks how the text of a response file becomes an engine's command line, and which savegame
 * headers are accepted. SplitResponseWords cuts the text into words, ReadGameSwitches sorts them
 * into passed and leftOut, and EngineSwitchWords turns the passed ones into the engine's words
 * while adding to the same leftOut what that engine lacks. Both stages run over tables of cases,
 * so new input usually needs a new row and no new test code. The tests share no state and can run
 * in any order.
 */
#include "gamestart/game_switches.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gamestart/network_game.h"

namespace torvelin::gamestart {
namespace {

// Flattens each passed switch into one string, so that a case can list its expectation as plain
// text: the name "-WARP" with the argument "7" becomes "-WARP 7".
std::vector<std::string> Names(const GameSwitches& read) {
  std::vector<std::string> names;
  for (const PassedSwitch& passed : read.passed) {
    std::string name(passed.game->name);
    // The blank comes with the argument, so a switch without arguments, such as "-FAST", ends
    // without one.
    for (const std::string& argument : passed.arguments) name += " " + argument;
    names.push_back(name);
  }
  return names;
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values, which a plain char above 0x7F can have; hence the
  // step through unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// One row of the reading test: `set` is the raw text before splitting, `passed` is compared with
// the result of Names, and `leftOut` pairs the refused words with their reason.
struct ReadCase {
  const char* name;
  std::string set;
  std::vector<std::string> passed;
  std::vector<LeftOut> leftOut;
};

// GoogleTest finds this overload by the argument's type and prints the label in place of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadGameSwitchesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadGameSwitchesTest, PassesTheGamesSwitchesAndNamesTheRest) {
  const ReadCase& c = GetParam();
  const GameSwitches read = ReadGameSwitches(SplitResponseWords(c.set));
  // Vectors compare element by element, so the order of the switches counts as well as their text.
  EXPECT_EQ(Names(read), c.passed);
  EXPECT_EQ(read.leftOut, c.leftOut);
}

using enum LeftOutReason;

// The fields `name` become part of the test names, so they must be unique and free of blanks and
// punctuation. Words missing from both lists of a row are expected to vanish silently, as -COM1
// and -IRQ 4 do in the first. Numbers come out without leading zeros ("07" as "7"), while file
// names keep their case.
INSTANTIATE_TEST_SUITE_P(
    Sets, ReadGameSwitchesTest,
    ::testing::Values(
        // What TORVELIN writes: the worked example of a cable game, in CR LF lines.
        ReadCase{
            "WrittenByTheProgram",
            "-COM1\r\n-16550\r\n-38400\r\n-IRQ 4 \r\n-PORT 0x3F8\r\n-WARP 7 \r\n-SKILL 4 \r\n"
            "-FAST\r\n-DEATHMATCH\r\n-ALTDEATH\r\n-TIMER 20 \r\n-TURBO 150 \r\n-NOJOY\r\n"
            "-NOMUSIC\r\n-RECORD DUEL1\r\n-MAXDEMO 256 \r\n-FILE MAPS1.WAD\r\n",
            {"-WARP 7", "-SKILL 4", "-FAST", "-DEATHMATCH", "-ALTDEATH", "-TIMER 20", "-TURBO 150",
             "-NOJOY", "-NOMUSIC", "-RECORD DUEL1", "-MAXDEMO 256", "-FILE MAPS1.WAD"},
            {}},
        ReadCase{"CaseOfTheSwitchesAndLeadingZeros",
                 "-warp 07 -Skill 2 -loadgame 3 -file a.wad b.wad",
                 {"-WARP 7", "-SKILL 2", "-LOADGAME 3", "-FILE a.wad b.wad"},
                 {}},
        // A planted SET: the engine's own switches that write, read or reach the network.
        ReadCase{"EnginesOwnSwitches",
                 "-dumpsubstconfig /home/x/.bashrc -statdump out -record /abs/path "
                 "-extraconfig /home/x/f -response /home/x/g @/home/x/h -nosound @SET -server "
                 "-connect evil.example -localsearch -config /home/x/c -WARP 3",
                 {"-NOSOUND", "-WARP 3"},
                 {{"-dumpsubstconfig /home/x/.bashrc", kNotTheGames},
                  {"-statdump out", kNotTheGames},
                  {"-record /abs/path", kBadArgument},
                  {"-extraconfig /home/x/f", kNotTheGames},
                  {"-response /home/x/g", kNotTheGames},
                  {"@/home/x/h", kNotTheGames},
                  {"@SET", kNotTheGames},
                  {"-server", kNotTheGames},
                  {"-connect evil.example", kNotTheGames},
                  {"-localsearch", kNotTheGames},
                  {"-config /home/x/c", kNotTheGames}}},
        ReadCase{"ArgumentsOfTheWrongForm",
                 "-WARP 99 -SKILL x -TIMER -FILE ../x.wad -PLAYDEMO -RECORD a/b -LOADGAME 12",
                 {},
                 {{"-WARP 99", kBadArgument},
                  {"-SKILL x", kBadArgument},
                  {"-TIMER", kBadArgument},
                  {"-FILE ../x.wad", kBadArgument},
                  {"-PLAYDEMO", kBadArgument},
                  {"-RECORD a/b", kBadArgument},
                  {"-LOADGAME 12", kBadArgument}}},
        // A word after the arguments a switch takes is stray, as is one before any switch.
        ReadCase{"StrayWords",
                 "hello -WARP 1 2 -NOSOUND extra",
                 {"-WARP 1", "-NOSOUND"},
                 {{"hello", kNotTheGames}, {"2", kNotTheGames}, {"extra", kNotTheGames}}},
        // The network's switches are the game start's to read; none goes on to the engine.
        ReadCase{"NetworkSwitchesPassedOver",
                 "-NODES 3 -PORT 5000 -DIAL 127.0.0.1:23 -ANSWER -COM2 -8250 -9600 -IRQ 3",
                 {},
                 {}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// Puts a visible mark on what passes through the converter: "MAPS.WAD" must come out as
// "host:MAPS.WAD", while a number such as "7" must stay bare.
std::string HostSpelling(const std::string& name) {
  return "host:" + name;
}

// One row of the engine test. The input is the same for all rows, so the rows differ just in the
// engine, its expected words and the switches it must report as lacking.
struct EngineCase {
  const char* program;
  std::vector<std::string> words;
  std::vector<LeftOut> leftOut;
};

void PrintTo(const EngineCase& c, std::ostream* out) {
  *out << c.program;
}

class EngineSwitchWordsTest : public ::testing::TestWithParam<EngineCase> {};

// Each engine gets the switches it knows, file names in the host's spelling, and what a recording
// needs; the ones it lacks are named instead.
TEST_P(EngineSwitchWordsTest, EngineGetsWhatItKnows) {
  const EngineCase& c = GetParam();
  // Takes a bare name as well as a full path; the row with /usr/games/crispy-doom covers the path.
  const Engine* engine = EngineNamed(c.program);
  // ASSERT ends the test here, because the pointer is dereferenced below.
  ASSERT_NE(engine, nullptr);
  // Not const: EngineSwitchWords adds its kEngineLacks entries to this object.
  GameSwitches read = ReadGameSwitches(SplitResponseWords(
      "-WARP 7 \r\n-SKILL 4 \r\n-NOJOY\r\n-LOADGAME 2 \r\n-RECORD DEMO\r\n-MAXDEMO 1 \r\n"
      "-FILE MAPS.WAD\r\n"));
  // Must come before the check of leftOut, which is still empty for this input until the call has
  // run.
  EXPECT_EQ(EngineSwitchWords(*engine, read, HostSpelling), c.words);
  EXPECT_EQ(read.leftOut, c.leftOut);
}

// The same seven switches go to each engine. For dsda-doom the words end in "-complevel 2", which
// is not in the input: the engine's own addition for a recording.
INSTANTIATE_TEST_SUITE_P(
    Engines, EngineSwitchWordsTest,
    ::testing::Values(EngineCase{"chocolate-doom",
                                 {"-warp", "7", "-skill", "4", "-nojoy", "-loadgame", "2",
                                  "-record", "host:DEMO", "-maxdemo", "1", "-file",
                                  "host:MAPS.WAD"},
                                 {}},
                      EngineCase{"/usr/games/crispy-doom",
                                 {"-warp", "7", "-skill", "4", "-nojoy", "-loadgame", "2",
                                  "-record", "host:DEMO", "-file", "host:MAPS.WAD"},
                                 {{"-MAXDEMO 1", kEngineLacks}}},
                      EngineCase{"dsda-doom",
                                 {"-warp", "7", "-skill", "4", "-nojoy", "-record", "host:DEMO",
                                  "-file", "host:MAPS.WAD", "-complevel", "2"},
                                 {{"-LOADGAME 2", kEngineLacks}, {"-MAXDEMO 1", kEngineLacks}}},
                      EngineCase{"woof",
                                 {"-warp", "7", "-skill", "4", "-loadgame", "2", "-record",
                                  "host:DEMO", "-file", "host:MAPS.WAD"},
                                 {{"-NOJOY", kEngineLacks}, {"-MAXDEMO 1", kEngineLacks}}}),
    [](const ::testing::TestParamInfo<EngineCase>& info) {
      std::string name = info.param.program;
      // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name stays.
      // "/usr/games/crispy-doom" becomes "crispy-doom".
      name = name.substr(name.rfind('/') + 1);
      // GoogleTest allows no hyphen in a test name.
      std::erase(name, '-');
      return name;
    });

// Whatever SET holds, the engine gets only the table's switches in lower case and arguments of
// their form: never a path, an "@", or a switch of its own.
TEST(EngineSwitchWordsTest, NothingButTheGamesSwitchesAndTheirArguments) {
  // Mixes good switches with bad ones. One bad file name drops -FILE altogether, a.wad included,
  // whereas the stray @x leaves -WARP 1 in place.
  GameSwitches read = ReadGameSwitches(SplitResponseWords(
      "-WARP 1 @x -FILE a.wad /etc/passwd -RECORD ../up -SKILL 3 -extraconfig x -PLAYDEMO D1"));
  // The converter returns names unchanged, so the words show exactly what got through.
  const std::vector<std::string> words = EngineSwitchWords(
      *EngineNamed("chocolate-doom"), read, [](const std::string& name) { return name; });
  EXPECT_EQ(words, (std::vector<std::string>{"-warp", "1", "-skill", "3", "-playdemo", "D1"}));
  for (const std::string& word : words) {
    if (word.front() != '-') continue;
    bool known = false;
    // The table holds its names in capitals and the engine's words are in lower case, hence Upper.
    for (const GameSwitch& entry : GameSwitchTable()) known = known || Upper(word) == entry.name;
    EXPECT_TRUE(known) << word;
  }
}

// Lays out a header byte by byte: 24 for the description, 16 for the version, one each for skill,
// episode and map, then the player flags. With four flags that makes 47 bytes, the flags at
// offsets 43 to 46.
std::string Savegame(std::string version, int skill, int episode, int map, std::string players) {
  std::string bytes = "LEVEL 7 MIT BFG";
  bytes.resize(24, '\0');
  // "version 109" has 11 characters; five zero bytes fill its field, so that the skill lands at
  // offset 40.
  version.resize(16, '\0');
  bytes += version;
  bytes += static_cast<char>(skill);
  bytes += static_cast<char>(episode);
  bytes += static_cast<char>(map);
  bytes += players;
  // Three bytes more than the header, so the check also has to accept data that follows it.
  bytes.resize(kSavegameHeaderBytes + 3, '\0');
  return bytes;
}

TEST(SavegameTest, OnlyTheDosGamesLayoutWithALevelTheGameHas) {
  using std::string_literals::operator""s;
  // Each refused row changes one thing in the first row. The limits are tested from both sides:
  // skill 4 loads and 5 does not, level 32 loads and 33 does not. The s suffix keeps the zero
  // bytes of the flags, at which a plain literal would end. Cutting at 46 bytes removes just the
  // last flag.
  struct {
    const char* label;
    std::string bytes;
    bool loads;
  } cases[] = {
      {"as the game writes it", Savegame("version 109", 2, 1, 7, "\1\0\0\0"s), true},
      {"a network game's", Savegame("version 109", 4, 1, 32, "\1\1\1\0"s), true},
      {"another version", Savegame("version 110", 2, 1, 7, "\1\0\0\0"s), false},
      {"skill out of range", Savegame("version 109", 5, 1, 7, "\1\0\0\0"s), false},
      {"a level the game lacks (it quits: bad music number)",
       Savegame("version 109", 2, 1, 33, "\1\0\0\0"s), false},
      {"level 0", Savegame("version 109", 2, 1, 0, "\1\0\0\0"s), false},
      {"no first player", Savegame("version 109", 2, 1, 7, "\0\1\0\0"s), false},
      {"a player flag of 2", Savegame("version 109", 2, 1, 7, "\1\2\0\0"s), false},
      {"too short", Savegame("version 109", 2, 1, 7, "\1\0\0\0"s).substr(0, 46), false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsVanillaSavegame(c.bytes), c.loads) << c.label;
}

}  // namespace
}  // namespace torvelin::gamestart
