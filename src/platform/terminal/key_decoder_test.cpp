#include "platform/terminal/key_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "platform/terminal/keyboard.h"

namespace torvelin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Keys = std::vector<std::string>;

struct Case {
  Case(const char* terminal, std::string bytes, std::string key, std::string then = {})
      : terminal(terminal), bytes(std::move(bytes)), key(std::move(key)), then(std::move(then)) {}

  const char* terminal;
  std::string bytes;
  std::string key;   // empty: the bytes give no key
  std::string then;  // a second key the bytes give, if any
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.terminal << " ";
  for (unsigned char byte : c.bytes) {
    if (byte < 0x20 || byte >= 0x7F) {
      *os << "\\x" << std::hex << int{byte} << std::dec;
    } else {
      *os << byte;
    }
  }
}

std::string X(char scanCode) {
  return keys::Extended(scanCode);
}

/// Feeds all bytes at once, then reports the timeout.
Keys DecodeWhole(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys = decoder.Feed(bytes);
  for (auto& key : decoder.Timeout()) keys.push_back(key);
  return keys;
}

/// Feeds one byte per read, as a slow line would deliver them.
Keys DecodeBytewise(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys;
  for (char byte : bytes) {
    for (auto& key : decoder.Feed(std::string(1, byte))) keys.push_back(key);
  }
  for (auto& key : decoder.Timeout()) keys.push_back(key);
  return keys;
}

Keys Expected(const Case& c) {
  Keys keys;
  if (!c.key.empty()) keys.push_back(c.key);
  if (!c.then.empty()) keys.push_back(c.then);
  keys.push_back("z");
  return keys;
}

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

// Each sequence is followed by "z": the key comes out whole and nothing leaks into the next key,
// whether the bytes arrive in one read or one by one.
TEST_P(KeyDecoderTable, DecodesSequenceWholeInOneReadAndSplit) {
  const Case& c = GetParam();
  KeyDecoder whole;
  EXPECT_EQ(DecodeWhole(whole, c.bytes + "z"), Expected(c)) << c.terminal;
  EXPECT_FALSE(whole.Pending());
  KeyDecoder split;
  EXPECT_EQ(DecodeBytewise(split, c.bytes + "z"), Expected(c)) << c.terminal;
}

INSTANTIATE_TEST_SUITE_P(
    ExtendedKeys, KeyDecoderTable,
    ::testing::Values(
        Case{"xterm", "\x1b[A", X(keys::kUp)}, Case{"xterm", "\x1b[B", X(keys::kDown)},
        Case{"xterm", "\x1b[C", X(keys::kRight)}, Case{"xterm", "\x1b[D", X(keys::kLeft)},
        Case{"xterm", "\x1b[H", X(keys::kHome)}, Case{"xterm", "\x1b[F", X(keys::kEnd)},
        Case{"xterm", "\x1b[2~", X(keys::kInsert)}, Case{"xterm", "\x1b[3~", X(keys::kDelete)},
        Case{"xterm", "\x1b[5~", X(keys::kPageUp)}, Case{"xterm", "\x1b[6~", X(keys::kPageDown)},
        Case{"xterm app", "\x1bOA", X(keys::kUp)}, Case{"xterm app", "\x1bOB", X(keys::kDown)},
        Case{"xterm app", "\x1bOC", X(keys::kRight)}, Case{"xterm app", "\x1bOD", X(keys::kLeft)},
        Case{"xterm app", "\x1bOH", X(keys::kHome)}, Case{"xterm app", "\x1bOF", X(keys::kEnd)},
        Case{"xterm Ctrl", "\x1b[1;5A", X(keys::kUp)},
        Case{"xterm Shift", "\x1b[1;2D", X(keys::kLeft)},
        Case{"xterm Alt", "\x1b[1;3H", X(keys::kHome)},
        Case{"xterm Ctrl", "\x1b[5;5~", X(keys::kPageUp)},
        Case{"xterm Shift", "\x1b[3;2~", X(keys::kDelete)},
        Case{"old xterm Ctrl", "\x1bO5C", X(keys::kRight)},
        Case{"VT220 Find", "\x1b[1~", X(keys::kHome)},
        Case{"VT220 Select", "\x1b[4~", X(keys::kEnd)}, Case{"rxvt", "\x1b[7~", X(keys::kHome)},
        Case{"rxvt", "\x1b[8~", X(keys::kEnd)}, Case{"rxvt Shift", "\x1b[a", X(keys::kUp)},
        Case{"rxvt Shift", "\x1b[d", X(keys::kLeft)}, Case{"rxvt Ctrl", "\x1bOb", X(keys::kDown)},
        Case{"rxvt Ctrl", "\x1bOc", X(keys::kRight)}, Case{"rxvt Ctrl", "\x1b[7^", X(keys::kHome)},
        Case{"rxvt Shift", "\x1b[8$", X(keys::kEnd)},
        Case{"rxvt Ctrl+Shift", "\x1b[6@", X(keys::kPageDown)},
        Case{"rxvt Shift", "\x1b[2$", X(keys::kInsert)},
        Case{"Linux console", "\x1b[1~", X(keys::kHome)},
        Case{"Linux console", "\x1b[4~", X(keys::kEnd)},
        Case{"Linux console", "\x1b[A", X(keys::kUp)},
        Case{"Linux console", "\x1b[3~", X(keys::kDelete)}));

