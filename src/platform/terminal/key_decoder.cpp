#include "platform/terminal/key_decoder.h"

#include <charconv>
#include <cstring>
#include <optional>

#include "platform/terminal/cp437.h"
#include "platform/terminal/keyboard.h"

namespace torvelin {
namespace {

constexpr char kEsc = '\x1b';

/// A sequence that reaches this length before its final byte is garbage, not a key: it is
/// dropped up to its final byte, however it is split between reads.
constexpr std::size_t kLongestSequence = 64;

/// The unmodified forms; modified forms are reduced to these before the lookup.
std::vector<KeyDecoder::Sequence> BuiltInSequences() {
  using keys::Extended;
  std::vector<KeyDecoder::Sequence> table = {
      // xterm, VT100 and the Linux console, normal cursor mode; rxvt Home/End.
      {"\x1b[A", Extended(keys::kUp)},
      {"\x1b[B", Extended(keys::kDown)},
      {"\x1b[C", Extended(keys::kRight)},
      {"\x1b[D", Extended(keys::kLeft)},
      {"\x1b[H", Extended(keys::kHome)},
      {"\x1b[F", Extended(keys::kEnd)},
      // Application cursor mode.
      {"\x1bOA", Extended(keys::kUp)},
      {"\x1bOB", Extended(keys::kDown)},
      {"\x1bOC", Extended(keys::kRight)},
      {"\x1bOD", Extended(keys::kLeft)},
      {"\x1bOH", Extended(keys::kHome)},
      {"\x1bOF", Extended(keys::kEnd)},
      // VT220 editing keypad (Find = Home, Select = End), also the Linux console and PuTTY.
      {"\x1b[1~", Extended(keys::kHome)},
      {"\x1b[2~", Extended(keys::kInsert)},
      {"\x1b[3~", Extended(keys::kDelete)},
      {"\x1b[4~", Extended(keys::kEnd)},
      {"\x1b[5~", Extended(keys::kPageUp)},
      {"\x1b[6~", Extended(keys::kPageDown)},
      // rxvt: Home and End, Shift+arrow (CSI a-d) and Ctrl+arrow (SS3 a-d).
      {"\x1b[7~", Extended(keys::kHome)},
      {"\x1b[8~", Extended(keys::kEnd)},
      {"\x1b[a", Extended(keys::kUp)},
      {"\x1b[b", Extended(keys::kDown)},
      {"\x1b[c", Extended(keys::kRight)},
      {"\x1b[d", Extended(keys::kLeft)},
      {"\x1bOa", Extended(keys::kUp)},
      {"\x1bOb", Extended(keys::kDown)},
      {"\x1bOc", Extended(keys::kRight)},
      {"\x1bOd", Extended(keys::kLeft)},
      // Numeric keypad in application mode, left so by another program: its plain characters.
      {"\x1bOM", "\r"},
      {"\x1bOj", "*"},
      {"\x1bOk", "+"},
      {"\x1bOl", ","},
      {"\x1bOm", "-"},
      {"\x1bOn", "."},
      {"\x1bOo", "/"},
  };
  for (char digit = '0'; digit <= '9'; ++digit) {
    table.push_back(
        {std::string("\x1bO") + static_cast<char>('p' + (digit - '0')), std::string(1, digit)});
  }
  return table;
}

/// How one step of decoding ended: `partial` when the bytes end inside a sequence or character;
/// otherwise `length` bytes were used and gave `key` (empty: no key). `overlong` when those bytes
/// began a sequence that grew too long: the rest of it is still to be dropped.
struct Step {
  bool partial = false;
  std::size_t length = 0;
  std::string key;
  KeyDecoder::Skip overlong = KeyDecoder::Skip::kNothing;
  bool deviceAttributes = false;  // the bytes were the primary device attributes
  bool controlString = false;     // the bytes began a device control string
};

Step Partial() {
  return Step{true, 0, {}};
}

Step Overlong(std::size_t length, KeyDecoder::Skip rest) {
  return Step{false, length, {}, rest};
}

bool IsFinalByte(unsigned char c) {
  return c >= 0x40 && c <= 0x7E;
}
bool IsParameterByte(unsigned char c) {
  return c >= 0x30 && c <= 0x3F;
}
bool IsIntermediateByte(unsigned char c) {
  return c >= 0x20 && c <= 0x2F;
}

/// One UTF-8 character at the start of `bytes` (which starts with a byte of 0x80 or more).
Step DecodeCharacter(std::string_view bytes) {
  Utf8Char character = DecodeUtf8(bytes, 0);
  if (character.status == Utf8Char::Status::kIncomplete) return Partial();
  if (character.status == Utf8Char::Status::kInvalid) return Step{false, character.length, {}};
  auto code = Cp437FromCodePoint(character.codePoint);
  if (!code) return Step{false, character.length, {}};
  return Step{false, character.length, std::string(1, static_cast<char>(*code))};
}

const KeyDecoder::Sequence* Find(const std::vector<KeyDecoder::Sequence>& table,
                                 std::string_view bytes) {
  for (const auto& sequence : table) {
    if (sequence.bytes == bytes) return &sequence;
  }
  return nullptr;
}

/// A CSI sequence (Esc [ ...). Modifiers are dropped before the lookup: xterm's Esc [ 1 ; 5 A
/// and Esc [ 5 ; 5 ~ become Esc [ A and Esc [ 5 ~, rxvt's Shift, Ctrl and Ctrl+Shift forms
/// (final $, ^, @) become the ~ form.
Step DecodeCsi(const std::vector<KeyDecoder::Sequence>& table, std::string_view bytes) {
  std::size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') {  // Linux console F1-F5: Esc [ [ A to E
    if (i + 1 >= bytes.size()) return Partial();
    return Step{false, i + 2, {}};
  }
  std::size_t parametersStart = i;
  while (i < bytes.size() && IsParameterByte(bytes[i])) {
    if (++i == kLongestSequence) return Overlong(i, KeyDecoder::Skip::kParameters);
  }
  std::string_view parameters = bytes.substr(parametersStart, i - parametersStart);
  bool privateForm = !parameters.empty() && parameters[0] >= 0x3C;  // < = > ?
  if (i < bytes.size() && bytes[i] == '$' && !privateForm) {
    // rxvt ends Shift+key with $; in the standard grammar it would be an intermediate byte.
    std::string_view first = parameters.substr(0, parameters.find(';'));
    auto* sequence = Find(table, "\x1b[" + std::string(first) + "~");
    return Step{false, i + 1, sequence ? sequence->key : std::string()};
  }
  std::size_t intermediatesStart = i;
  while (i < bytes.size() && IsIntermediateByte(bytes[i])) {
    if (++i == kLongestSequence) return Overlong(i, KeyDecoder::Skip::kIntermediates);
  }
  if (i >= bytes.size()) return Partial();
  if (!IsFinalByte(bytes[i])) return Step{false, i, {}};  // malformed: drop it, resume at bytes[i]
  std::size_t length = i + 1;
  if (privateForm && parameters[0] == '?' && bytes[i] == 'c' && i == intermediatesStart) {
    Step attributes{false, length, {}};
    attributes.deviceAttributes = true;
    return attributes;
  }
  if (privateForm || i != intermediatesStart) return Step{false, length, {}};

