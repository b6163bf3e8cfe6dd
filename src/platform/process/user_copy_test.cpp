#include "platform/process/user_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host_fixtures.h"

namespace torvelin {
namespace {

struct ChoiceCase {
  const char* what;
  std::vector<std::string> names;
  std::optional<std::string> run;
  std::optional<std::string> older;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.what;
}

class ChooseUserCopyTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseUserCopyTest, RunsTheNewestNotOlderElseCarriesTheNewestOlder) {
  const ChoiceCase& c = GetParam();
  const UserCopyChoice choice = ChooseUserCopy(c.names, "2.34");
  EXPECT_EQ(choice.run, c.run);
  EXPECT_EQ(choice.older, c.older);
}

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
    if (const char* data = std::getenv("XDG_DATA_HOME")) saved_ = data;
    ::setenv("XDG_DATA_HOME", scratch.Path("data").c_str(), 1);
    scratch.Write("bin/torvelin", "program", 0755);
    scratch.Write("data/torvelin/torvelin-2.34", "copy", 0755);
  }
  void TearDown() override {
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
  const std::string saidHome = home == nullptr ? "" : home;
  ::setenv("HOME", "", 1);
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", true), "")
      << "no absolute place for a copy";
  ::setenv("HOME", saidHome.c_str(), 1);
}

TEST_F(SettingsCopyPathTest, AProgramTheUserMayNotReplaceKeepsTheSettingsInACopy) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may replace every file";
  ASSERT_EQ(::chmod(scratch.Path("bin").c_str(), 0555), 0);
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", false),
            scratch.Path("data/torvelin/torvelin-2.34"));
  ASSERT_EQ(::chmod(scratch.Path("bin").c_str(), 0755), 0);
  ASSERT_EQ(::chmod(scratch.Path("bin/torvelin").c_str(), 0555), 0);
  EXPECT_EQ(SettingsCopyPath(scratch.Path("bin/torvelin"), "2.34", false),
            scratch.Path("data/torvelin/torvelin-2.34"));
}

}  // namespace
}  // namespace torvelin
