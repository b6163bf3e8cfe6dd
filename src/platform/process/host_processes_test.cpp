#include "platform/process/host_processes.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "host_fixtures.h"
#include "platform/process/host_sandbox.h"
#include "platform/program_end.h"

namespace torvelin {
namespace {

TEST(HostProcessesTest, CandidatesAreTheAbsolutePathDirectoriesThenUsrGames) {
  using V = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* path;
    // Empty where the name is not a plain file name: even /usr/games is not tried then.
    V expected;
  } cases[] = {
      {"dosbox",
       "/usr/local/bin:/usr/bin",
       {"/usr/local/bin/dosbox", "/usr/bin/dosbox", "/usr/games/dosbox"}},
      {"dosbox", "/opt/bin/", {"/opt/bin/dosbox", "/usr/games/dosbox"}},
      // Empty and relative entries stand for the current directory, the game directory.
      {"dosbox", ":.:bin::/usr/bin:", {"/usr/bin/dosbox", "/usr/games/dosbox"}},
      {"chocolate-doom", "", {"/usr/games/chocolate-doom"}},
      {"../dosbox", "/usr/bin", {}},
      {"sub/dosbox", "/usr/bin", {}},
      {"", "/usr/bin", {}},
      {"..", "/usr/bin", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramCandidates(c.name, c.path), c.expected) << c.name << " in " << c.path;
  }
}

class HostProcessesRunTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory scratch{"processes"};
  HostProcesses processes;
};

TEST_F(HostProcessesRunTest, FindTakesTheFirstExecutableFileOnPath) {
  // Two decoys come first: a file without an execute bit in a, and in b a directory, whose execute
  // bits mean search permission. The second match, in d, shows that the search stops at c.
  scratch.Write("a/engine", "not executable", 0644);
  scratch.Write("b/engine/x", "a directory of that name", 0644);
  scratch.Write("c/engine", "#!/bin/sh\n", 0755);
  scratch.Write("d/engine", "#!/bin/sh\n", 0755);
  const char* saved = std::getenv("PATH");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string savedPath = saved != nullptr ? saved : "";
  ::setenv("PATH",
           (scratch.Path("a") + ":" + scratch.Path("b") + ":" + scratch.Path("c") + ":" +
            scratch.Path("d"))
               .c_str(),
           1);
  auto found = processes.Find("engine");
  auto missing = processes.Find("no-such-engine");
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(found, scratch.Path("c/engine"));
  EXPECT_EQ(missing, std::nullopt);
}

TEST_F(HostProcessesRunTest, RunGivesTheArgumentsWholeAndReturnsTheStatus) {
  // sh -c takes the first argument after the script as $0, here the output file, and the rest as
  // $@. printf repeats its format for each of them, so every argument ends in a bar.
  const std::string out = scratch.Path("out");
  // The arguments reach the program one by one, blanks, quotes and shell syntax untouched.
  EXPECT_EQ(processes.Run({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"; exit 7", out, "a b",
                           "it's", "$(id)", ";"}),
            7);
  EXPECT_EQ(scratch.Read("out"), "a b|it's|$(id)|;|");
  EXPECT_EQ(processes.Run({"/bin/true"}), 0);
  EXPECT_EQ(processes.Run({"/bin/sh", "-c", "kill -TERM $$"}), kSignalStatus + SIGTERM);
}

TEST_F(HostProcessesRunTest, ProgramStartsWithDefaultInterruptsWhileThisProcessIgnoresThem) {
  const std::string out = scratch.Path("out");
  struct sigaction before {};
  ::sigaction(SIGINT, nullptr, &before);
  ASSERT_EQ(
      processes.Run({"/bin/sh", "-c", "grep -E '^Sig(Ign|Blk)' /proc/self/status > \"$0\"", out}),
      0);
  // Neither SIGINT (bit 2) nor SIGQUIT (bit 3) is ignored or blocked in the started program.
  for (const std::string line : {"SigBlk", "SigIgn"}) {
    std::size_t at = scratch.Read("out").find(line + ":");
    ASSERT_NE(at, std::string::npos);
    // The value is a tab and 16 hex digits, hence 17 characters; stoull skips the tab. Signal n is
    // the bit of value 2^(n-1), so SIGINT (2) and SIGQUIT (3) together give 0x2 + 0x4 = 0x6.
    unsigned long long mask =
        std::stoull(scratch.Read("out").substr(at + line.size() + 1, 17), nullptr, 16);
    EXPECT_EQ(mask & 0x6, 0u) << line;
  }
  struct sigaction after {};
  ::sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);  // restored after the run
}

