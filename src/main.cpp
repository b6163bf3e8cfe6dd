// Builds the real host services, hands them to the program and returns its exit status.

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "control/program.h"
#include "platform/dos/host_commands.h"
#include "platform/dos/host_files.h"
#include "platform/process/host_environment.h"
#include "platform/process/host_processes.h"
#include "platform/program_end.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/signal_end.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_type_ahead.h"

int main(int argc, char** argv) {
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
    torvelin::TerminalTypeAhead typeAhead(STDIN_FILENO, commands,
                                          torvelin::ShellSide::OfThisProcess());
    {
      torvelin::Terminal terminal;
      torvelin::Program program(
          {terminal, terminal, files, commands, typeAhead, environment, programs},
          torvelin::Cp437(tail));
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
