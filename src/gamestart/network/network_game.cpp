/*
 * Turns the command words of a network game into a NetworkGame, and that into either DOSBox
 * configuration and autoexec lines or the arguments of a source port. SplitResponseWords cuts text
 * into the kind of word list ReadNetworkGame takes; the serial and the IPX reader then fill the
 * kind, ports, interrupt, node count and dialled host. Input that cannot be played does not throw:
 * it comes back as a refusal text inside the NetworkGame, and the two output functions answer a
 * refused game with empty results. A partner's address is a separate input to them, and its
 * absence in a game that needs one is a logic error. Nothing is kept between calls.
 */
#include "gamestart/network/network_game.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "game/limits.h"
#include "gamestart/messages.h"

namespace torvelin::gamestart {

namespace {

// Taking the byte as unsigned puts those from 0x80 up above 'z', so they separate words just as
// blanks, control characters and "{", "|", "}", "~" do.
bool IsWordByte(unsigned char c) {
  return c > ' ' && c <= 'z';
}

// Empty text is not a number, and a sign is refused too, which std::from_chars alone would let
// through as "-5".
bool IsDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The drivers take the first occurrence of a switch, and its value from the word after it.
std::optional<std::size_t> FindSwitch(const std::vector<std::string>& words,
                                      std::string_view name) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (SameSwitch(words[i], name)) return i;
  }
  return std::nullopt;
}

// Nothing comes back both when the switch is missing and when it is the last word. Callers that
// must refuse a switch without a value therefore ask FindSwitch first. The value may itself be
// another switch; that is not checked here.
std::optional<std::string> SwitchValue(const std::vector<std::string>& words,
                                       std::string_view name) {
  auto at = FindSwitch(words, name);
  if (!at || *at + 1 >= words.size()) return std::nullopt;
  return words[*at + 1];
}

