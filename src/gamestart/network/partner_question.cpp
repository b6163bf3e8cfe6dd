/*
 * Turns a typed line into a Partner and repeats the question until an answer parses and the
 * caller's `take` accepts it. Parsing is separate from the dialogue, so it needs no streams.
 */
#include "gamestart/network/partner_question.h"

#include <istream>
#include <ostream>
#include <string>

#include "gamestart/messages.h"
#include "gamestart/trimmed.h"

namespace torvelin::gamestart {

namespace {

// Includes "\r" because std::getline removes only "\n" from lines ending in "\r\n".
constexpr std::string_view kBlanks = " \t\r";

}  // namespace

std::optional<Partner> ParsePartnerAnswer(std::string_view answer) {
  answer = Trimmed(answer, kBlanks);
  if (answer.empty()) return Partner{true, {"", kDefaultNetworkPort}};
  // The search for a second colon keeps "::1" out of this branch, so it is read as an IPv6
  // partner.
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

std::optional<Partner> AskPartner(std::istream& in, std::ostream& out,
                                  const std::function<bool(const Partner&)>& take) {
  out << messages::PartnerIntroduction() << "\n";
  for (;;) {
    out << messages::PartnerPrompt() << std::flush;
    std::string line;
    // Ends the prompt's line, since no typed line break did.
    if (!std::getline(in, line)) {
      out << "\n";
      return std::nullopt;
    }
    if (auto partner = ParsePartnerAnswer(line)) {
      if (take(*partner)) return partner;
      continue;
    }
    out << messages::WithinColumns(messages::PartnerAnswerRefused()) << "\n";
  }
}

}  // namespace torvelin::gamestart