INSTANTIATE_TEST_SUITE_P(
    PlainKeys, KeyDecoderTable,
    ::testing::Values(
        Case{"Enter", "\r", "\r"}, Case{"Enter as LF", "\n", "\r"},
        Case{"keypad Enter", "\x1bOM", "\r"}, Case{"keypad digit", "\x1bOr", "2"},
        Case{"Backspace DEL", "\x7f", "\b"}, Case{"Backspace BS", "\b", "\b"},
        Case{"Tab", "\t", "\t"}, Case{"letter", "a", "a"}, Case{"umlaut", "\xc3\xa4", "\x84"},
        Case{"capital umlaut", "\xc3\x9c", "\x9a"}, Case{"sharp s", "\xc3\x9f", "\xe1"},
        Case{"box drawing", "\xe2\x95\x94", "\xc9"}, Case{"euro, not in CP437", "\xe2\x82\xac", ""},
        Case{"emoji, not in CP437", "\xf0\x9f\x98\x80", ""}, Case{"invalid UTF-8 lead", "\xff", ""},
        Case{"Ctrl+Space", std::string(1, '\0'), ""}));

INSTANTIATE_TEST_SUITE_P(
    UnknownSequences, KeyDecoderTable,
    ::testing::Values(Case{"xterm F1", "\x1bOP", ""}, Case{"xterm F5", "\x1b[15~", ""},
                      Case{"xterm Ctrl+F1", "\x1b[1;5P", ""}, Case{"Shift+Tab", "\x1b[Z", ""},
                      Case{"Linux console F1", "\x1b[[A", ""},
                      Case{"rxvt Shift+F11", "\x1b[23$", ""},
                      Case{"device attributes reply", "\x1b[?64;1;2c", ""},
                      Case{"bracketed paste mark", "\x1b[200~", ""},
                      Case{"intermediate byte", "\x1b[1 q", ""}, Case{"keypad 5", "\x1b[E", ""}));

// A printable key that comes with its Esc is that key with Alt: the DOS Alt key where there is
// one, else nothing. A key that is not printable after Esc is a key of its own: Esc comes out
// first, then the key.
INSTANTIATE_TEST_SUITE_P(
    AltKeys, KeyDecoderTable,
    ::testing::Values(Case{"Alt+x", "\x1bx", X(45)},
                      Case{"Alt+Shift+a",
                           "\x1b"
                           "A",
                           X(30)},
                      Case{"Alt+q", "\x1bq", X(16)}, Case{"Alt+m", "\x1bm", X(50)},
                      Case{"Alt+1",
                           "\x1b"
                           "1",
                           X(static_cast<char>(120))},
                      Case{"Alt+0",
                           "\x1b"
                           "0",
                           X(static_cast<char>(129))},
                      Case{"Alt+=", "\x1b=", X(static_cast<char>(131))},
                      Case{"Alt+Space", "\x1b ", ""}, Case{"Alt+!", "\x1b!", ""},
                      Case{"Alt+umlaut", "\x1b\xc3\xa4", ""},
                      Case{"Alt+euro, not in CP437", "\x1b\xe2\x82\xac", ""},
                      Case{"Alt+Enter", "\x1b\r", "\x1b", "\r"},
                      Case{"Esc, Backspace", "\x1b\x7f", "\x1b", "\b"},
                      Case{"Esc, Tab", "\x1b\t", "\x1b", "\t"},
                      Case{"Esc, Ctrl+Space", std::string("\x1b\0", 2), "\x1b", ""}));

