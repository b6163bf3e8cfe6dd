// The demo installation used the way the README says: its directories on PATH in an interactive
// shell, the program started by name, a normal game answered and started directly. The shell
// must then run the game stand-in in the game directory with the response file.

#include <gtest/gtest.h>

#include <string>

#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"

namespace torvelin::e2e {
namespace {

#ifdef TORVELIN_DEMO_INSTALL

TEST(DemoE2eTest, ReadmeWayStartsTheGameStandInDirectly) {
  TemporaryDirectory work;
  PtySession tool({TORVELIN_DEMO_INSTALL, TORVELIN_BINARY, (work.Path() / "demo").string()});
  ASSERT_EQ(tool.WaitForExit(), 0) << tool.Screen().Dump();

  BashOptions options;
  options.session.workingDirectory = work.Path().string();
  auto bash = StartInteractiveBash(options);
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("export PATH=\"$PWD/demo/bin:$PWD/demo/doom2:$PATH\"");
  bash->TypeLine("torvelin");

  ASSERT_TRUE(Answer(*bash, DirectNormalGame()));
  ASSERT_TRUE(bash->WaitForScreenContaining("DOOM2 gestartet mit: @SET")) << bash->Screen().Dump();
  EXPECT_TRUE(bash->WaitForScreenContaining("-SKILL 3")) << bash->Screen().Dump();
  bash->TypeLine("echo \"in: $PWD\"");
  EXPECT_TRUE(bash->WaitForScreenContaining("in: " + (work.Path() / "demo/doom2").string()))
      << bash->Screen().Dump();
}

#endif

}  // namespace
}  // namespace torvelin::e2e