// The whole text has to be consumed, so "12x" fails. The limit of 8 characters counts leading
// zeros as well: "000000001" is refused although its value is 1.
std::optional<long> ParseNumber(std::string_view text, int base = 10) {
  long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || text.empty() || text.size() > 8) {
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
  if (!IsDigits(text)) return std::nullopt;
  auto value = ParseNumber(text);
  if (!value || *value < 1 || *value > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// inet_pton wants four complete decimal parts, so a short form such as "10.1" is not an address
// here.
bool IsIpv4(const std::string& text) {
  in_addr address{};
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIpv6(const std::string& text) {
  in6_addr address{};
  return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// Letters, digits and inner hyphens in labels of up to 63 bytes. A name whose last label is all
// digits would be read as a mistyped address, so it is not a name.
bool IsHostName(std::string_view text) {
  if (text.empty() || text.size() > 253) return false;
  std::string_view lastLabel;
  std::size_t start = 0;
  // The "<=" gives a name ending in a dot one more round with an empty label, which refuses it:
  // for "a." the second label starts at 2, the size of the text.
  while (start <= text.size()) {
    std::size_t end = text.find('.', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view label = text.substr(start, end - start);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (unsigned char c : label) {
      if (!std::isalnum(c) && c != '-') return false;
    }
    lastLabel = label;
    start = end + 1;
  }
  return !IsDigits(lastLabel);
}

bool IsHost(const std::string& host) {
  return IsIpv4(host) || IsHostName(host);
}

// Rows of the table below must stay in the order of their numbers, because ReadSerialGame finds a
// port's row at number - 1.
struct StandardPort {
  int number;
  long address;
  int irq;
};

// The ports the DOS driver knows, and DOSBox's fixed addresses for its serial1 to serial4.
constexpr std::array<StandardPort, game::kComPorts.highest> kStandardPorts{{
    {1, 0x3F8, 4},
    {2, 0x2F8, 3},
    {3, 0x3E8, 4},
    {4, 0x2E8, 3},
}};

NetworkGame Refused(NetworkKind kind, std::string why) {
  NetworkGame game;
  game.kind = kind;
  game.refusal = std::move(why);
  return game;
}

// "0x3F8" in any case: the address the driver uses instead of its COM port's own.
std::optional<int> PortOfAddress(std::string_view text) {
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  auto address = ParseNumber(text.substr(2), 16);
  if (!address) return std::nullopt;
  // Values are compared, not spellings, so "0x03f8" finds port 1 as well.
  for (const StandardPort& port : kStandardPorts) {
    if (port.address == *address) return port.number;
  }
  return std::nullopt;
}

// The modem's number: a host with an optional port, or twelve digits of an IPv4 address (three
// a byte) followed by the port's digits, as DOSBox's modem reads it.
std::optional<HostAndPort> ParseDialNumber(std::string_view number) {
  if (!IsDigits(number)) return ParseHostAndPort(number);
  if (number.size() < 12) return std::nullopt;
  std::string host;
  for (int i = 0; i < 4; ++i) {
    // Three digits always parse, so the optional holds a value. Going through a number also drops
    // the padding: "192168001020" becomes 192.168.1.20.
    long byte = *ParseNumber(number.substr(static_cast<std::size_t>(i) * 3, 3));
    if (byte > 255) return std::nullopt;
    host += (i ? "." : "") + std::to_string(byte);
  }
  HostAndPort dialed{host, std::nullopt};
  if (number.size() > 12) {
    // With sixteen digits, "1921680010202342", the last four give port 2342. Exactly twelve digits
    // leave the port unset, for PortOr to fill in.
    dialed.port = ParsePort(number.substr(12));
    if (!dialed.port) return std::nullopt;
  }
  return dialed;
}

NetworkGame ReadSerialGame(const std::vector<std::string>& words) {
  bool dials = FindSwitch(words, "-DIAL").has_value();
  // -DIAL wins when both switches are present, so a game never dials and answers at once.
  bool answers = !dials && FindSwitch(words, "-ANSWER").has_value();
  NetworkKind kind = dials || answers ? NetworkKind::Modem : NetworkKind::Cable;

  int comNumber = 1;
  for (const std::string& word : words) {
    // A bare "-COM" is passed over, while the first longer word with that prefix decides: "-COM2"
    // picks port 2, and "-COMX" refuses the game instead of being ignored.
    if (word.size() <= 4 || !SameSwitch(std::string_view(word).substr(0, 4), "-COM")) continue;
    auto number = IsDigits(word.substr(4)) ? ParseNumber(word.substr(4)) : std::nullopt;
    if (!number || !game::kComPorts.Holds(*number)) {
      return Refused(kind, messages::NoSuchComPort(word.substr(1)));
    }
    comNumber = static_cast<int>(*number);
    break;
  }

  NetworkGame game;
  game.kind = kind;
  game.comPort = comNumber;
  // Asking for the switch itself makes a -PORT without a value a refusal rather than a silent fall
  // back to the COM port.
  if (FindSwitch(words, "-PORT")) {
    auto address = SwitchValue(words, "-PORT");
    auto port = address ? PortOfAddress(*address) : std::nullopt;
    if (!port) {
      return Refused(kind, messages::NoStandardPortAddress(address.value_or("")));
    }
    game.comPort = *port;
  }
  // The interrupt follows the COM number and not the address: "-COM1 -PORT 0x2F8" gives comPort 2
  // with IRQ 4, unless -IRQ overrides it.
  game.irq = kStandardPorts[static_cast<std::size_t>(comNumber - 1)].irq;
  if (FindSwitch(words, "-IRQ")) {
    auto text = SwitchValue(words, "-IRQ");
    auto irq = text && IsDigits(*text) ? ParseNumber(*text) : std::nullopt;
    // IRQ 1 is the keyboard's: DOSBox delivers no serial interrupts on it. A source port's
    // network has no IRQ at all, so only DOSBox refuses such a game; the question's empty
    // answer is 1.
    if (!irq || *irq < 2 || *irq > 15) {
      // Only the DOSBox refusal is set and reading goes on, so a source port still gets a complete
      // game. The irq keeps its standard value.
      game.dosboxRefusal = messages::NoPossibleIrq(text.value_or(""));
    } else {
      game.irq = static_cast<int>(*irq);
    }
  }

  game.answers = answers;
  if (dials) {
    // The front() below needs a non-empty word, which the words of SplitResponseWords always are.
    auto number = SwitchValue(words, "-DIAL");
    // An empty number leaves the next switch where the number belongs.
    if (!number || number->front() == '-') {
      return Refused(kind, messages::NoDialNumber());
    }
    auto dialed = ParseDialNumber(*number);
    if (!dialed) {
      return Refused(kind, messages::NoDialableNumber(number.value_or("")));
    }
    game.dialNumber = *number;
    game.dialed = *dialed;
  }
  return game;
}

NetworkGame ReadIpxGame(const std::vector<std::string>& words) {
  NetworkGame game;
  game.kind = NetworkKind::Ipx;
  // Two players are assumed when -NODES is absent; a -NODES with a missing or impossible count
  // refuses the game instead.
  game.nodes = 2;
  if (FindSwitch(words, "-NODES")) {
    auto text = SwitchValue(words, "-NODES");
    auto nodes = text && IsDigits(*text) ? ParseNumber(*text) : std::nullopt;
    if (!nodes || !game::kPlayers.Holds(*nodes)) {
      return Refused(NetworkKind::Ipx, messages::NoPossiblePlayerCount(text.value_or("")));
    }
    game.nodes = static_cast<int>(*nodes);
  }
  return game;
}

// Starting a cable or IPX game without knowing who waits would start one that never meets.
void RequirePartner(const NetworkGame& game, const std::optional<Partner>& partner) {
  if (game.NeedsPartner() && !partner) {
    throw std::logic_error("a cable or IPX game needs the partner question's answer");
  }
}

std::uint16_t PortOr(const HostAndPort& address) {
  return address.port.value_or(kDefaultNetworkPort);
}

}  // namespace

bool SameSwitch(std::string_view word, std::string_view name) {
  // The sizes must be compared first, since std::equal reads as many bytes of the name as the word
  // has. Whole words have to match, so "-PORTS" is not "-PORT".
  return word.size() == name.size() &&
         std::equal(word.begin(), word.end(), name.begin(), [](unsigned char a, unsigned char b) {
           return std::toupper(a) == std::toupper(b);
         });
}

std::vector<std::string> SplitResponseWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !IsWordByte(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && IsWordByte(static_cast<unsigned char>(text[i]))) ++i;
    // Separators at the end of the text leave an empty run, which must not become a word.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Three forms are told apart: "[::1]:2342" with brackets and an optional port, "::1" with more
// than one colon, and "host:2342" with at most one.
std::optional<HostAndPort> ParseHostAndPort(std::string_view text) {
  HostAndPort result;
  std::string_view portText;
  bool hasPort = false;
  if (!text.empty() && text.front() == '[') {
    std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    result.host = std::string(text.substr(1, close - 1));
    if (!IsIpv6(result.host)) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      portText = rest.substr(1);
      hasPort = true;
    }
  } else if (std::count(text.begin(), text.end(), ':') > 1) {
    // Without brackets every colon belongs to the address, so "::1:2342" is read as an address
    // without a port.
    result.host = std::string(text);
    if (!IsIpv6(result.host)) return std::nullopt;
  } else {
    std::size_t colon = text.find(':');
    result.host = std::string(text.substr(0, colon));
    if (!IsHost(result.host)) return std::nullopt;
    if (colon != std::string_view::npos) {
      portText = text.substr(colon + 1);
      hasPort = true;
    }
  }
  // Kept apart from portText so that "host:" with nothing after the colon is refused, not taken as
  // a host without a port.
  if (hasPort) {
    result.port = ParsePort(portText);
    if (!result.port) return std::nullopt;
  }
  return result;
}

std::string JoinHostAndPort(const std::string& host, std::uint16_t port) {
  // An IPv6 host gets its brackets back, as its own colons would otherwise run into the port's;
  // ParseHostAndPort reads the result again.
  std::string joined = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return joined + ":" + std::to_string(port);
}

NetworkGame ReadNetworkGame(GameRole role, const std::vector<std::string>& words) {
  switch (role) {
    case GameRole::SerialSetup:
      return ReadSerialGame(words);
    case GameRole::IpxSetup:
      return ReadIpxGame(words);
    case GameRole::Doom2:
      break;
  }
  return NetworkGame{};
}

DosboxNetwork DosboxNetworkSettings(const NetworkGame& game,
                                    const std::optional<Partner>& partner) {
  DosboxNetwork settings;
  if (!game.refusal.empty() || !game.dosboxRefusal.empty() || game.kind == NetworkKind::Normal) {
    return settings;
  }
  // Comes after the early return, so a refused game gives empty settings instead of an exception.
  // The cable and IPX cases below dereference the partner on the strength of this check.
  RequirePartner(game, partner);
  std::string serial = "serial" + std::to_string(game.comPort) + "=";
  std::string irq = " irq:" + std::to_string(game.irq);
  switch (game.kind) {
    case NetworkKind::Cable:
      settings.configLines.push_back("[serial]");
      // A nullmodem without "server:" listens on its port, one with it connects to that host, so
      // exactly one of the two players has to wait.
      if (partner->waits) {
        settings.configLines.push_back(
            serial + "nullmodem port:" + std::to_string(PortOr(partner->address)) + irq);
      } else {
        settings.configLines.push_back(serial + "nullmodem server:" + partner->address.host +
                                       " port:" + std::to_string(PortOr(partner->address)) + irq);
      }
      break;
    case NetworkKind::Modem:
      // The driver dials or answers itself through the modem. Only the answering side takes
      // calls; listenport 0 keeps the dialling one from listening at all (its default is 23).
      settings.configLines.push_back("[serial]");
      settings.configLines.push_back(serial + "modem listenport:" +
                                     std::to_string(game.answers ? kDefaultNetworkPort : 0) + irq);
      break;
    case NetworkKind::Ipx:
      settings.configLines.push_back("[ipx]");
      settings.configLines.push_back("ipx=true");
      if (partner->waits) {
        // ipxnet is a command of DOSBox's shell and not a setting, so it goes to the autoexec
        // lines; it needs the "ipx=true" above.
        settings.autoexecLines.push_back("ipxnet startserver " +
                                         std::to_string(PortOr(partner->address)));
      } else {
        settings.autoexecLines.push_back("ipxnet connect " + partner->address.host + " " +
                                         std::to_string(PortOr(partner->address)));
      }
      break;
    case NetworkKind::Normal:
      break;
  }
  return settings;
}

std::vector<std::string> SourcePortNetworkArguments(const NetworkGame& game,
                                                    const std::optional<Partner>& partner) {
  // dosboxRefusal is not tested here, because an impossible IRQ does not matter to a source port.
  if (!game.refusal.empty() || game.kind == NetworkKind::Normal) return {};
  RequirePartner(game, partner);
  // In a modem game the switches settle who hosts and no partner is needed, so partner may only be
  // dereferenced for the other kinds.
  bool hosts = game.kind == NetworkKind::Modem ? game.answers : partner->waits;
  int players = game.kind == NetworkKind::Ipx ? game.nodes : 2;
  if (hosts) {
    std::uint16_t port =
        game.kind == NetworkKind::Modem ? kDefaultNetworkPort : PortOr(partner->address);
    return {"-privateserver", "-nodes", std::to_string(players), "-port", std::to_string(port)};
  }
  // The dialled number takes the place of the partner's address in a modem game; a missing port
  // becomes the default one, the same the answering side hosts on.
  const HostAndPort& target = game.kind == NetworkKind::Modem ? game.dialed : partner->address;
  return {"-connect", JoinHostAndPort(target.host, PortOr(target)), "-port", "0"};
}

}  // namespace torvelin::gamestart