  char final = bytes[i];
  std::string first(parameters.substr(0, parameters.find(';')));
  if (final == '^' || final == '@') final = '~';
  bool letter = (final >= 'A' && final <= 'Z') || (final >= 'a' && final <= 'z');
  if (letter && first == "1") first.clear();
  auto* sequence = Find(table, "\x1b[" + first + final);
  return Step{false, length, sequence ? sequence->key : std::string()};
}

/// An SS3 sequence (Esc O ...); old xterms put a modifier digit before the final byte.
Step DecodeSs3(const std::vector<KeyDecoder::Sequence>& table, std::string_view bytes) {
  std::size_t i = 2;
  while (i < bytes.size() && IsParameterByte(bytes[i])) {
    if (++i == kLongestSequence) return Overlong(i, KeyDecoder::Skip::kSs3Parameters);
  }
  if (i >= bytes.size()) return Partial();
  if (!IsFinalByte(bytes[i])) return Step{false, i, {}};
  auto* sequence = Find(table, std::string("\x1bO") + bytes[i]);
  return Step{false, i + 1, sequence ? sequence->key : std::string()};
}

/// The DOS key for Alt with `character`: character 0 and the BIOS scan code of Alt with that
/// letter or digit key (the keys' places on the US layout, as the BIOS counts them); empty for a
/// character the BIOS gives no Alt key for.
std::string AltKey(unsigned char character) {
  // Scan codes of the letter keys, a to z.
  constexpr char kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  if (character >= 'a' && character <= 'z') return keys::Extended(kLetters[character - 'a']);
  if (character >= 'A' && character <= 'Z') return keys::Extended(kLetters[character - 'A']);
  // Alt with 1 to 9 gives 120 to 128, with 0 129, then - and = 130 and 131.
  if (character >= '1' && character <= '9') {
    return keys::Extended(static_cast<char>(120 + (character - '1')));
  }
  if (character == '0') return keys::Extended(static_cast<char>(129));
  if (character == '-') return keys::Extended(static_cast<char>(130));
  if (character == '=') return keys::Extended(static_cast<char>(131));
  return {};
}

/// Esc [ ] P _ ^ X: the string controls OSC, DCS, APC, PM and SOS, which run to BEL or ST.
bool IsStringIntroducer(unsigned char c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

/// Bytes starting with Esc: a known sequence, a sequence by the CSI/SS3 grammar, a string control,
/// or Esc on its own. A printable key that came with the Esc is that key with Alt (terminals send
/// Alt+x as Esc x in one write); after Esc on its own (`apart`), or for a key that is not
/// printable, Esc comes out and the byte is decoded on its own, so none is lost.
Step DecodeEscape(const std::vector<KeyDecoder::Sequence>& table, std::string_view bytes,
                  bool final, bool apart, const CharacterSet& characters) {
  const KeyDecoder::Sequence* longest = nullptr;
  bool longerPossible = false;
  for (const auto& sequence : table) {
    if (sequence.bytes.size() > bytes.size()) {
      if (sequence.bytes.starts_with(bytes)) longerPossible = true;
    } else if (bytes.starts_with(sequence.bytes) &&
               (!longest || sequence.bytes.size() > longest->bytes.size())) {
      longest = &sequence;
    }
  }
  if (longerPossible && !final) return Partial();
  if (longest) return Step{false, longest->bytes.size(), longest->key};

  if (bytes.size() < 2) return Partial();
  auto second = static_cast<unsigned char>(bytes[1]);
  if (second == '[') return DecodeCsi(table, bytes);
  if (second == 'O') return DecodeSs3(table, bytes);
  if (IsStringIntroducer(second)) {
    Step string{false, 2, {}, KeyDecoder::Skip::kString};
    string.controlString = second == 'P';
    return string;
  }
  if (second == '\\') return Step{false, 2, {}};  // a string terminator without its string
  if (!apart && second >= 0x20 && second < 0x7F) return Step{false, 2, AltKey(second)};
  if (!apart && second >= 0x80) {
    // Alt with a character beyond ASCII (an umlaut): no DOS key, but its bytes go with it.
    if (!characters.IsUtf8()) return Step{false, 2, {}};
    Step character = DecodeCharacter(bytes.substr(1));
    if (character.partial) return character;
    return Step{false, 1 + character.length, {}};
  }
  return Step{false, 1, std::string(1, keys::kEscape)};
}

Step DecodeOne(const std::vector<KeyDecoder::Sequence>& table, std::string_view bytes, bool final,
               bool apart, const CharacterSet& characters) {
  auto byte = static_cast<unsigned char>(bytes[0]);
  switch (byte) {
    case kEsc:
      return DecodeEscape(table, bytes, final, apart, characters);
    case '\r':
    case '\n':
      return Step{false, 1, std::string(1, keys::kEnter)};
    case 0x7F:
    case '\b':
      return Step{false, 1, std::string(1, keys::kBackspace)};
    case 0:
      return Step{false, 1, {}};  // Ctrl+Space; a lone 0 would read as an extended key
    default:
      if (byte >= 0x80 && !characters.IsUtf8()) {
        const std::optional<std::uint8_t> code = characters.Typed(byte);
        return Step{false, 1, code ? std::string(1, static_cast<char>(*code)) : std::string()};
      }
      if (byte >= 0x80) return DecodeCharacter(bytes);
      return Step{false, 1, std::string(1, static_cast<char>(byte))};
  }
}

}  // namespace

std::optional<int> CursorStyleOfReply(std::string_view body) {
  const std::size_t reply = body.find("$r");
  if (reply == std::string_view::npos || !body.ends_with(" q")) return std::nullopt;
  const std::string_view digits = body.substr(reply + 2, body.size() - reply - 4);
  int style = 0;
  if (!digits.empty()) {
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), style);
    if (error != std::errc() || stop != digits.data() + digits.size()) return std::nullopt;
  }
  if (style < 0 || style > 6) return std::nullopt;
  return style;
}

