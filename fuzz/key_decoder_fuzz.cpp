// Terminal input bytes through the key decoder.
//
// The input is a stream of reads: the first bytes choose where the terminal's bytes are split
// between reads, and a byte 0xFF in the rest stands for a pause longer than the Esc timeout.
// Properties: the keys do not depend on how the bytes between two pauses were split (whole,
// byte by byte, or at the chosen points); every key is one character or an extended key; a
// pause with nothing pending gives nothing; after a pause nothing is pending.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"
#include "property.h"

namespace torvelin {
namespace {

using fuzzing::Escaped;

constexpr char kPause = '\xff';

std::string ShowKeys(const std::vector<std::string>& keys) {
  std::string text;
  for (const std::string& key : keys) text += "[" + Escaped(key) + "]";
  return text;
}

// Feeds the bursts between pauses in the pieces `split` cuts them into; the terminal reports
// the pause only while bytes are pending, as its reader does.
std::vector<std::string> Decode(const std::vector<std::string>& bursts,
                                const std::vector<std::size_t>& cuts, bool byteByByte) {
  KeyDecoder decoder;
  std::vector<std::string> keys;
  auto take = [&keys](std::vector<std::string> more) {
    for (std::string& key : more) keys.push_back(std::move(key));
  };
  std::size_t cut = 0;
  for (const std::string& burst : bursts) {
    std::size_t at = 0;
    while (at < burst.size()) {
      std::size_t length = byteByByte ? 1 : burst.size() - at;
      if (!byteByByte && !cuts.empty()) length = 1 + cuts[cut++ % cuts.size()] % length;
      take(decoder.Feed(std::string_view(burst).substr(at, length)));
      at += length;
    }
    if (decoder.Pending()) {
      take(decoder.Timeout());
    } else {
      std::vector<std::string> idle = decoder.Timeout();
      PROPERTY(idle.empty(), "a pause with nothing pending gave " + ShowKeys(idle));
    }
    PROPERTY(!decoder.Pending(), "bytes still pending after a pause in " + Escaped(burst));
  }
  return keys;
}

}  // namespace
}  // namespace torvelin

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace torvelin;
  FuzzedDataProvider provider(data, size);
  std::vector<std::size_t> cuts;
  const std::size_t cutCount = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
  for (std::size_t i = 0; i < cutCount; ++i)
    cuts.push_back(provider.ConsumeIntegral<std::uint8_t>());
  const std::string stream = provider.ConsumeRemainingBytesAsString();

  std::vector<std::string> bursts{""};
  for (char c : stream) {
    if (c == kPause) {
      bursts.emplace_back();
    } else {
      bursts.back() += c;
    }
  }

  const std::vector<std::string> whole = Decode(bursts, {}, false);
  for (const std::string& key : whole) {
    PROPERTY(key.size() == 1 || (key.size() == 2 && key[0] == '\0'),
             "key " + fuzzing::Escaped(key) + " from " + fuzzing::Escaped(stream));
  }
  const std::vector<std::string> single = Decode(bursts, {}, true);
  PROPERTY(single == whole, "whole reads give " + ShowKeys(whole) + ", byte by byte " +
                                ShowKeys(single) + ", for " + fuzzing::Escaped(stream));
  const std::vector<std::string> pieces = Decode(bursts, cuts, false);
  PROPERTY(pieces == whole, "whole reads give " + ShowKeys(whole) + ", split reads " +
                                ShowKeys(pieces) + ", for " + fuzzing::Escaped(stream));
  return 0;
}