TEST(KeyDecoder, EscDelayIsReadAsNcursesReadsIt) {
  const struct {
    const char* value;
    int milliseconds;
  } cases[] = {
      {nullptr, kDefaultEscDelayMilliseconds},
      {"", kDefaultEscDelayMilliseconds},
      {"25", 25},
      {"0", 0},
      {"1500", 1500},
      {"-5", kDefaultEscDelayMilliseconds},
      {"10ms", kDefaultEscDelayMilliseconds},
      {" 10", kDefaultEscDelayMilliseconds},
      {"99999999999", kDefaultEscDelayMilliseconds},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscDelayMilliseconds(c.value), c.milliseconds) << (c.value ? c.value : "unset");
  }
  // Long enough for a sequence that a slow link delivers in two parts, 80 ms apart.
  EXPECT_GE(kDefaultEscDelayMilliseconds, 300);
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("\x1b"), IsEmpty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_THAT(decoder.Timeout(), ElementsAre("\x1b"));
  EXPECT_FALSE(decoder.Pending());
  EXPECT_THAT(decoder.Feed("a"), ElementsAre("a"));
}

TEST(KeyDecoder, EscBeforeAnotherEscOrSequenceIsItsOwnKey) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("\x1b\x1b"), ElementsAre("\x1b"));
  EXPECT_THAT(decoder.Timeout(), ElementsAre("\x1b"));
  EXPECT_THAT(decoder.Feed("\x1b\x1b[B"), ElementsAre("\x1b", X(keys::kDown)));
  EXPECT_THAT(decoder.Feed("\x1b\x1bs\x1b[A\x1b"), ElementsAre("\x1b", X(31), X(keys::kUp)));
  EXPECT_THAT(decoder.Feed("\r"), ElementsAre("\x1b", "\r"));
}

// Esc typed on its own, then a key: the caller says that the key did not come with the Esc, and
// both keys come out. A sequence that a slow link splits after its Esc is still one key.
TEST(KeyDecoder, EscApartFromTheNextKeyIsTheEscKey) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("\x1b"), IsEmpty());
  EXPECT_TRUE(decoder.AwaitsAltKey());
  decoder.Apart();
  EXPECT_FALSE(decoder.AwaitsAltKey());
  EXPECT_TRUE(decoder.Pending()) << "a sequence may still follow";
  EXPECT_THAT(decoder.Feed("x"), ElementsAre("\x1b", "x"));

  EXPECT_THAT(decoder.Feed("\x1b"), IsEmpty());
  decoder.Apart();
  EXPECT_THAT(decoder.Feed("[A"), ElementsAre(X(keys::kUp)));
  EXPECT_THAT(decoder.Feed("\x1bx"), ElementsAre(X(45)))
      << "the next Esc with its key is Alt again";

  // Esc comes out at once; only the character still arriving after it waits.
  EXPECT_THAT(decoder.Feed("\x1b"), IsEmpty());
  decoder.Apart();
  EXPECT_THAT(decoder.Feed("\xc3"), ElementsAre("\x1b"));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_THAT(decoder.Feed("\xa4"), ElementsAre("\x84"));

  // Only a lone Esc can be apart from its key.
  EXPECT_THAT(decoder.Feed("\x1b["), IsEmpty());
  EXPECT_FALSE(decoder.AwaitsAltKey());
  decoder.Apart();
  EXPECT_THAT(decoder.Feed("B"), ElementsAre(X(keys::kDown)));
}

