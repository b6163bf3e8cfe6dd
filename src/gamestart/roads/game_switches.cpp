/*
 * Sorts the words of SET into switches to hand on and words left out with a reason, then turns the
 * former into an engine's command line. GameSwitchTable says what arguments a switch takes.
 * ReadGameSwitches must run first, since EngineSwitchWords and LoadedSlot rely on the arguments it
 * checked; EngineSwitchWords adds what the engine lacks to the same left-out list. The savegame
 * checks stand apart and look only at a file's first bytes.
 */
#include "gamestart/roads/game_switches.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "game/limits.h"
#include "gamestart/command/game_command.h"
#include "gamestart/joined.h"
#include "gamestart/network/network_game.h"

namespace torvelin::gamestart {
namespace {

using enum SwitchArgument;

// The pointer ends up in PassedSwitch and stays valid because the table is a static that is never
// changed.
const GameSwitch* FindGameSwitch(std::string_view word) {
  for (const GameSwitch& entry : GameSwitchTable()) {
    if (SameSwitch(word, entry.name)) return &entry;
  }
  return nullptr;
}

// A word that begins another switch or names a response file ends a switch's arguments.
bool StartsAnother(const std::string& word) {
  // A negative number counts as a switch too: "-TIMER -5" leaves -TIMER without its argument.
  return !word.empty() && (word.front() == '-' || word.front() == '@');
}

// Five digits make at most 99999, so from_chars cannot overflow and its result needs no check.
// Leading zeros are accepted: "007" gives 7.
std::optional<int> Number(const std::string& word, const GameSwitch& entry) {
  if (word.empty() || word.size() > 5 ||
      !std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  int value = 0;
  std::from_chars(word.data(), word.data() + word.size(), value);
  if (value < entry.lowest || value > entry.highest) return std::nullopt;
  return value;
}

// Words `from` up to `to` of SET, as a left-out entry names them.
std::string JoinedRun(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
  return Joined(std::span(words).subspan(from, to - from));
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

}  // namespace

const std::vector<GameSwitch>& GameSwitchTable() {
  static const std::vector<GameSwitch> table = {
      // name          argument      range
      {"-WARP", kNumber, game::kLevels.lowest, game::kLevels.highest},
      {"-SKILL", kNumber, game::kSkills.lowest, game::kSkills.highest},
      {"-LOADGAME", kNumber, 0, 9},
      {"-TIMER", kNumber, 0, 32767},
      {"-TURBO", kNumber, 0, 32767},
      {"-MAXDEMO", kNumber, 1, 32767},
      {"-NOMONSTERS", kNone},
      {"-RESPAWN", kNone},
      {"-FAST", kNone},
      {"-DEATHMATCH", kNone},
      {"-ALTDEATH", kNone},
      {"-AVG", kNone},
      {"-NOJOY", kNone},
      {"-NOMOUSE", kNone},
      {"-NOSOUND", kNone},
      {"-NOMUSIC", kNone},
      {"-NOSFX", kNone},
      {"-FILE", kFiles},
      {"-PLAYDEMO", kFile},
      {"-TIMEDEMO", kFile},
      {"-RECORD", kFile},
      // The network drivers' switches: the game start reads them for the network game.
      {"-NODES", kNetworkValue},
      {"-PORT", kNetworkValue},
      {"-IRQ", kNetworkValue},
      {"-DIAL", kNetworkValue},
      {"-ANSWER", kNetwork},
      {"-COM1", kNetwork},
      {"-COM2", kNetwork},
      {"-COM3", kNetwork},
      {"-COM4", kNetwork},
      {"-8250", kNetwork},
      {"-16550", kNetwork},
      {"-9600", kNetwork},
      {"-14400", kNetwork},
      {"-19200", kNetwork},
      {"-38400", kNetwork},
      {"-57600", kNetwork},
      {"-115200", kNetwork},
  };
  return table;
}

// Each round takes one switch and the run of words up to `end`, and moves `i` past what the switch
// uses. From "-TIMER 10 20 -FAST", -TIMER is passed with 10, 20 is left out as stray, and -FAST is
// passed.
GameSwitches ReadGameSwitches(const std::vector<std::string>& words) {
  GameSwitches read;
  std::size_t i = 0;
  while (i < words.size()) {
    const std::size_t start = i++;
    const GameSwitch* entry = FindGameSwitch(words[start]);
    // The words up to the next switch belong to this one.
    std::size_t end = i;
    while (end < words.size() && !StartsAnother(words[end])) ++end;
    if (entry == nullptr) {
      // An "@FILE" stands alone; anything else takes its arguments with it.
      if (words[start].front() == '@') end = i;
      read.leftOut.push_back({JoinedRun(words, start, end), LeftOutReason::kNotTheGames});
      i = end;
      continue;
    }
    PassedSwitch passed{entry, {}};
    bool good = true;
    switch (entry->argument) {
      case kNone:
      case kNetwork:
        break;
      case kNetworkValue:
        // The value is stepped over unchecked, so it is neither passed nor reported as stray.
        if (i < end) ++i;
        break;
      case kNumber:
        if (i < end) {
          if (auto value = Number(words[i], *entry)) {
            passed.arguments.push_back(std::to_string(*value));
          } else {
            good = false;
          }
          // A bad word is used up as well, so the entry shows it next to its switch and it is not
          // reported a second time.
          ++i;
        } else {
          good = false;
        }
        break;
      case kFile:
        if (i < end && IsPlainDosName(words[i])) {
          passed.arguments.push_back(words[i]);
        } else {
          good = false;
        }
        if (i < end) ++i;
        break;
      case kFiles:
        for (; i < end; ++i) {
          // One bad name drops the whole -FILE, but the loop runs on so that the entry shows all
          // its words.
          if (!IsPlainDosName(words[i])) good = false;
          passed.arguments.push_back(words[i]);
        }
        good = good && !passed.arguments.empty();
        break;
    }
    if (!good) {
      read.leftOut.push_back({JoinedRun(words, start, i), LeftOutReason::kBadArgument});
    } else if (entry->argument != kNetwork && entry->argument != kNetworkValue) {
      read.passed.push_back(std::move(passed));
    }
    // Words after the arguments a switch takes are stray.
    if (i < end) {
      read.leftOut.push_back({JoinedRun(words, i, end), LeftOutReason::kNotTheGames});
      i = end;
    }
  }
  return read;
}

// A second call with the same switches would list the lacking ones again. They also stay in
// switches.passed, so LoadedSlot still sees a -LOADGAME the engine lacks.
std::vector<std::string> EngineSwitchWords(
    const Engine& engine, GameSwitches& switches,
    const std::function<std::string(const std::string&)>& hostName) {
  std::vector<std::string> words;
  bool records = false;
  for (const PassedSwitch& passed : switches.passed) {
    const std::string_view name = passed.game->name;
    if (std::find(engine.lacks.begin(), engine.lacks.end(), name) != engine.lacks.end()) {
      std::vector<std::string> shown = {std::string(name)};
      shown.insert(shown.end(), passed.arguments.begin(), passed.arguments.end());
      switches.leftOut.push_back({Joined(shown), LeftOutReason::kEngineLacks});
      continue;
    }
    words.push_back(Lower(name));
    const bool files = passed.game->argument == kFile || passed.game->argument == kFiles;
    for (const std::string& argument : passed.arguments) {
      words.push_back(files ? hostName(argument) : argument);
    }
    // Reached only by switches the engine has, so one that lacks -RECORD gets no recordingNeeds.
    records = records || name == "-RECORD";
  }
  if (records)
    words.insert(words.end(), engine.recordingNeeds.begin(), engine.recordingNeeds.end());
  return words;
}

int LoadedSlot(const GameSwitches& switches) {
  for (const PassedSwitch& passed : switches.passed) {
    // stoi cannot fail here: -LOADGAME is passed only with a number from 0 to 9. If it is
    // repeated, the first one counts.
    if (passed.game->name == "-LOADGAME") return std::stoi(passed.arguments.front());
  }
  return -1;
}

bool IsVanillaSavegame(std::string_view bytes) {
  if (bytes.size() < kSavegameHeaderBytes) return false;
  // The length is given because the literal holds NULs: 11 characters and 5 NULs make 16, and
  // measuring up to the first NUL would lose the last 5.
  constexpr std::string_view kVersion("version 109\0\0\0\0\0", 16);
  if (bytes.substr(24, 16) != kVersion) return false;
  // Without the cast, a byte from 0x80 up could be negative and slip past the upper limits below.
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  if (byte(40) > 4 || byte(41) < 1 || byte(41) > 4 || byte(42) < 1 || byte(42) > 32) return false;
  for (std::size_t player = 43; player < 47; ++player) {
    if (byte(player) > 1) return false;
  }
  return byte(43) == 1;
}

bool IsWoofSavegame(std::string_view bytes) {
  // The size test comes first because substr throws when its start lies past the end; 24 and 5
  // make 29.
  return bytes.size() >= 29 && bytes.substr(24, 5) == "Woof ";
}

bool EngineLoadsSavegame(SavegameCheck check, std::string_view firstBytes) {
  switch (check) {
    case SavegameCheck::kVanillaHeader:
      return IsVanillaSavegame(firstBytes);
    case SavegameCheck::kWoofHeader:
      return IsWoofSavegame(firstBytes);
    case SavegameCheck::kNone:
      // With kNone the bytes do not matter, and even an empty file gives true.
      break;
  }
  return true;
}

}  // namespace torvelin::gamestart
