// Builds the real host services, hands them to the program and returns its exit status.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "config/block_patch.h"
#include "config/config_block.h"
#include "control/program.h"
#include "platform/dos/host_commands.h"
#include "platform/dos/host_files.h"
#include "platform/process/host_environment.h"
#include "platform/process/host_processes.h"
#include "platform/process/user_copy.h"
#include "platform/program_end.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/signal_end.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_type_ahead.h"
#include "version.h"

#ifndef TORVELIN_SETTINGS_PER_USER
#define TORVELIN_SETTINGS_PER_USER 0
#endif

namespace {

// The block's marker as this program was built with it.
std::string ShippedMarker() {
  const auto block = torvelin::ShippedConfigBlock();
  return std::string(reinterpret_cast<const char*>(block.data()) + torvelin::kMarkerOffset,
                     torvelin::kMarkerLength);
}

// A package's program is shared by every user: each keeps the settings in a copy of their own.
constexpr bool kSharedProgram = TORVELIN_SETTINGS_PER_USER != 0;

std::string OwnExecutable() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).string();
}

// Makes the user's copy of this version from this program with the settings of an older copy.
bool CarrySettingsOver(const std::string& older, const std::string& copy) {
  try {
    torvelin::HostFiles files;
    return torvelin::CopyWithSettingsOf(files, torvelin::Cp437(OwnExecutable()),
                                        torvelin::Cp437(older), torvelin::Cp437(copy),
                                        ShippedMarker());
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

// The C++ runtime's default terminate handler, replaced: the runtime's own one names the
// exception's type through its demangler, which would be a tenth of this executable. This one
// says what the exception says, as main does, and aborts.
void __gnu_cxx::__verbose_terminate_handler() {
  if (std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "torvelin: %s\n", error.what());
    } catch (...) {
    }
  }
  std::abort();
}

int main(int argc, char** argv) {
  // The user's copy, where there is one, runs in this program's place with the same arguments.
  torvelin::RunUserCopy(argv, TORVELIN_VERSION, kSharedProgram, CarrySettingsOver);
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
  int status = 0;
  std::string report;
  try {
    torvelin::HostFiles files;
    torvelin::HostCommandInterpreter commands(files);
    torvelin::HostEnvironment environment;
    torvelin::HostProgramFinder programs;
    // Read before anything can patch the executable and rename the new file over it.
    torvelin::ShellSide side = torvelin::ShellSide::OfThisProcess();
    // The restart names the program the user started, also when that started this copy.
    if (std::optional<std::string> installed = torvelin::TakeInstalledProgram()) {
      side.ownProgram = *installed;
    }
    torvelin::TerminalTypeAhead typeAhead(STDIN_FILENO, commands, std::move(side));
    {
      torvelin::Terminal terminal;
      torvelin::Program program(
          {terminal, terminal, files, commands, typeAhead, environment, programs},
          torvelin::Cp437(tail));
      program.OwnCopy = torvelin::Cp437(
          torvelin::SettingsCopyPath(OwnExecutable(), TORVELIN_VERSION, kSharedProgram));
      status = program.Run();
      report = program.ErrorReport();
    }
    // The shell gets the stored command once the terminal is as it expects it again.
    typeAhead.Deliver();
  } catch (const std::exception& error) {  // the terminal could not be set up, say
    report = std::string("torvelin: ") + error.what();
    status = 1;
  } catch (const torvelin::ProgramEnd& end) {
    status = end.status;
  } catch (...) {
    // Whatever escapes still unwinds, so the terminal's destructor restores it.
    report = "torvelin: unbekannter Fehler";
    status = 1;
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return torvelin::EndBySignal(status);
}
