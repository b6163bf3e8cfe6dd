/*
 * Checks the way from a program name, an argument or a line of text to a GameCommand, and the
 * batch file reader built on it. Each test walks a table of cases, accepted and refused ones side
 * by side. Spoken turns a command back into text, so that a case can give its expected result as
 * one string.
 */
#include "gamestart/command/game_command.h"

#include <gtest/gtest.h>

#include "gamestart/command/batch_file.h"

namespace torvelin::gamestart {
namespace {

/// A command as a DOS line would give it: "DOOM2 @SET".
std::string Spoken(const GameCommand& command) {
  // The program comes in the table's spelling and the argument as it was given, so "sersetup @set"
  // is spoken as "SERSETUP @set".
  std::string line(command.program->name);
  if (!command.responseArgument.empty()) line += " " + command.responseArgument;
  return line;
}

// In "DOOM2/torvelin-start" the game's name is only a directory, which must not count.
TEST(GameCommandTest, ProgramNamesAreTheLastComponentWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* program;  // nullptr: none
  } cases[] = {
      {"DOOM2", "DOOM2"},
      {"/home/x/.local/bin/DOOM2", "DOOM2"},
      {"doom2", "DOOM2"},
      {"Sersetup.exe", "SERSETUP"},
      {"bin/IPXSETUP.EXE", "IPXSETUP"},
      {"torvelin-start", nullptr},
      {"DOOM2/torvelin-start", nullptr},
      {"DOOM", nullptr},
      {"DOOM2.COM", nullptr},
      {".EXE", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const GameProgram* program = GameProgramNamed(c.name);
    if (c.program == nullptr) {
      EXPECT_EQ(program, nullptr) << c.name;
    } else {
      // ASSERT ends the test here, as the next line would follow a null pointer.
      ASSERT_NE(program, nullptr) << c.name;
      EXPECT_EQ(program->name, c.program) << c.name;
    }
  }
}

// The refused names break one rule or another: "@ABCDEFGHI" has nine letters where eight may
// stand, "@.SET" has nothing before the dot, and "@SET\r" still carries a piece of its line end.
TEST(GameCommandTest, OnlyAPlainResponseFileNameIsAnArgument) {
  struct Case {
    const char* argument;
    bool accepted;
  } cases[] = {
      {"@SET", true},        {"@set", true},       {"@DUEL_1-A.RSP", true}, {"@ABCDEFGH.ABC", true},
      {"@ABCDEFGHI", false}, {"@SET.ABCD", false}, {"@SET.", false},        {"@.SET", false},
      {"@", false},          {"SET", false},       {"@@SET", false},        {"@SET;ls", false},
      {"@SET ", false},      {"@S\"T", false},     {"@$(id)", false},       {"@SET\r", false},
      {"@../SET", false},    {"@C:SET", false},    {"@SE\\T", false},       {"@SÄT", false},
      {"-WARP", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsResponseFileArgument(c.argument), c.accepted) << c.argument;
  }
}

// "DOOM2 @SET & DEL *.*" is refused for its count: four arguments follow the program, where one at
// most may. In "@DOOM2 @SET" the leading "@" belongs to the word and matches no program.
TEST(GameCommandTest, CommandLinesGiveTheCanonicalLineOrNothing) {
  struct Case {
    const char* line;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"DOOM2 @SET", "DOOM2 @SET"},
      {"  sersetup   @set  ", "SERSETUP @set"},
      {"IPXSETUP.EXE @SET", "IPXSETUP @SET"},
      {"DOOM2", "DOOM2"},
      {"DOOM2 @SET @SET", nullptr},
      {"DOOM2 -WARP 7", nullptr},
      {"DOOM2 @SET & DEL *.*", nullptr},
      {"C:\\DOOM2 @SET", nullptr},
      {"bin/DOOM2 @SET", nullptr},
      {"@DOOM2 @SET", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    auto command = CommandFromLine(c.line);
    if (c.expected == nullptr) {
      EXPECT_FALSE(command.has_value()) << c.line;
    } else {
      ASSERT_TRUE(command.has_value()) << c.line;
      EXPECT_EQ(Spoken(*command), c.expected) << c.line;
    }
  }
}

// A good command does not rescue a bad line, whether that comes before it ("cd \\spiele") or after
// it ("del *.*").
TEST(BatchFileTest, OneGameCommandAmongLinesThatDoNothing) {
  using Fault = BatchCommand::Fault;
  struct Case {
    std::vector<std::string> lines;
    Fault fault;
    std::string result;  // the command line, or the line refused
  } cases[] = {
      {{"@ECHO OFF", "DOOM2 @SET"}, Fault::kNone, "DOOM2 @SET"},
      {{"@echo off", "", "  ", "rem earlier run", "@REM", "IPXSETUP @SET", ""},
       Fault::kNone,
       "IPXSETUP @SET"},
      {{"ECHO OFF", "\tSERSETUP @SET\t"}, Fault::kNone, "SERSETUP @SET"},
      {{"@ECHO OFF"}, Fault::kNoCommand, ""},
      {{}, Fault::kNoCommand, ""},
      {{"@ECHO OFF", "DOOM2 @SET", "DOOM2 @SET"}, Fault::kSecondCommand, "DOOM2 @SET"},
      {{"@ECHO OFF", "cd \\spiele", "DOOM2 @SET"}, Fault::kOtherLine, "cd \\spiele"},
      {{"@ECHO OFF", "DOOM2 @SET", "del *.*"}, Fault::kOtherLine, "del *.*"},
      {{"REMARK", "DOOM2 @SET"}, Fault::kOtherLine, "REMARK"},
      {{"@ECHO ON", "DOOM2 @SET"}, Fault::kOtherLine, "@ECHO ON"},
  };
  for (const Case& c : cases) {
    BatchCommand read = ReadBatchCommand(c.lines);
    EXPECT_EQ(read.fault, c.fault) << c.result;
    if (c.fault == Fault::kNone) {
      ASSERT_TRUE(read.command.has_value()) << c.result;
      EXPECT_EQ(Spoken(*read.command), c.result);
    } else {
      // In the cases with a second command or a late foreign line a command had already been read,
      // and it must not be handed out with the fault.
      EXPECT_FALSE(read.command.has_value()) << c.result;
      EXPECT_EQ(read.line, c.result);
    }
  }
}

}  // namespace
}  // namespace torvelin::gamestart