// The string controls (a window title, a terminal's reply) are dropped whole up to BEL or ST,
// however they are split between reads and whether or not the reads come apart; the keys
// around them stay.
TEST(KeyDecoder, StringControlsAreDroppedWholeUpToTheirEnd) {
  const struct {
    const char* what;
    std::string bytes;
    Keys keys;  // with "a" typed before and "z" after the bytes
  } cases[] = {
      {"OSC title, BEL", "\x1b]0;title\a", {"a", "z"}},
      {"OSC title, ST", "\x1b]0;title\x1b\\", {"a", "z"}},
      {"OSC, long and with UTF-8", "\x1b]2;" + std::string(300, 'x') + "\xc3\xa4\a", {"a", "z"}},
      {"DCS", "\x1bP1$r0m\x1b\\", {"a", "z"}},
      {"APC", "\x1b_Gi=1;OK\x1b\\", {"a", "z"}},
      {"PM", "\x1b^privat\a", {"a", "z"}},
      {"SOS", "\x1bXtext\x1b\\", {"a", "z"}},
      {"cut short by a sequence", "\x1b]0;t\x1b[A", {"a", X(keys::kUp), "z"}},
      {"ST on its own", "\x1b\\", {"a", "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = "a" + c.bytes + "z";
    for (bool apart : {false, true}) {
      for (std::size_t split = 0; split <= bytes.size(); ++split) {
        SCOPED_TRACE(testing::Message() << "split " << split << (apart ? ", apart" : ""));
        KeyDecoder decoder;
        Keys keys = decoder.Feed(bytes.substr(0, split));
        if (apart && decoder.AwaitsAltKey()) decoder.Apart();
        for (auto& key : decoder.Feed(bytes.substr(split))) keys.push_back(key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(decoder.Pending());
      }
    }
  }
}

// The replies to the start-up queries come among the keys, split anywhere: they give no key,
// and the decoder notes the cursor style reported and the device attributes that end them.
TEST(KeyDecoder, TerminalRepliesAreNotedAndNeverKeys) {
  const struct {
    const char* what;
    std::string bytes;
    std::optional<int> cursorStyle;
    bool deviceAttributes;
  } cases[] = {
      {"steady underline, then the attributes", "\x1bP1$r4 q\x1b\\\x1b[?64;1;2;22c", 4, true},
      {"blinking block, xterm's old valid flag", "\x1bP0$r1 q\x1b\\\x1b[?1;2c", 1, true},
      {"the parameter left out", "\x1bP1$r q\x1b\\", 0, false},
      {"invalid request: attributes alone count", "\x1bP0$r\x1b\\\x1b[?62c", std::nullopt, true},
      {"another setting's reply", "\x1bP1$r0m\x1b\\", std::nullopt, false},
      {"a style out of range", "\x1bP1$r9 q\x1b\\", std::nullopt, false},
      {"ended by BEL", "\x1bP1$r6 q\a", 6, false},
      {"not a device control string", "\x1b]1$r4 q\x1b\\", std::nullopt, false},
      {"secondary attributes are no end", "\x1b[>41;390;0c", std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = "a" + c.bytes + "z";
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
      SCOPED_TRACE(testing::Message() << "split " << split);
      KeyDecoder decoder;
      Keys keys = decoder.Feed(bytes.substr(0, split));
      for (auto& key : decoder.Feed(bytes.substr(split))) keys.push_back(key);
      EXPECT_EQ(keys, (Keys{"a", "z"}));
      EXPECT_EQ(decoder.Replies().cursorStyle, c.cursorStyle);
      EXPECT_EQ(decoder.Replies().deviceAttributes, c.deviceAttributes);
    }
  }
}

// Keys read at the end together with the replies are typed back for the shell without them.
TEST(KeyDecoder, WithoutRepliesKeepsWhatWasTypedAmongThem) {
  const struct {
    const char* what;
    std::string bytes;
    std::string kept;
  } cases[] = {
      {"keys before and after", "ls\x1bP1$r2 q\x1b\\\x1b[?64;1c\r", "ls\r"},
      {"a reply ended by BEL", "a\x1bP0$r\ab", "ab"},
      {"a reply cut off at the end", "cd\x1bP1$r2", "cd"},
      {"attributes cut off at the end", "x\x1b[?64;", "x"},
      {"a string cut short by a key's sequence", "\x1bP1$r\x1b[A", "\x1b[A"},
      {"other sequences stay", "\x1b[A\x1b[?1h\x1bOB", "\x1b[A\x1b[?1h\x1bOB"},
      {"nothing but keys", "DOOM2 @SET", "DOOM2 @SET"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithoutReplies(c.bytes), c.kept);
  }
}

TEST(KeyDecoder, StringWithoutItsEndIsDroppedAtTheTimeout) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("\x1b]0;Titel ohne Ende"), IsEmpty());
  EXPECT_TRUE(decoder.Pending());
  EXPECT_THAT(decoder.Timeout(), IsEmpty());
  EXPECT_FALSE(decoder.Pending());
  EXPECT_THAT(decoder.Feed("z"), ElementsAre("z"));
}

TEST(KeyDecoder, SequenceSplitAcrossReadsDecodes) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("x\x1b[1;"), ElementsAre("x"));
  EXPECT_TRUE(decoder.Pending());
  EXPECT_THAT(decoder.Feed("5D"), ElementsAre(X(keys::kLeft)));
  EXPECT_THAT(decoder.Feed("\xc3"), IsEmpty());
  EXPECT_THAT(decoder.Feed("\xa4"), ElementsAre("\x84"));
}

