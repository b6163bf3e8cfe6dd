#pragma once
/// Turns the bytes a terminal sends into DOS key texts. Pure: bytes go in, keys come out, and the
/// caller reports when no further byte came within the Esc timeout, which releases a lone Esc and
/// drops a sequence cut off for good.
///
/// Plain keys: UTF-8 characters become their CP437 code (characters CP437 lacks give nothing);
/// CR and LF give Enter (13), DEL and BS give Backspace (8). Extended keys (character 0 and the
/// scan code) come from a table of escape sequences: terminfo's key strings first, then the
/// built-in forms of xterm (normal and application cursor mode), VT220, rxvt and the Linux
/// console. A modified key (Shift, Ctrl, Alt) gives the key without its modifier. Every other
/// complete escape sequence (function keys, unknown CSI and SS3 forms, and any sequence of 64
/// bytes or more) is swallowed whole and gives nothing, however it is split between reads; so are
/// the string controls (OSC, DCS, APC, PM, SOS: Esc ] P _ ^ X), up to BEL or ST (Esc \), a title
/// or a terminal's reply pasted into an answer, say.
///
/// Replies: what the terminal answers to the program's start-up queries arrives among the keys
/// and is never a key. The decoder notes the cursor style of a DECRQSS reply for DECSCUSR
/// (Esc P 1 $ r Ps SP q ST) and the primary device attributes (Esc [ ? ... c), which end the
/// replies.
///
/// Alt: a terminal sends Alt with a key as Esc and the key in one go. Esc followed by a printable
/// key that came with it is that key with Alt: the DOS Alt key (character 0 and the scan code)
/// for a letter, a digit, - and =, nothing for any other. The caller tells the decoder when the
/// byte after an Esc did not come with it (Apart): Esc followed by a key typed on its own gives
/// the Esc key and then that key. Esc followed by a key that is not printable (Enter, Backspace)
/// always gives both.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/character_set.h"

namespace torvelin {

/// The wait for the rest of a sequence after Esc when ESCDELAY does not set it: long enough for
/// a sequence that a slow remote link splits between packets, short enough for a lone Esc.
inline constexpr int kDefaultEscDelayMilliseconds = 500;

/// The Esc timeout in milliseconds from the value of ESCDELAY, read as ncurses programs read it
/// (a whole number of milliseconds); nothing, or anything else, gives the default.
int EscDelayMilliseconds(const char* escDelay);

/// How long after an Esc the next byte still counts as sent with it (Alt and a key, which a
/// terminal writes at once); far below the time between two keys a person types.
inline constexpr int kAltKeyMilliseconds = 10;

/// The terminal's replies to the start-up queries seen so far.
struct TerminalReplies {
  /// The DECSCUSR parameter of the cursor style the terminal reported.
  std::optional<int> cursorStyle;
  /// The primary device attributes came: every reply sent before them has come.
  bool deviceAttributes = false;
};

/// The DECSCUSR parameter in the body of a DECRQSS reply (what stands between Esc P and ST): "1$r2
/// q" gives 2. xterm before patch 373 gave 0 for a valid request, so the leading digit is not
/// looked at; a reply without " q" (an invalid request: "0$r") gives nothing.
std::optional<int> CursorStyleOfReply(std::string_view body);

/// `bytes` read from the terminal without the replies in them: device control strings (Esc P
/// to ST or BEL, or to the end where it is cut off) and primary device attributes (Esc [ ? ...
/// c). What the user typed among them is kept as it came.
std::string WithoutReplies(std::string_view bytes);

class KeyDecoder {
 public:
  /// What is left of a sequence that grew too long to be a key: the part it has reached, whose
  /// bytes are dropped up to its final byte.
  enum class Skip { kNothing, kParameters, kIntermediates, kSs3Parameters, kString };

  /// One escape sequence and the key text it stands for.
  struct Sequence {
    std::string bytes;
    std::string key;
  };

  /// `terminalKeys`: the terminal's own key strings (from terminfo); they take precedence over the
  /// built-in forms. Strings that do not start with Esc are ignored, so that a terminal that calls
  /// its Left key ^H keeps Backspace working.
  explicit KeyDecoder(const std::vector<Sequence>& terminalKeys = {});

  /// Typed bytes of 0x80 and more are characters of `characters` (an 8-bit set) rather than
  /// UTF-8.
  void ReadIn(const CharacterSet& characters) { characters_ = characters; }

  /// Takes the next bytes and returns the keys completed by them, in order.
  std::vector<std::string> Feed(std::string_view bytes);
  /// A lone Esc waits, and a key arriving now would be taken with it as an Alt key: the caller
  /// waits only kAltKeyMilliseconds for the next byte, then calls Apart() if none came.
  bool AwaitsAltKey() const { return pending_ == "\x1b" && !escApart_; }
  /// The byte after the pending lone Esc did not come with it: a key after it is a key of its
  /// own. The wait for the rest of a sequence goes on (a slow link may split one).
  void Apart();
  /// No byte came within the timeout after the last one: a pending lone Esc becomes the Esc key,
  /// an unfinished sequence or character is dropped.
  std::vector<std::string> Timeout();
  /// Bytes are held back waiting for the rest of a sequence or character (or the rest of an
  /// overlong sequence is still being dropped); the caller should wait at most the timeout for
  /// more and then call Timeout().
  bool Pending() const { return !pending_.empty() || skip_ != Skip::kNothing; }
  const TerminalReplies& Replies() const { return replies_; }

 private:
  /// Decodes as much of pending_ as possible; with `final` nothing may stay pending.
  std::vector<std::string> Decode(bool final);

  /// Drops the bytes of an overlong sequence at the start of `rest`; how many it took.
  std::size_t SkipOverlong(std::string_view rest);

  std::vector<Sequence> table_;
  std::string pending_;
  Skip skip_ = Skip::kNothing;
  bool escApart_ = false;
  /// The body of the device control string being dropped, kept for its reply; nothing while
  /// another string control, or an overlong one, is dropped.
  std::optional<std::string> controlString_;
  TerminalReplies replies_;
  CharacterSet characters_;
};

}  // namespace torvelin
