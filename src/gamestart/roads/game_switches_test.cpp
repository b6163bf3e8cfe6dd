/*
 * Follows SET's text on its way to an engine's command line: SplitResponseWords cuts it up,
 * ReadGameSwitches sorts the words into passed and left out, and EngineSwitchWords turns what
 * passed into the engine's own words. That last call also changes the GameSwitches it is given, so
 * the engine tests that compare leftOut do so after it. Reading is checked by a table of SETs, the
 * engine words by one run for each row of kEngines and by fixed expectations beside it. The last
 * test builds savegame headers byte by byte for IsVanillaSavegame.
 */
#include "gamestart/roads/game_switches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "gamestart/network/network_game.h"

// The engine rows live in torvelin::game, where the printer must stand to be found.
namespace torvelin::game {
void PrintTo(const Engine& engine, std::ostream* out) {
  *out << engine.program;
}
}  // namespace torvelin::game

namespace torvelin::gamestart {

namespace {

// Flattens each passed switch into one string, so that a case can spell what it expects much as
// SET does. The name is the table's and so in upper case, while file names stay as given: "-file
// a.wad b.wad" becomes "-FILE a.wad b.wad".
std::vector<std::string> Names(const GameSwitches& read) {
  std::vector<std::string> names;
  for (const PassedSwitch& passed : read.passed) {
    std::string name(passed.game->name);
    for (const std::string& argument : passed.arguments) name += " " + argument;
    names.push_back(name);
  }
  return names;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

struct ReadCase {
  const char* name;
  std::string set;
  std::vector<std::string> passed;
  std::vector<LeftOut> leftOut;
};

// gtest finds this by the argument's type and shows the case's name in a failure instead of the
// struct's bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadGameSwitchesTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadGameSwitchesTest, PassesTheGamesSwitchesAndNamesTheRest) {
  const ReadCase& c = GetParam();
  const GameSwitches read = ReadGameSwitches(SplitResponseWords(c.set));
  EXPECT_EQ(Names(read), c.passed);
  EXPECT_EQ(read.leftOut, c.leftOut);
}

using enum LeftOutReason;

// An unknown switch takes the word after it into its own entry, as in "-statdump out", but a word
// beginning with "-" or "@" starts a new one, so "-server" stands alone before "-connect
// evil.example". A word too many after a game switch is left out by itself: "-WARP 1 2" passes
// "-WARP 1" and leaves out "2". The case names become part of the gtest names, so they must be
// unique and hold only letters, digits and underscores.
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

// The prefix shows which arguments went through the callback: the names of -RECORD and -FILE get
// it, the numbers of -WARP or -SKILL do not.
std::string HostSpelling(const std::string& name) {
  return "host:" + name;
}

/// One switch of SET and the words an engine that knows it gets for it.
struct SetSwitch {
  // Serves twice, as part of SET and as the expected leftOut words when the engine lacks the
  // switch, so it has single blanks and none at the end.
  const char* text;
  std::vector<std::string> words;
};
/// Every switch some engine lacks among the game's common ones, in SET's order.
const std::vector<SetSwitch> kSetSwitches = {
    {"-WARP 7", {"-warp", "7"}},
    {"-SKILL 4", {"-skill", "4"}},
    {"-NOJOY", {"-nojoy"}},
    {"-NOMOUSE", {"-nomouse"}},
    {"-AVG", {"-avg"}},
    {"-LOADGAME 2", {"-loadgame", "2"}},
    {"-RECORD DEMO", {"-record", "host:DEMO"}},
    {"-MAXDEMO 1", {"-maxdemo", "1"}},
    {"-FILE MAPS.WAD", {"-file", "host:MAPS.WAD"}},
};

// Cuts the text down to the switch's name before the search: "-WARP 7" gives "-WARP". Where there
// is no blank, find returns npos and substr keeps the whole text, as for "-NOJOY".
bool Lacks(const Engine& engine, std::string_view setText) {
  const std::string_view name = setText.substr(0, setText.find(' '));
  return std::find(engine.lacks.begin(), engine.lacks.end(), name) != engine.lacks.end();
}

class EngineSwitchWordsTest : public ::testing::TestWithParam<Engine> {};

// Each engine of the table gets the switches it knows, file names in the host's spelling, and
// what a recording needs after them; the ones it lacks are named instead.
TEST_P(EngineSwitchWordsTest, EngineGetsWhatItKnows) {
  const Engine& engine = GetParam();
  std::string set;
  std::vector<std::string> words;
  std::vector<LeftOut> leftOut;
  for (const SetSwitch& given : kSetSwitches) {
    set += std::string(given.text) + " \r\n";
    if (Lacks(engine, given.text)) {
      leftOut.push_back({given.text, kEngineLacks});
    } else {
      words.insert(words.end(), given.words.begin(), given.words.end());
    }
  }
  // kSetSwitches holds -RECORD, so a recording's extra words are expected in each run, and behind
  // all the switches rather than next to -RECORD.
  words.insert(words.end(), engine.recordingNeeds.begin(), engine.recordingNeeds.end());
  // Guards the test's own data: a switch added to an engine's `lacks` without an entry in
  // kSetSwitches would otherwise go untested without notice.
  for (std::string_view lacked : engine.lacks) {
    EXPECT_TRUE(std::any_of(kSetSwitches.begin(), kSetSwitches.end(),
                            [&](const SetSwitch& given) {
                              // The blank after the name keeps a longer name from matching: for
                              // "-WARP" the first six characters of "-WARP 7" are "-WARP ". A
                              // switch without arguments has no blank and is matched by equality.
                              return std::string_view(given.text).substr(0, lacked.size() + 1) ==
                                         std::string(lacked) + " " ||
                                     std::string_view(given.text) == lacked;
                            }))
        << lacked << ", which " << engine.program << " lacks, is not among the test's switches";
  }
  GameSwitches read = ReadGameSwitches(SplitResponseWords(set));
  EXPECT_EQ(EngineSwitchWords(engine, read, HostSpelling), words);
  EXPECT_EQ(read.leftOut, leftOut);
}

INSTANTIATE_TEST_SUITE_P(Engines, EngineSwitchWordsTest, ::testing::ValuesIn(kEngines),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           // gtest allows no hyphen in a test name, so "dsda-doom" becomes
                           // "dsdadoom".
                           std::string name(info.param.program);
                           std::erase(name, '-');
                           return name;
                         });

// The engines' own rows, as they were tried: what dsda-doom, woof and crispy-doom lack and what
// a recording in dsda-doom needs.
TEST(EngineSwitchWordsTest, TheTriedEnginesLackWhatTheyRefused) {
  GameSwitches read = ReadGameSwitches(SplitResponseWords(
      "-WARP 7 \r\n-SKILL 4 \r\n-NOJOY\r\n-LOADGAME 2 \r\n-RECORD DEMO\r\n-MAXDEMO 1 \r\n"
      "-FILE MAPS.WAD\r\n"));
  EXPECT_EQ(EngineSwitchWords(*EngineNamed("/usr/games/dsda-doom"), read, HostSpelling),
            (std::vector<std::string>{"-warp", "7", "-skill", "4", "-nojoy", "-record", "host:DEMO",
                                      "-file", "host:MAPS.WAD", "-complevel", "2"}));
  EXPECT_EQ(read.leftOut,
            (std::vector<LeftOut>{{"-LOADGAME 2", kEngineLacks}, {"-MAXDEMO 1", kEngineLacks}}));
  read = ReadGameSwitches(SplitResponseWords("-NOJOY\r\n-WARP 1 \r\n"));
  EXPECT_EQ(EngineSwitchWords(*EngineNamed("woof"), read, HostSpelling),
            (std::vector<std::string>{"-warp", "1"}));
  EXPECT_EQ(read.leftOut, (std::vector<LeftOut>{{"-NOJOY", kEngineLacks}}));
  // crispy-doom and woof record past -MAXDEMO.
  for (const char* engine : {"crispy-doom", "woof"}) {
    read = ReadGameSwitches(SplitResponseWords("-RECORD DEMO\r\n-MAXDEMO 1 \r\n"));
    EXPECT_EQ(EngineSwitchWords(*EngineNamed(engine), read, HostSpelling),
              (std::vector<std::string>{"-record", "host:DEMO"}))
        << engine;
    EXPECT_EQ(read.leftOut, (std::vector<LeftOut>{{"-MAXDEMO 1", kEngineLacks}})) << engine;
  }
}

// Whatever SET holds, the engine gets only the table's switches in lower case and arguments of
// their form: never a path, an "@", or a switch of its own.
TEST(EngineSwitchWordsTest, NothingButTheGamesSwitchesAndTheirArguments) {
  // One bad word can cost a whole switch: /etc/passwd takes -FILE with it, a.wad included, and
  // ../up takes -RECORD. "@x" is only a stray word after the complete "-WARP 1", which stays, and
  // -extraconfig goes together with its x.
  GameSwitches read = ReadGameSwitches(SplitResponseWords(
      "-WARP 1 @x -FILE a.wad /etc/passwd -RECORD ../up -SKILL 3 -extraconfig x -PLAYDEMO D1"));
  const std::vector<std::string> words = EngineSwitchWords(
      *EngineNamed("chocolate-doom"), read, [](const std::string& name) { return name; });
  EXPECT_EQ(words, (std::vector<std::string>{"-warp", "1", "-skill", "3", "-playdemo", "D1"}));
  for (const std::string& word : words) {
    if (word.front() != '-') continue;
    bool known = false;
    for (const GameSwitch& entry : GameSwitchTable()) known = known || Upper(word) == entry.name;
    EXPECT_TRUE(known) << word;
  }
}

// Lays out the header field by field: description in bytes 0 to 23, version in 24 to 39, skill at
// 40, episode at 41, level at 42 and the player flags at 43 to 46, which makes the 47 of
// kSavegameHeaderBytes. `players` must hold exactly four bytes for the header to end there.
std::string Savegame(std::string version, int skill, int episode, int map, std::string players) {
  std::string bytes = "LEVEL 7 MIT BFG";
  bytes.resize(24, '\0');
  version.resize(16, '\0');
  bytes += version;
  bytes += static_cast<char>(skill);
  bytes += static_cast<char>(episode);
  bytes += static_cast<char>(map);
  bytes += players;
  bytes.resize(kSavegameHeaderBytes + 3, '\0');
  return bytes;
}

TEST(SavegameTest, OnlyTheDosGamesLayoutWithALevelTheGameHas) {
  using std::string_literals::operator""s;
  // The player flags need the s suffix: a plain literal turned into a std::string would end at its
  // first zero byte, leaving "\1\0\0\0" one byte long.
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
  // The case cut to 46 bytes loses just the last player flag, at offset 46, and must be refused
  // for its length alone.
  for (const auto& c : cases) EXPECT_EQ(IsVanillaSavegame(c.bytes), c.loads) << c.label;
}

}  // namespace
}  // namespace torvelin::gamestart
