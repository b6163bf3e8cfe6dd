#include "gamestart/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/cp437.h"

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

// The columns a line takes on the terminal: one a character.
std::size_t Columns(std::string_view line) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < line.size(); ++columns) at += DecodeUtf8(line, at).length;
  return columns;
}

TEST(WithinColumnsTest, LongLinesBreakAtTheirLastBlankWithinTheWidth) {
  const std::string eighty = std::string(39, 'a') + " " + std::string(40, 'b');
  const std::string umlauts = std::string(39, 'a') + " " + std::string(38, 'b') + "äö";
  struct {
    std::string text;
    std::size_t columns;
    std::string wrapped;
  } cases[] = {
      {"kurz", 80, "kurz"},
      {eighty, 80, eighty},
      {umlauts, 80, umlauts},  // two bytes each, one column each
      {eighty + "c", 80, std::string(39, 'a') + "\n  " + std::string(40, 'b') + "c"},
      {"eins zwei drei vier", 10, "eins zwei\n  drei\n  vier"},
      {"  eins zwei drei", 10, "  eins\n    zwei\n    drei"},
      {"a\nb c d e f g\n", 5, "a\nb c d\n  e f\n  g\n"},
      {"ein Wort_das_zu_lang_ist bleibt", 10, "ein\n  Wort_das_zu_lang_ist\n  bleibt"},
      {"x Wort_das_zu_lang_ist", 10, "x\n  Wort_das_zu_lang_ist"},
      {"Wort_das_zu_lang_ist", 10, "Wort_das_zu_lang_ist"},
      {"eins  zwei   ", 6, "eins\n  zwei"},
      // A quoted name is a path to type: its blanks are no place for a break.
      {"Geben Sie „/a b/c d“ ein.", 16, "Geben Sie\n  „/a b/c d“\n  ein."},
      {"Sie „/ein langer Pfad/mit Blanks“ ein", 12, "Sie\n  „/ein langer Pfad/mit Blanks“\n  ein"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithinColumns(c.text, c.columns), c.wrapped) << c.text;
  }
}

TEST(UsageTest, EveryLineIsWithinTheTerminalsWidth) {
  for (const char* name : {"torvelin-start", "ein-sehr-langer-name-des-programms-der-spielstart"}) {
    const std::string usage = Usage(name);
    std::size_t start = 0;
    for (std::size_t end = usage.find('\n'); start <= usage.size();
         start = end + 1, end = usage.find('\n', start)) {
      const std::string_view line =
          std::string_view(usage).substr(start, end == std::string::npos ? end : end - start);
      EXPECT_LE(Columns(line), kColumns) << line;
      if (end == std::string::npos) break;
    }
    EXPECT_NE(usage.find(std::string("Aufruf: ") + name + " --prepare"), std::string::npos);
  }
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
