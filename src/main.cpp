// Builds the real host services, hands them to the program and returns its exit status.

#include <cstdio>
#include <exception>
#include <string>

#include "control/program.h"
#include "platform/cp437.h"
#include "platform/host_commands.h"
#include "platform/host_files.h"
#include "platform/terminal.h"
#include "platform/terminal_type_ahead.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) tail += (i > 1 ? " " : "") + std::string(argv[i]);
  int status = 0;
  std::string report;
  try {
    torvelin::Terminal terminal;
    torvelin::HostFiles files;
    torvelin::HostCommandInterpreter commands(files);
    torvelin::TerminalTypeAhead typeAhead(terminal.Fd(), commands);
    torvelin::Program program({terminal, terminal, files, commands, typeAhead},
                              torvelin::Cp437(tail));
    status = program.Run();
    report = program.ErrorReport();
  } catch (const std::exception& error) {  // the terminal could not be set up
    report = std::string("torvelin: ") + error.what();
    status = 1;
  }
  if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  return status;
}