std::string WithoutReplies(std::string_view bytes) {
  std::string kept;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes.substr(i).starts_with("\x1bP")) {
      std::size_t end = i + 2;
      while (end < bytes.size()) {
        if (bytes[end] == '\a') {
          ++end;
          break;
        }
        if (bytes[end] == kEsc) {
          // ST ends it; any other Esc begins what follows a string cut short.
          if (end + 1 < bytes.size() && bytes[end + 1] == '\\') end += 2;
          break;
        }
        ++end;
      }
      i = end;
      continue;
    }
    if (bytes.substr(i).starts_with("\x1b[?")) {
      std::size_t end = i + 3;
      while (end < bytes.size() && IsParameterByte(bytes[end])) ++end;
      if (end == bytes.size() || bytes[end] == 'c') {
        i = end == bytes.size() ? end : end + 1;
        continue;
      }
    }
    kept += bytes[i++];
  }
  return kept;
}

int EscDelayMilliseconds(const char* escDelay) {
  if (escDelay == nullptr || *escDelay == '\0') return kDefaultEscDelayMilliseconds;
  int value = 0;
  const char* end = escDelay + std::strlen(escDelay);
  auto [stop, error] = std::from_chars(escDelay, end, value);
  if (error != std::errc() || stop != end || value < 0) return kDefaultEscDelayMilliseconds;
  return value;
}

