/*
 * Reduces a batch file to its single game command: lines without effect are skipped, and the first
 * line that does not fit ends the reading with a fault.
 */
#include "gamestart/command/batch_file.h"

#include <cctype>
#include <string_view>

#include "gamestart/trimmed.h"

namespace torvelin::gamestart {
namespace {

constexpr std::string_view kBlanks = " \t";

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

bool IsPassedOver(std::string_view line) {
  std::string upper = UpperCase(line);
  if (upper.empty() || upper == "@ECHO OFF" || upper == "ECHO OFF") return true;
  if (upper.front() == '@') upper.erase(0, 1);
  // The blank after REM is needed, or "REMARK" would pass as a remark.
  return upper == "REM" || upper.rfind("REM ", 0) == 0 || upper.rfind("REM\t", 0) == 0;
}

}  // namespace

BatchCommand ReadBatchCommand(const std::vector<std::string>& lines) {
  BatchCommand result;
  for (const std::string& line : lines) {
    std::string_view trimmed = Trimmed(line, kBlanks);
    if (IsPassedOver(trimmed)) continue;
    auto command = CommandFromLine(trimmed);
    if (!command) return {BatchCommand::Fault::kOtherLine, std::nullopt, line};
    // A repeat of the same command is refused too. The line is handed back as it was read, not
    // trimmed.
    if (result.command) return {BatchCommand::Fault::kSecondCommand, std::nullopt, line};
    result.command = command;
  }
  if (!result.command) result.fault = BatchCommand::Fault::kNoCommand;
  return result;
}

}  // namespace torvelin::gamestart
