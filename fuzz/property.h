#pragma once
// The check every fuzz target uses for its property: a violation prints what failed and aborts,
// so libFuzzer keeps the input as a crash.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace torvelin::fuzzing {

/// The bytes of `text` as C-style escapes, to show an input or a result in a failure report.
inline std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void PropertyFailed(const char* condition, const std::string& detail,
                                        const char* file, int line) {
  std::fprintf(stderr, "\nPROPERTY FAILED at %s:%d: %s\n%s\n", file, line, condition,
               detail.c_str());
  std::abort();
}

}  // namespace torvelin::fuzzing

/// Aborts with `detail` (a std::string expression, evaluated only on failure) unless `condition`.
#define PROPERTY(condition, detail)                                                  \
  do {                                                                               \
    if (!(condition)) {                                                              \
      ::torvelin::fuzzing::PropertyFailed(#condition, (detail), __FILE__, __LINE__); \
    }                                                                                \
  } while (false)