KeyDecoder::KeyDecoder(const std::vector<Sequence>& terminalKeys) {
  for (const auto& sequence : terminalKeys) {
    if (sequence.bytes.size() > 1 && sequence.bytes[0] == kEsc) table_.push_back(sequence);
  }
  for (auto& sequence : BuiltInSequences()) table_.push_back(std::move(sequence));
}

std::vector<std::string> KeyDecoder::Feed(std::string_view bytes) {
  pending_ += bytes;
  return Decode(false);
}

void KeyDecoder::Apart() {
  if (pending_ == "\x1b") escApart_ = true;
}

std::vector<std::string> KeyDecoder::Timeout() {
  skip_ = Skip::kNothing;  // nothing more came: what follows is a key of its own
  controlString_.reset();
  std::vector<std::string> keys = Decode(true);
  skip_ = Skip::kNothing;
  return keys;
}

std::size_t KeyDecoder::SkipOverlong(std::string_view rest) {
  std::size_t i = 0;
  for (; i < rest.size() && skip_ != Skip::kNothing; ++i) {
    auto c = static_cast<unsigned char>(rest[i]);
    if (skip_ == Skip::kString) {
      // BEL ends the string; so does Esc, which is decoded again: Esc \ (ST) as nothing, any
      // other Esc as the start of what follows a string cut short.
      if (c == '\a' || c == kEsc) {
        skip_ = Skip::kNothing;
        if (controlString_) {
          if (auto style = CursorStyleOfReply(*controlString_)) replies_.cursorStyle = style;
          controlString_.reset();
        }
        if (c == kEsc) return i;
        continue;
      }
      if (controlString_) {
        // A reply is short; anything longer is no reply to look at.
        if (controlString_->size() < kLongestSequence) {
          *controlString_ += static_cast<char>(c);
        } else {
          controlString_.reset();
        }
      }
      continue;
    }
    if (skip_ == Skip::kParameters && IsParameterByte(c)) continue;
    if (skip_ == Skip::kSs3Parameters && IsParameterByte(c)) continue;
    // rxvt's $ ends a CSI sequence where an intermediate byte could stand.
    bool ends = IsFinalByte(c) || (skip_ != Skip::kSs3Parameters && c == '$');
    if (!ends && skip_ != Skip::kSs3Parameters && IsIntermediateByte(c)) {
      skip_ = Skip::kIntermediates;
      continue;
    }
    skip_ = Skip::kNothing;
    if (!ends) return i;  // not part of the sequence: a key of its own
  }
  return i;
}

std::vector<std::string> KeyDecoder::Decode(bool final) {
  std::vector<std::string> keys;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    if (skip_ != Skip::kNothing) {
      rest.remove_prefix(SkipOverlong(rest));
      continue;
    }
    Step step = DecodeOne(table_, rest, final, escApart_, characters_);
    if (!step.partial) escApart_ = false;  // it spoke of the Esc just decoded
    if (step.partial) {
      if (!final) break;
      // Nothing more is coming: a lone Esc is the Esc key, anything else cut off is dropped.
      step = Step{false, rest.size(), rest == "\x1b" ? std::string(1, keys::kEscape) : ""};
    }
    if (!step.key.empty()) keys.push_back(std::move(step.key));
    if (step.deviceAttributes) replies_.deviceAttributes = true;
    if (step.controlString) controlString_.emplace();
    skip_ = step.overlong;
    rest.remove_prefix(step.length);
  }
  pending_.erase(0, pending_.size() - rest.size());
  return keys;
}

}  // namespace torvelin