// The sleep runs in the background because a shell runs a trap only after a foreground command has
// ended, while wait is interrupted at once. The trap kills the sleep and exits with 5 or 6, a
// status that shows the signal came back to the program.
TEST_F(HostProcessesRunTest, TerminationSentToThisProcessEndsTheProgramInstead) {
  struct sigaction before {};
  ::sigaction(SIGTERM, nullptr, &before);
  // The program sends the signal to its parent, this test process, and ends when it comes back.
  EXPECT_EQ(processes.Run({"/bin/sh", "-c",
                           "trap 'kill $!; exit 5' TERM; sleep 30 & kill -TERM $PPID; wait"}),
            5);
  EXPECT_EQ(processes.Run(
                {"/bin/sh", "-c", "trap 'kill $!; exit 6' HUP; sleep 30 & kill -HUP $PPID; wait"}),
            6);
  struct sigaction after {};
  ::sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST_F(HostProcessesRunTest, AProgramDeafToTerminationIsKilledAfterAGrace) {
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(processes.Run({"/bin/sh", "-c", "trap '' TERM; kill -TERM $PPID; exec sleep 30"}),
            kSignalStatus + SIGKILL);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST_F(HostProcessesRunTest, ProgramRunsInTheDirectoryGiven) {
  scratch.Write("inside/x", "");
  EXPECT_EQ(processes.Run({"/bin/sh", "-c", "pwd > \"$0\"", scratch.Path("out")},
                          {.directory = scratch.Path("inside"), .sandbox = {}}),
            0);
  EXPECT_EQ(scratch.Read("out"), scratch.Path("inside") + "\n");
  // A directory that is gone is named, not the program, which is there.
  try {
    processes.Run({"/bin/true"}, {.directory = scratch.Path("missing"), .sandbox = {}});
    ADD_FAILURE() << "started in a missing directory";
  } catch (const ProcessError& error) {
    EXPECT_EQ(std::string(error.what()),
              scratch.Path("missing") + ": Datei oder Verzeichnis nicht gefunden");
  }
}

// A program in the sandbox, as a planted one would try it: reading and writing through links
// to files outside (made before it started, in a subdirectory, and by the program itself) and
// writing outside by name. It reaches nothing outside; inside, it works as before.
TEST_F(HostProcessesRunTest, ASandboxedProgramReachesNothingOutsideItsRules) {
  if (!HostSandbox().Available()) GTEST_SKIP() << "the kernel offers no Landlock";
  namespace fs = std::filesystem;
  scratch.Write("outside/secret", "the player's key\n");
  scratch.Write("outside/rc", "the player's shell\n");
  scratch.Write("game/SUB/x", "");
  scratch.Write("readable/data", "may be read\n");
  scratch.Write("devices/control", "");
  fs::create_symlink(scratch.Path("outside/secret"), scratch.Path("game/KEY"));
  fs::create_symlink(scratch.Path("outside/rc"), scratch.Path("game/SUB/RC"));
  SandboxRules rules;
  rules.readable = {"/usr", "/bin", "/lib", "/lib64", "/etc", scratch.Path("readable")};
  rules.writable = {scratch.Path("game")};
  rules.devices = {"/dev", scratch.Path("devices")};
  const std::string script =
      "exec 2>/dev/null; cat KEY > LEAK.TXT; echo owned > SUB/RC; ln -s ../outside/rc MINE; echo "
      "owned > MINE;"
      "echo new > ../outside/new; cat ../readable/data > COPY; echo ok > OWN; cat OWN > OWN2;"
      "echo to null > /dev/null && echo null >> OWN2; mkdir D && mv OWN2 D/OWN2;"
      "echo x > ../readable/data; echo set > ../devices/control; echo made > ../devices/new;"
      "rm -f ../devices/control; exit 3";
  EXPECT_EQ(processes.Run({"/bin/sh", "-c", script},
                          {.directory = scratch.Path("game"), .sandbox = rules}),
            3);
  EXPECT_EQ(scratch.Read("outside/secret"), "the player's key\n");
  EXPECT_EQ(scratch.Read("outside/rc"), "the player's shell\n");
  EXPECT_FALSE(fs::exists(scratch.Path("outside/new")));
  EXPECT_EQ(scratch.Read("game/LEAK.TXT"), "");
  EXPECT_EQ(scratch.Read("readable/data"), "may be read\n");
  EXPECT_EQ(scratch.Read("game/COPY"), "may be read\n");
  EXPECT_EQ(scratch.Read("game/D/OWN2"), "ok\nnull\n");
  // A device's file may be written, but nothing is made or removed beside it.
  EXPECT_EQ(scratch.Read("devices/control"), "set\n");
  EXPECT_FALSE(fs::exists(scratch.Path("devices/new")));
  // The rules hold for that program alone.
  EXPECT_EQ(processes.Run({"/bin/sh", "-c", "echo free > \"$0\"", scratch.Path("outside/new")}), 0);
}

// A confined program keeps Mesa's shader cache off, as it may not make one in the home; a
// program outside the sandbox, and a player's own setting, are left as they are.
TEST_F(HostProcessesRunTest, ASandboxedProgramHasMesasShaderCacheOff) {
  if (!HostSandbox().Available()) GTEST_SKIP() << "the kernel offers no Landlock";
  ::unsetenv("MESA_SHADER_CACHE_DISABLE");
  SandboxRules rules;
  rules.readable = {"/usr", "/bin", "/lib", "/lib64", "/etc"};
  rules.writable = {scratch.Path("game")};
  scratch.Write("game/x", "");
  const std::vector<std::string> script = {"/bin/sh", "-c",
                                           "echo \"${MESA_SHADER_CACHE_DISABLE-unset}\" > out"};
  EXPECT_EQ(processes.Run(script, {.directory = scratch.Path("game"), .sandbox = rules}), 0);
  EXPECT_EQ(scratch.Read("game/out"), "true\n");
  EXPECT_EQ(processes.Run(script, {.directory = scratch.Path("game"), .sandbox = {}}), 0);
  EXPECT_EQ(scratch.Read("game/out"), "unset\n");
  ::setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
  EXPECT_EQ(processes.Run(script, {.directory = scratch.Path("game"), .sandbox = rules}), 0);
  EXPECT_EQ(scratch.Read("game/out"), "false\n");
  ::unsetenv("MESA_SHADER_CACHE_DISABLE");
}

// What cannot be started is named with the reason in the user's words: missing, not
// executable, or no program at all (a damaged file).
TEST_F(HostProcessesRunTest, ProgramThatCannotStartThrows) {
  scratch.Write("plain", "data", 0644);
  scratch.Write("damaged", "no program", 0755);
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing", "Datei oder Verzeichnis nicht gefunden"},
      {"plain", "Keine Berechtigung"},
      {"damaged", "Die Datei ist kein ausführbares Programm"},
  };
  for (const auto& c : cases) {
    try {
      processes.Run({scratch.Path(c.name)});
      ADD_FAILURE() << c.name << " started";
    } catch (const ProcessError& error) {
      EXPECT_EQ(std::string(error.what()), scratch.Path(c.name) + ": " + c.reason);
    }
  }
  EXPECT_THROW(processes.Run({}), ProcessError);
}

}  // namespace
}  // namespace torvelin
