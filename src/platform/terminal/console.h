#pragma once
/// The screen the user looks at. The program draws into a TextScreen model only; the console
/// makes the real display equal to the model. Abstract so tests can run without a terminal.

namespace torvelin {

class TextScreen;

class Console {
 public:
  virtual ~Console() = default;
  /// Brings the display up to date with `screen` (cells, colours, cursor) in one burst.
  virtual void Show(const TextScreen& screen) = 0;
  /// Shows `screen`, then lets it stand for a moment (well under a second) before the program
  /// goes on: the start-up report is seen before the first screen replaces it.
  virtual void Linger(const TextScreen& screen) = 0;
};

}  // namespace torvelin
