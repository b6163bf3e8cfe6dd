#include "gamestart/network/partner_question.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace torvelin::gamestart {
namespace {

// ":" and ":0" are refused instead of falling back to the default port, which only a blank answer
// selects.
TEST(PartnerAnswer, EmptyOrPortWaitsAnAddressConnects) {
  struct Case {
    std::string answer;
    std::optional<Partner> expected;
  };
  const Case cases[] = {
      {"", Partner{true, {"", kDefaultNetworkPort}}},
      {"  \r", Partner{true, {"", kDefaultNetworkPort}}},
      {":5000", Partner{true, {"", 5000}}},
      {" partner.lan ", Partner{false, {"partner.lan", std::nullopt}}},
      {"10.0.0.2:3000", Partner{false, {"10.0.0.2", 3000}}},
      {"[::1]:3000", Partner{false, {"::1", 3000}}},
      {":0", std::nullopt},
      {":", std::nullopt},
      {":70000", std::nullopt},
      {"::1", Partner{false, {"::1", std::nullopt}}},
      {"partner lan", std::nullopt},
      {"partner.lan\nipxnet startserver 1", std::nullopt},
      {"\"partner\"", std::nullopt},
      {"partner;exit", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePartnerAnswer(c.answer), c.expected) << c.answer;
}

// Never consulted in the test that uses it, as no answer there parses.
bool TakeAll(const Partner&) {
  return true;
}

TEST(PartnerQuestion, AsksAgainUntilAnAnswerIsAcceptableAndStands) {
  // The second address is one where nobody waits.
  std::istringstream in("bad host\n:70000\n10.0.0.9\n10.0.0.2\n");
  std::ostringstream out;
  std::vector<Partner> offered;
  // Records what it is offered, which shows that unparsable lines never reach the caller.
  auto take = [&](const Partner& partner) {
    offered.push_back(partner);
    return partner.address.host != "10.0.0.9";
  };
  EXPECT_EQ(AskPartner(in, out, take), (Partner{false, {"10.0.0.2", std::nullopt}}));
  EXPECT_EQ(offered, (std::vector<Partner>{{false, {"10.0.0.9", std::nullopt}},
                                           {false, {"10.0.0.2", std::nullopt}}}));
  const std::string prompt =
      "Rechnername oder Adresse des Partners (leer: auf den Partner warten) : ";
  std::string text = out.str();
  std::size_t prompts = 0;
  for (std::size_t at = text.find(prompt); at != std::string::npos;
       at = text.find(prompt, at + 1)) {
    ++prompts;
  }
  // One prompt for each input line: two do not parse, `take` turns down the third and the fourth
  // stands.
  EXPECT_EQ(prompts, 4u) << text;
}

TEST(PartnerQuestion, GivesNothingWhenInputEnds) {
  // Input may end at once or after a refused answer; both must leave the loop.
  for (const char* input : {"", "bad host\n"}) {
    std::istringstream ended(input);
    std::ostringstream ignored;
    EXPECT_EQ(AskPartner(ended, ignored, TakeAll), std::nullopt) << input;
  }
}

}  // namespace
}  // namespace torvelin::gamestart
