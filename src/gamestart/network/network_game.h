#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The network side of the game start: which kind of game SET asks for, who waits and who
// connects, and what DOSBox or a source port needs to be told for it. Everything here is pure;
// the game start program reads SET, asks the partner question and writes the files.
namespace torvelin::gamestart {

/// The name the game start was started by: the game itself or one of its two network drivers.
enum class GameRole { Doom2, SerialSetup, IpxSetup };

/// The words of a response file as the game and its drivers read them: split at every byte up to
/// the blank and at every byte above "z" (so line ends, tabs and umlauts all separate words).
std::vector<std::string> SplitResponseWords(std::string_view text);

/// Whether a word of a response file is the switch `name`: compared without regard to case, as
/// the game and its drivers do.
bool SameSwitch(std::string_view word, std::string_view name);

/// The port both engines use for the waiting side when nobody names one. Above 1024, so no
/// privileges are needed (DOSBox's own default, 23, is reserved for root).
inline constexpr std::uint16_t kDefaultNetworkPort = 2342;

/// A partner's (or the own listening) address: a host name, an IPv4 address or an IPv6 address
/// (held without brackets), and the port when one was given.
struct HostAndPort {
  std::string host;
  std::optional<std::uint16_t> port;
  bool operator==(const HostAndPort&) const = default;
};

/// "host", "host:port", "1.2.3.4:port", "::1" or "[::1]:port"; nothing else (no blanks, quotes,
/// ';', line breaks, empty host, port outside 1 to 65535). An empty text is not an address.
std::optional<HostAndPort> ParseHostAndPort(std::string_view text);

/// The host as a source port and DOSBox's "ipxnet connect" expect it joined to a port:
/// "host:port", "[v6]:port".
std::string JoinHostAndPort(const std::string& host, std::uint16_t port);

enum class NetworkKind { Normal, Cable, Modem, Ipx };

/// The game SET describes for the role it was started by.
struct NetworkGame {
  NetworkKind kind = NetworkKind::Normal;
  int comPort = 0;            // cable and modem: 1 to 4, the port whose address the driver uses
  int irq = 0;                // cable and modem: the IRQ the driver listens on
  bool answers = false;       // modem: -ANSWER, waits for the call
  HostAndPort dialed;         // modem with -DIAL: whom the call goes to
  std::string dialNumber;     // modem with -DIAL: the number as SET holds it (the driver dials it)
  int nodes = 0;              // IPX: the players the game waits for
  std::string refusal;        // not empty: this SET cannot be played here, and why (messages.h)
  std::string dosboxRefusal;  // not empty: DOSBox cannot play this SET (a source port can), and why

  /// Cable and IPX games do not say who waits and who connects: the user must be asked.
  bool NeedsPartner() const { return kind == NetworkKind::Cable || kind == NetworkKind::Ipx; }
};

/// Reads SET's words (from SplitResponseWords) for a start under the given role. Switches are
/// compared case-insensitively, as the drivers do.
NetworkGame ReadNetworkGame(GameRole role, const std::vector<std::string>& words);

/// The answer to the partner question: wait for the partner on a port, or connect to one.
struct Partner {
  bool waits = true;
  HostAndPort address;  // waits: host empty, port the own port; connects: the partner
  bool operator==(const Partner&) const = default;
};

/// What a DOSBox configuration needs for the game: whole lines for the sections after the
/// game start's own ones (section headers included) and the autoexec commands that go before the
/// game's command line. Both empty for a normal game.
struct DosboxNetwork {
  std::vector<std::string> configLines;
  std::vector<std::string> autoexecLines;
};

/// `partner` is required when `game.NeedsPartner()` (std::logic_error otherwise); a refused game
/// gives nothing.
DosboxNetwork DosboxNetworkSettings(const NetworkGame& game, const std::optional<Partner>& partner);

/// The source port's arguments for the game, to stand before "@SET" (so they win over SET's own
/// -PORT, which names a serial port address or an IPX socket, not a UDP port). Empty for a normal
/// game. Only private hosting and direct connection: nothing is announced or broadcast.
std::vector<std::string> SourcePortNetworkArguments(const NetworkGame& game,
                                                    const std::optional<Partner>& partner);

}  // namespace torvelin::gamestart