// Bytes that no later byte can turn into a character are dropped at once: nothing waits for the
// timeout behind them, and the key after them comes straight out.
TEST(KeyDecoder, TextThatCanNeverBeValidUtf8IsNotHeldBack) {
  for (const char* bytes : {"\xe0\x80", "\xed\xa0", "\xf4\x90", "\xf0\x80\x80"}) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    KeyDecoder decoder;
    EXPECT_THAT(decoder.Feed(bytes), IsEmpty());
    EXPECT_FALSE(decoder.Pending());
    EXPECT_THAT(decoder.Feed("z"), ElementsAre("z"));
  }
}

TEST(KeyDecoder, SequenceCutOffByTheTimeoutGivesNothing) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("\x1b[1;5"), IsEmpty());
  EXPECT_THAT(decoder.Timeout(), IsEmpty());
  EXPECT_THAT(decoder.Feed("\xc3"), IsEmpty());
  EXPECT_THAT(decoder.Timeout(), IsEmpty());
  EXPECT_FALSE(decoder.Pending());
}

TEST(KeyDecoder, BrokenSequenceIsDroppedAndTheNextKeyKept) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("\x1b[12\r"), ElementsAre("\r"));
  EXPECT_THAT(decoder.Feed("\xc3"
                           "a"),
              ElementsAre("a"));
  // A runaway parameter string is not held back for ever: the timeout ends it.
  EXPECT_THAT(decoder.Feed("\x1b[" + std::string(100, '1')), IsEmpty());
  EXPECT_THAT(decoder.Timeout(), IsEmpty());
  EXPECT_FALSE(decoder.Pending());
  EXPECT_THAT(decoder.Feed("A"), ElementsAre("A"));
}

// A sequence of 64 bytes or more is no key, whole or split at any point (and its final byte never
// leaks as a key); what follows it is decoded as usual.
TEST(KeyDecoder, OverlongSequenceGivesNoKeyHowEverItIsSplit) {
  const struct {
    const char* what;
    std::string bytes;
    Keys keys;  // with "z" typed after the bytes
  } cases[] = {
      {"CSI, 70 parameter bytes", "\x1b[" + std::string(70, '1') + "A", {"z"}},
      {"CSI, modifier form", "\x1b[5;" + std::string(70, '1') + "~", {"z"}},
      {"CSI, intermediates", "\x1b[" + std::string(40, '1') + std::string(40, ' ') + "q", {"z"}},
      {"CSI, rxvt $", "\x1b[" + std::string(70, '2') + "$", {"z"}},
      {"SS3", "\x1bO" + std::string(70, '5') + "C", {"z"}},
      {"exactly 63 bytes, then the final", "\x1b[" + std::string(61, '1') + "A", {"z"}},
      {"broken by Enter", "\x1b[" + std::string(70, '1') + "\r", {"\r", "z"}},
      {"parameter after intermediates ends it", "\x1b[" + std::string(70, ' ') + "1", {"1", "z"}},
      {"broken by a sequence", "\x1b[" + std::string(70, '1') + "\x1b[B", {X(keys::kDown), "z"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = c.bytes + "z";
    for (std::size_t split = 0; split <= bytes.size(); ++split) {
      SCOPED_TRACE(split);
      KeyDecoder decoder;
      Keys keys = decoder.Feed(bytes.substr(0, split));
      for (auto& key : decoder.Feed(bytes.substr(split))) keys.push_back(key);
      EXPECT_EQ(keys, c.keys);
      EXPECT_FALSE(decoder.Pending());
    }
  }
}

TEST(KeyDecoder, TypedAheadKeysComeOutInOrder) {
  KeyDecoder decoder;
  EXPECT_THAT(decoder.Feed("ab\x1b[B\xc3\xb6\x1bOH\r\x7f"),
              ElementsAre("a", "b", X(keys::kDown), "\x94", X(keys::kHome), "\r", "\b"));
}

TEST(KeyDecoder, TerminalKeyStringsAddToTheBuiltInForms) {
  // SCO-style terminfo: Insert is Esc [ L; a Left key of ^H must not take Backspace away.
  KeyDecoder decoder({{"\x1b[L", X(keys::kInsert)}, {"\b", X(keys::kLeft)}, {"\x1bXY", "Q"}});
  EXPECT_THAT(DecodeWhole(decoder, "\x1b[L\b\x1b[A"),
              ElementsAre(X(keys::kInsert), "\b", X(keys::kUp)));
  // A terminal string outside the CSI/SS3 grammar is still awaited whole.
  EXPECT_THAT(decoder.Feed("\x1bX"), IsEmpty());
  EXPECT_THAT(decoder.Feed("Y"), ElementsAre("Q"));
}

}  // namespace
}  // namespace torvelin
