// The demo installation used the way the README says, in both of its forms: the shell that the
// demo's startup file sets up, and an interactive shell with the demo's directories put on PATH
// by hand. A normal game answered and started directly must make that shell run the game
// stand-in in the game directory with the response file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_block.h"
#include "e2e/answers.h"
#include "e2e/game_installation.h"
#include "e2e/pty_session.h"

namespace torvelin::e2e {
namespace {

#ifdef TORVELIN_DEMO_INSTALL

class DemoE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PtySession tool({TORVELIN_DEMO_INSTALL, TORVELIN_BINARY, demo.string()});
    ASSERT_EQ(tool.WaitForExit(), 0) << tool.Screen().Dump();
  }

  void ExpectGameStartedInTheGameDirectory(PtySession& shell) {
    ASSERT_TRUE(Answer(shell, DirectNormalGame()));
    ASSERT_TRUE(shell.WaitForScreenContaining("DOOM2 gestartet mit: @SET"))
        << shell.Screen().Dump();
    EXPECT_TRUE(shell.WaitForScreenContaining("-SKILL 3")) << shell.Screen().Dump();
    shell.TypeLine("echo \"in: $PWD\"");
    EXPECT_TRUE(shell.WaitForScreenContaining("in: " + (demo / "doom2").string()))
        << shell.Screen().Dump();
  }

  TemporaryDirectory work;
  const std::filesystem::path demo = work.Path() / "demo";
};

TEST_F(DemoE2eTest, DemoShellStartsTheProgramAndRunsWhatItLeaves) {
  SessionOptions options;
  options.environment = {{"HISTFILE", "/dev/null"}};
  PtySession shell({"bash", "--rcfile", (demo / "demo.bashrc").string(), "-i"}, options);
  ExpectGameStartedInTheGameDirectory(shell);
}

TEST_F(DemoE2eTest, CopyCarriesItsBlockOnceInItsLastTenthPointingAtTheDemo) {
  std::ifstream in(demo / "bin" / "torvelin", std::ios::binary);
  const std::string image{std::istreambuf_iterator<char>(in), {}};
  ASSERT_FALSE(image.empty());
  EXPECT_EQ(BlockPlacementFault(image, ShippedConfigBlock()), "");
  const std::string marker(
      reinterpret_cast<const char*>(ShippedConfigBlock().data()) + kMarkerOffset, kMarkerLength);
  const std::size_t at = image.find(marker) - kMarkerOffset;
  auto field = [&](std::size_t offset) {
    std::string text = image.substr(at + offset, kDirectoryFieldWidth);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  };
  EXPECT_EQ(field(kGameDirOffset), (demo / "doom2").string() + "/");
  EXPECT_EQ(field(kLauncherDirOffset), (demo / "bin").string() + "/");
}

TEST_F(DemoE2eTest, ShellWithTheDemoDirectoriesOnPathRunsWhatItLeaves) {
  BashOptions options;
  options.session.workingDirectory = work.Path().string();
  auto bash = StartInteractiveBash(options);
  ASSERT_NE(bash, nullptr);
  bash->TypeLine("export PATH=\"$PWD/demo/bin:$PWD/demo/doom2:$PATH\"");
  bash->TypeLine("torvelin");
  ExpectGameStartedInTheGameDirectory(*bash);
}

#endif

}  // namespace
}  // namespace torvelin::e2e
