/*
 * Checks the partner question twice over: the parser with a table of single answers, and the
 * dialogue with string streams in place of the console. The dialogue tests compare the returned
 * Partner and look for fragments of the German output, so rewording a prompt or hint means
 * changing them too.
 */
#include "gamestart/partner_question.h"

#include <gtest/gtest.h>

#include <sstream>

namespace torvelin::gamestart {
namespace {

TEST(PartnerAnswer, EmptyOrPortWaitsAnAddressConnects) {
  struct Case {
    std::string answer;
    std::optional<Partner> expected;
  };
  // The refused answers hold a port out of range or missing, or a space, line break, quote or
  // semicolon inside the host, which must not survive as part of a name.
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

TEST(PartnerQuestion, AsksAgainUntilAnAnswerIsAcceptable) {
  // Two bad lines and a good one must give three prompts, as each refusal leads back to the
  // question.
  std::istringstream in("bad host\n:70000\n10.0.0.2\n");
  std::ostringstream out;
  EXPECT_EQ(AskPartner(in, out), (Partner{false, {"10.0.0.2", std::nullopt}}));
  const std::string prompt =
      "Rechnername oder Adresse des Partners (leer: auf den Partner warten) : ";
  std::string text = out.str();
  std::size_t prompts = 0;
  for (std::size_t at = text.find(prompt); at != std::string::npos;
       at = text.find(prompt, at + 1)) {
    ++prompts;
  }
  // The text is streamed so that a failure shows the dialogue.
  EXPECT_EQ(prompts, 3u) << text;
  EXPECT_NE(text.find("Verbinde mit 10.0.0.2:2342..."), std::string::npos) << text;
}

TEST(PartnerQuestion, TellsThePortOrTheVersionSixLimitAndGivesNothingWhenInputEnds) {
  std::istringstream waits(":4000\n");
  std::ostringstream out;
  EXPECT_EQ(AskPartner(waits, out), (Partner{true, {"", 4000}}));
  EXPECT_NE(out.str().find("Warte an Port 4000 auf den Partner..."), std::string::npos);

  std::istringstream versionSix("[::1]:3000\n");
  std::ostringstream hinted;
  EXPECT_EQ(AskPartner(versionSix, hinted), (Partner{false, {"::1", 3000}}));
  EXPECT_NE(hinted.str().find("keine IPv6-Adressen"), std::string::npos) << hinted.str();
  // The hint belongs to IPv6 hosts, so the waiting dialogue must not show it.
  EXPECT_EQ(out.str().find("IPv6"), std::string::npos) << out.str();

  // The single line is refused, and the next read meets the end of the input.
  std::istringstream ended("bad host\n");
  std::ostringstream ignored;
  EXPECT_EQ(AskPartner(ended, ignored), std::nullopt);
}

}  // namespace
}  // namespace torvelin::gamestart
