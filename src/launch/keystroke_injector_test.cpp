#include <gtest/gtest.h>

#include "fakes.h"

namespace torvelin {
namespace {

TEST(KeystrokeInjectorTest, StoresEveryCharacterAndReturns) {
  for (const std::string text : {"SERSETUP @SET\r\r", "torvelin\r", ""}) {
    testing::ProgramFixture f;
    f.program.KeystrokeText = text;
    f.program.KeystrokeInjector();
    EXPECT_EQ(f.typeAhead.stored, text);
  }
}

TEST(KeystrokeInjectorTest, FullBufferShowsTheTextToTypeAndEnds) {
  // A buffer that takes all but the last key, and one that takes none, as where the kernel
  // refuses to store keys at all.
  const struct {
    int capacity;
    std::string stored;
  } cases[] = {{14, "IPXSETUP @SET\r"}, {0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    testing::ProgramFixture f;
    f.typeAhead.capacity = c.capacity;
    f.program.Screen.Locate(10, 1);
    f.program.KeystrokeText = "IPXSETUP @SET\r\r";
    try {
      f.program.KeystrokeInjector();
      ADD_FAILURE() << "returned with a full buffer";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(f.typeAhead.stored, c.stored);
    EXPECT_EQ(TrimBlanks(f.program.Screen.RowText(10)),
              Cp437("Tastaturpufferüberlauf. Bitte geben sie folgendes ein :"));
    EXPECT_EQ(TrimBlanks(f.program.Screen.RowText(11)), "IPXSETUP @SET");
    // The carriage returns of the text end its line and leave an empty one.
    EXPECT_EQ(f.program.Screen.CursorRow(), 14);
  }
}

// Where the host refuses keystrokes, the lines it gives follow the message, each on its own line.
TEST(KeystrokeInjectorTest, RefusedKeystrokesShowTheHostsLinesToType) {
  testing::ProgramFixture f;
  f.typeAhead.capacity = 0;
  f.typeAhead.linesToType = std::vector<std::string>{"cd -- '/spiele/doom2'", "DOOM2 @SET"};
  f.program.Screen.Locate(10, 1);
  f.program.KeystrokeText = "DOOM2 @SET\r\r";
  EXPECT_THROW(f.program.KeystrokeInjector(), ProgramEnd);
  EXPECT_EQ(TrimBlanks(f.program.Screen.RowText(10)),
            Cp437("Tastaturpufferüberlauf. Bitte geben sie folgendes ein :"));
  EXPECT_EQ(TrimBlanks(f.program.Screen.RowText(11)), "cd -- '/spiele/doom2'");
  EXPECT_EQ(TrimBlanks(f.program.Screen.RowText(12)), "DOOM2 @SET");
  EXPECT_EQ(f.program.Screen.CursorRow(), 13);
}

}  // namespace
}  // namespace torvelin
