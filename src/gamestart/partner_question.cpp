/*
 * Turns one typed line into a Partner, which either waits on a port or connects to an address, and
 * asks again until a line parses. ParsePartnerAnswer holds the grammar and touches no stream,
 * while AskPartner reads and reports. The report for a waiting partner dereferences the port
 * without a check, so both waiting answers of the parser must carry one.
 */
#include "gamestart/partner_question.h"

#include <istream>
#include <ostream>
#include <string>

#include "gamestart/trimmed.h"

namespace torvelin::gamestart {

namespace {

// getline leaves the \r of a CRLF line in place, so "  \r" has to trim down to the empty answer.
constexpr std::string_view kBlanks = " \t\r";

}  // namespace

std::optional<Partner> ParsePartnerAnswer(std::string_view answer) {
  answer = Trimmed(answer, kBlanks);
  if (answer.empty()) return Partner{true, {"", kDefaultNetworkPort}};
  // A second colon rules out the port form: "::1" goes on to be read as an address, ":5000" is
  // parsed as "localhost:5000".
  if (answer.front() == ':' && answer.find(':', 1) == std::string_view::npos) {
    // ":PORT" waits on a port of the user's choosing; a host is needed to make a valid address.
    auto own = ParseHostAndPort("localhost" + std::string(answer));
    if (!own) return std::nullopt;
    return Partner{true, {"", own->port}};
  }
  auto partner = ParseHostAndPort(answer);
  if (!partner) return std::nullopt;
  return Partner{false, *partner};
}

std::optional<Partner> AskPartner(std::istream& in, std::ostream& out) {
  out << "Einer wartet auf den Partner, der andere verbindet sich mit ihm.\n";
  for (;;) {
    out << "Rechnername oder Adresse des Partners (leer: auf den Partner warten) : " << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
      out << "\n";
      return std::nullopt;
    }
    if (auto partner = ParsePartnerAnswer(line)) {
      if (partner->waits) {
        out << "Warte an Port " << *partner->address.port << " auf den Partner...\n";
      } else {
        // Both engines resolve names through SDL_net, which knows IPv4 alone.
        if (partner->address.host.find(':') != std::string::npos) {
          out << "Hinweis: DOSBox und Chocolate Doom erreichen keine IPv6-Adressen.\n";
        }
        // The default port is filled in for the message alone; the returned partner keeps its port
        // empty.
        out << "Verbinde mit "
            << JoinHostAndPort(partner->address.host,
                               partner->address.port.value_or(kDefaultNetworkPort))
            << "...\n";
      }
      return partner;
    }
    out << "Bitte einen Rechnernamen, eine IPv4- oder IPv6-Adresse und wahlweise :Port (1-65535) "
           "eingeben, oder nichts zum Warten.\n";
  }
}

}  // namespace torvelin::gamestart
