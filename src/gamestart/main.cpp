// Builds the real host services, hands them to the game start and returns its exit status.

#include <iostream>
#include <string>
#include <vector>

#include "gamestart/game_start.h"
#include "platform/dos/host_files.h"
#include "platform/native/host_native_files.h"
#include "platform/process/host_display_probe.h"
#include "platform/process/host_environment.h"
#include "platform/process/host_machine_addresses.h"
#include "platform/process/host_partner_probe.h"
#include "platform/process/host_processes.h"
#include "platform/process/host_question_input.h"
#include "platform/process/host_sandbox.h"
#include "platform/process/host_scratch_files.h"

int main(int argc, char** argv) {
  // Copies argv with its first element, so Run also sees the name the program was called by.
  std::vector<std::string> arguments(argv, argv + argc);
  // The services are declared before `start` and so are destroyed after it; anything it refers to
  // lives as long as it does. Keep that order when adding one.
  torvelin::HostFiles files;
  torvelin::HostEnvironment environment;
  torvelin::HostProcesses processes;
  torvelin::HostScratchFiles scratch;
  torvelin::HostQuestionInput answers;
  torvelin::HostDisplayProbe display;
  torvelin::HostNativeFiles nativeFiles;
  torvelin::HostPartnerProbe partners;
  torvelin::HostMachineAddresses addresses;
  torvelin::HostSandbox sandbox;
  // The list is matched by position. Normal output and errors go in as two separate streams,
  // std::cout before std::cerr.
  torvelin::gamestart::GameStart start({files, environment, processes, scratch, answers, std::cout,
                                        std::cerr, display, nativeFiles, partners, addresses,
                                        sandbox});
  return start.Run(arguments);
}
