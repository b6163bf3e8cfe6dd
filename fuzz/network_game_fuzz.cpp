// SET and the partner answer, as the game start reads them for a network game.
//
// The input is a role byte, the partner answer up to the first zero byte, and the rest as SET.
// Properties: the words hold only the bytes the game keeps in a word, in their order; a game
// that is not refused names a COM port 1 to 4, an IRQ 2 to 15 and 2 to 4 players; an accepted
// address reads back from its joined form; and nothing from SET or the answer reaches DOSBox or
// the engine except as the one value it stands for: every configuration line and autoexec
// command has the shape of its kind, with no control byte, quote, ';' or blank of its own, and
// every engine argument is one word of a hosting or joining call, never an announcing one; and
// the game's switches each engine is given are switches of the game with arguments of their form.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "gamestart/command/game_command.h"
#include "gamestart/engines.h"
#include "gamestart/network/network_game.h"
#include "gamestart/network/partner_question.h"
#include "gamestart/roads/game_switches.h"
#include "property.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;
using namespace gamestart;

bool IsWordByte(unsigned char c) {
  return c > ' ' && c <= 'z';
}

bool CleanValue(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
    return c > ' ' && c < 127 && c != '"' && c != ';' && c != '\\' && c != '\'';
  });
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    std::size_t blank = line.find(' ', start);
    fields.push_back(line.substr(start, blank - start));
    if (blank == std::string::npos) return fields;
    start = blank + 1;
  }
}

bool StartsWith(const std::string& text, const std::string& head) {
  return text.compare(0, head.size(), head) == 0;
}

// The shapes of the lines the settings may give, field by field.
bool ConfigLineHasItsShape(const std::string& line) {
  if (line == "[serial]" || line == "[ipx]" || line == "ipx=true") return true;
  std::vector<std::string> fields = Fields(line);
  if (!std::all_of(fields.begin(), fields.end(), CleanValue)) return false;
  const std::set<std::string> serial = {
      "serial1=nullmodem", "serial2=nullmodem", "serial3=nullmodem", "serial4=nullmodem",
      "serial1=modem",     "serial2=modem",     "serial3=modem",     "serial4=modem"};
  if (!serial.count(fields[0]) || !StartsWith(fields.back(), "irq:")) return false;
  if (fields.size() == 3)
    return StartsWith(fields[1], "port:") || StartsWith(fields[1], "listenport:");
  return fields.size() == 4 && StartsWith(fields[1], "server:") && StartsWith(fields[2], "port:");
}

// The engine's words for the game are a run of the game's switches, each followed by arguments of
// its own form, then what the engine needs for a recording: never an "@", a path, an engine's own
// switch or one the engine lacks.
bool EngineWordsHaveTheirShape(const gamestart::Engine& engine,
                               const std::vector<std::string>& words) {
  using gamestart::SwitchArgument;
  std::size_t i = 0;
  const std::size_t end =
      words.size() -
      (words.size() >= engine.recordingNeeds.size() &&
               std::equal(engine.recordingNeeds.begin(), engine.recordingNeeds.end(),
                          words.end() - static_cast<std::ptrdiff_t>(engine.recordingNeeds.size()))
           ? engine.recordingNeeds.size()
           : 0);
  while (i < end) {
    const gamestart::GameSwitch* entry = nullptr;
    for (const gamestart::GameSwitch& candidate : gamestart::GameSwitchTable()) {
      std::string lower(candidate.name);
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == words[i]) entry = &candidate;
    }
    if (entry == nullptr || entry->argument == SwitchArgument::kNetwork ||
        entry->argument == SwitchArgument::kNetworkValue ||
        std::find(engine.lacks.begin(), engine.lacks.end(), entry->name) != engine.lacks.end()) {
      return false;
    }
    ++i;
    auto plain = [&](std::size_t at) { return at < end && gamestart::IsPlainDosName(words[at]); };
    switch (entry->argument) {
      case SwitchArgument::kNone:
        break;
      case SwitchArgument::kNumber: {
        if (i >= end || words[i].empty() || words[i].size() > 5 ||
            !std::all_of(words[i].begin(), words[i].end(),
                         [](unsigned char c) { return std::isdigit(c); })) {
          return false;
        }
        const int value = std::stoi(words[i]);
        if (value < entry->lowest || value > entry->highest || std::to_string(value) != words[i]) {
          return false;
        }
        ++i;
        break;
      }
      case SwitchArgument::kFile:
        if (!plain(i)) return false;
        ++i;
        break;
      case SwitchArgument::kFiles:
        if (!plain(i)) return false;
        while (plain(i)) ++i;
        break;
      default:
        return false;
    }
  }
  return true;
}

