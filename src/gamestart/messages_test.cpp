#include "gamestart/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvelin::gamestart::messages {
namespace {

// Text from a batch line or the arguments goes to the user's terminal: a control character in it
// (C0, DEL, or C1 such as CSI U+009B) would be a command to the terminal, and bytes that are not
// UTF-8 could be read as C1 by a terminal in 8-bit mode.
TEST(ShownTest, ControlCharactersAndBrokenUtf8BecomeQuestionMarks) {
  using std::string_literals::operator""s;
  struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"DOOM2 @SET", "DOOM2 @SET"},
      {"Grüße „SET“ ☺ 😀", "Grüße „SET“ ☺ 😀"},
      {"a\x1b[2Jb\x7f", "a?[2Jb?"},
      {"a\xc2\x9b"
       "2Jb\xc2\x85",
       "a?2Jb?"},  // CSI and NEL as UTF-8
      {"\x9b"
       "31m",
       "?31m"},                   // a lone C1 byte
      {"\xc3", "?"},              // cut short
      {"\xc0\xaf", "??"},         // an overlong "/"
      {"\xed\xa0\x80", "?"},      // a surrogate
      {"\xf4\x90\x80\x80", "?"},  // beyond U+10FFFF
      {"\0x"s, "?x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(c.text), c.shown) << c.text;
}

// The waiting player reads the line off the screen to the partner, who types one of them.
TEST(WaitingForPartnerTest, NamesEveryAddressWithThePort) {
  struct {
    std::uint16_t port;
    std::vector<std::string> addresses;
    std::string line;
  } cases[] = {
      {2342,
       {"192.168.1.20"},
       "Warte an Port 2342 auf den Partner... Der Partner gibt ein: 192.168.1.20:2342"},
      {3000,
       {"192.168.1.20", "10.0.0.5"},
       "Warte an Port 3000 auf den Partner... Der Partner gibt ein: 192.168.1.20:3000 oder "
       "10.0.0.5:3000"},
      {2342,
       {"192.168.1.20", "10.0.0.5", "172.17.0.1"},
       "Warte an Port 2342 auf den Partner... Der Partner gibt ein: 192.168.1.20:2342, "
       "10.0.0.5:2342 oder 172.17.0.1:2342"},
      {2342,
       {},
       "Warte an Port 2342 auf den Partner... Dieser Rechner ist in keinem Netzwerk; nur ein "
       "Partner auf ihm selbst erreicht ihn: 127.0.0.1:2342"},
  };
  for (const auto& c : cases) EXPECT_EQ(WaitingForPartner(c.port, c.addresses), c.line);
}

}  // namespace
}  // namespace torvelin::gamestart::messages
