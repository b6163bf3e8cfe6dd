#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string_view>

#include "gamestart/network/network_game.h"

// The question a cable or IPX game needs before it starts: where the partner is, or whether to
// wait for the partner.
namespace torvelin::gamestart {

/// An answer to the partner question: empty waits on the default port, ":PORT" waits on PORT,
/// anything ParseHostAndPort accepts connects there. Other answers give nothing.
std::optional<Partner> ParsePartnerAnswer(std::string_view answer);

/// Asks on `out`, reads lines from `in` until one is acceptable, telling why an answer was not.
/// `take` is given each answer that reads as one and says whether it stands (it tells the user
/// why not itself); the question comes again when it does not. Gives nothing when the input ends
/// first.
std::optional<Partner> AskPartner(std::istream& in, std::ostream& out,
                                  const std::function<bool(const Partner&)>& take);

}  // namespace torvelin::gamestart