bool AutoexecLineHasItsShape(const std::string& line) {
  std::vector<std::string> fields = Fields(line);
  if (!std::all_of(fields.begin(), fields.end(), CleanValue) || fields[0] != "ipxnet") return false;
  return (fields.size() == 3 && fields[1] == "startserver") ||
         (fields.size() == 4 && fields[1] == "connect");
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvelin;
  using namespace torvelin::gamestart;
  if (size == 0) return 0;
  const GameRole roles[] = {GameRole::Doom2, GameRole::SerialSetup, GameRole::IpxSetup};
  GameRole role = roles[data[0] % 3];
  std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t zero = rest.find('\0');
  std::string answer = rest.substr(0, zero);
  std::string set = zero == std::string::npos ? "" : rest.substr(zero + 1);

  std::vector<std::string> words = SplitResponseWords(set);
  std::string kept;
  for (unsigned char c : set) {
    if (IsWordByte(c)) kept += static_cast<char>(c);
  }
  std::string joined;
  for (const std::string& word : words) {
    PROPERTY(!word.empty() && std::all_of(word.begin(), word.end(),
                                          [](unsigned char c) { return IsWordByte(c); }),
             Escaped(word));
    joined += word;
  }
  PROPERTY(joined == kept, Escaped(set));

  for (const Engine& engine : kEngines) {
    GameSwitches switches = ReadGameSwitches(words);
    const std::vector<std::string> engineWords =
        EngineSwitchWords(engine, switches, [](const std::string& name) { return name; });
    PROPERTY(EngineWordsHaveTheirShape(engine, engineWords),
             std::string(engine.program) + " from " + Escaped(set));
  }

  NetworkGame game = ReadNetworkGame(role, words);
  if (game.refusal.empty()) {
    if (game.kind == NetworkKind::Cable || game.kind == NetworkKind::Modem) {
      PROPERTY(game.comPort >= 1 && game.comPort <= 4 && game.irq >= 2 && game.irq <= 15,
               Escaped(set));
    }
    if (game.kind == NetworkKind::Ipx) PROPERTY(game.nodes >= 2 && game.nodes <= 4, Escaped(set));
  }

  std::optional<Partner> partner = ParsePartnerAnswer(answer);
  if (partner && !partner->waits) {
    const HostAndPort& address = partner->address;
    auto again = ParseHostAndPort(JoinHostAndPort(address.host, address.port.value_or(2342)));
    PROPERTY(again && again->host == address.host, Escaped(answer));
  }
  if (game.NeedsPartner() && !partner) return 0;

  DosboxNetwork dosbox = DosboxNetworkSettings(game, partner);
  for (const std::string& line : dosbox.configLines) {
    PROPERTY(ConfigLineHasItsShape(line), Escaped(line) + " from " + Escaped(rest));
  }
  for (const std::string& line : dosbox.autoexecLines) {
    PROPERTY(AutoexecLineHasItsShape(line), Escaped(line) + " from " + Escaped(rest));
  }
  std::vector<std::string> arguments = SourcePortNetworkArguments(game, partner);
  if (!arguments.empty()) {
    PROPERTY(arguments[0] == "-privateserver" || arguments[0] == "-connect", arguments[0]);
  }
  for (const std::string& argument : arguments) {
    PROPERTY(CleanValue(argument) && argument != "-server" && argument != "-autojoin" &&
                 argument != "-localsearch",
             Escaped(argument) + " from " + Escaped(rest));
  }
  return 0;
}
