/*
 * Checks the choice among copies, the place of the settings and the start of a copy, going from
 * plain name lists up to real processes. The choice cases hand over names alone and touch no
 * files. The path tests use a scratch tree and the variables XDG_DATA_HOME and HOME, which later
 * tests in the same process share. The start test forks for each case, because RunUserCopy does
 * not return once a copy runs or is refused.
 */
#include "platform/process/user_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_fixtures.h"

namespace torvelin {
namespace {

// Expected outcome for the program version 2.34; `names` is like a directory listing, so it may
// hold unrelated files and the dot entries.
struct ChoiceCase {
  const char* what;
  std::vector<std::string> names;
  std::optional<std::string> run;
  std::optional<std::string> older;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's words on a failure
// instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.what;
}

class ChooseUserCopyTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseUserCopyTest, RunsTheNewestNotOlderElseCarriesTheNewestOlder) {
  const ChoiceCase& c = GetParam();
  // Versions compare number by number: 2.100 is newer than 2.34 since 100 > 34, though as text it
  // sorts before it, and 2.33 beats 2.4 since 33 > 4.
  const UserCopyChoice choice = ChooseUserCopy(c.names, "2.34");
  EXPECT_EQ(choice.run, c.run);
  EXPECT_EQ(choice.older, c.older);
}

// No case expects both results: a copy to run leaves nothing to carry over, and malformed names
// such as "torvelin-2..34" yield neither.
INSTANTIATE_TEST_SUITE_P(
    Copies, ChooseUserCopyTest,
    ::testing::Values(ChoiceCase{"none", {".", "..", "torvelin.bash"}, std::nullopt, std::nullopt},
                      ChoiceCase{
                          "the same version", {"torvelin-2.34"}, "torvelin-2.34", std::nullopt},
                      ChoiceCase{"a newer one beside it",
                                 {"torvelin-2.34", "torvelin-2.100"},
                                 "torvelin-2.100",
                                 std::nullopt},
                      ChoiceCase{"older ones only, by number not text",
                                 {"torvelin-2.4", "torvelin-2.33", "torvelin-1.99"},
                                 std::nullopt,
                                 "torvelin-2.33"},
                      ChoiceCase{"an older one beside the same",
                                 {"torvelin-2.33", "torvelin-2.34"},
                                 "torvelin-2.34",
                                 std::nullopt},
                      ChoiceCase{"no version in the name",
                                 {"torvelin-", "torvelin-2.34.new-Ab12Cd", "torvelin-x",
                                  "torvelin-2..34", ".torvelin-2.34.new-XYZ", "torvelin"},
                                 std::nullopt,
                                 std::nullopt}));

class SettingsCopyPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept as a string, since the setenv that follows may invalidate the pointer getenv gave.
    if (const char* data = std::getenv("XDG_DATA_HOME")) saved_ = data;
    ::setenv("XDG_DATA_HOME", scratch.Path("data").c_str(), 1);
    scratch.Write("bin/torvelin", "program", 0755);
    scratch.Write("data/torvelin/torvelin-2.34", "copy", 0755);
  }
  void TearDown() override {
    // An unset variable is told apart from an empty one, so TearDown leaves it as SetUp found it.
    if (saved_) {
      ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }
  testing::TemporaryDirectory scratch{"user-copy"};
  std::optional<std::string> saved_;
};

TEST_F(SettingsCopyPathTest, ACopyForASharedProgramOrForTheCopyItselfElseNone) {
  const std::string copy = scratch.Path("data/torvelin/torvelin-2.34");
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", false), "")
      << "a program the user may replace keeps its settings itself";
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", true), copy);
  // Here `shared` is false and the file is writable, so only its being the copy of its own version
  // leads to this path.
  EXPECT_EQ(SettingsCopyPath(copy, "2.34", false), copy);
  // A copy of another version that runs keeps its settings in itself.
  EXPECT_EQ(SettingsCopyPath(scratch.Path("data/torvelin/torvelin-2.40"), "2.40", false),
            scratch.Path("data/torvelin/torvelin-2.40"));
  ::unsetenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", true),
              std::string(home) + "/.local/share/torvelin/torvelin-2.34");
  }
  ::setenv("XDG_DATA_HOME", "relative/data", 1);
  // Copied before HOME is overwritten, as `home` may point into the old environment entry.
  const std::string saidHome = home == nullptr ? "" : home;
  ::setenv("HOME", "", 1);
  // The relative XDG_DATA_HOME is passed over and the empty HOME offers no fallback, so the result
  // is empty even for a shared program.
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", true), "")
      << "no absolute place for a copy";
  ::setenv("HOME", saidHome.c_str(), 1);
}

TEST_F(SettingsCopyPathTest, AProgramTheUserMayNotReplaceKeepsTheSettingsInACopy) {
  // Root passes the permission checks that the modes below rely on.
  if (::geteuid() == 0) GTEST_SKIP() << "root may replace every file";
  // The file itself stays 0755; the closed directory alone must count as not replaceable, because
  // putting a new file in its place needs write permission there.
  ASSERT_EQ(::chmod(scratch.Path("bin").c_str(), 0555), 0);
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", false),
            scratch.Path("data/torvelin/torvelin-2.34"));
  // Opened again so that the second half tests the file's own mode alone, and so that the scratch
  // tree can be removed.
  ASSERT_EQ(::chmod(scratch.Path("bin").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(scratch.Path("bin/torvelin").c_str(), 0555), 0);
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", false),
            scratch.Path("data/torvelin/torvelin-2.34"));
}

// The shared program starts the copy found in the user's data directory with the user's rights,
// so only one that no one else can have written or swapped in: not a link, not another user's
// file, nor one in a file or directory others may write; for such a one it ends with status 1
// rather than keep settings there that it would never read. Nor does it start a copy when it
// was itself started as one (a link to the shared program must not start it again and again).
TEST(RunUserCopyTest, RunsOnlyACopyThatNoOneElseCanHaveWritten) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // May be empty, for the case that leaves the copy as it was made.
    std::function<void(const testing::TemporaryDirectory&)> change;
    int status;  // 42: the copy ran; 1: refused; 0: this program goes on
  };
  const std::string copy = "data/torvelin/torvelin-2.34";
  const Case cases[] = {
      {"the user's own", {}, 42},
      {"group-writable", [&](auto& d) { ::chmod(d.Path(copy).c_str(), 0775); }, 1},
      {"in a directory others may write",
       [](auto& d) { ::chmod(d.Path("data/torvelin").c_str(), 0777); }, 1},
      {"a link to a program elsewhere",
       [&](auto& d) {
         // This script also exits with 42, so following the link would show up as a copy that ran,
         // not as a refusal.
         d.Write("elsewhere", "#!/bin/sh\nexit 42\n", 0755);
         fs::remove(d.Path(copy));
         fs::create_symlink(d.Path("elsewhere"), d.Path(copy));
       },
       1},
      {"a directory of that name",
       [&](auto& d) {
         fs::remove(d.Path(copy));
         fs::create_directory(d.Path(copy));
       },
       1},
      {"another user's", [&](auto& d) { ::chown(d.Path(copy).c_str(), 65534, 65534); }, 1},
      {"started as a copy already", [](auto&) { ::setenv("TORVELIN_INSTALLED", "/x", 1); }, 0},
  };
  for (const Case& c : cases) {
    // Only root can give a file away; for others chown would fail, the copy would stay their own
    // and the case would end with 42.
    if (std::string(c.what) == "another user's" && ::geteuid() != 0) continue;
    testing::TemporaryDirectory scratch{"user-copy"};
    scratch.Write(copy, "#!/bin/sh\nexit 42\n", 0755);
    // Set explicitly so that the umask cannot leave the directory writable to others, which would
    // turn the expected 42 into a refusal.
    ASSERT_EQ(::chmod(scratch.Path("data/torvelin").c_str(), 0700), 0);
    if (c.change) c.change(scratch);
    // A started copy replaces the whole process and a refusal ends it, so the call runs in a child
    // and the parent reads the outcome from its exit status. Variables set by `change` are
    // inherited by the child; the parent drops TORVELIN_INSTALLED afterwards so that the next case
    // starts without it. The child leaves by _exit, which runs no destructors, so the scratch
    // directory remains the parent's to remove.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("XDG_DATA_HOME", scratch.Path("data").c_str(), 1);
      char name[] = "torvelin";
      char* argv[] = {name, nullptr};
      RunUserCopy(argv, "2.34", true, [](const std::string&, const std::string&) { return false; });
      ::_exit(0);
    }
    ::unsetenv("TORVELIN_INSTALLED");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit status has a meaning only after a normal exit, not after a death by signal.
    ASSERT_TRUE(WIFEXITED(status)) << c.what;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.what;
  }
}

}  // namespace
}  // namespace torvelin
