/*
 * Brings the machine up through powerOn, then runs the program on it.
 */
#include "host/common/program_start.h"

#include "machine/start_screen.h"
#include "platform/binding.h"
#include "shell/program.h"

void powerOn(Machine& machine) {
  showStartScreen(machine);
  bindMachine(&machine);
}

void startProgram(Machine& machine) {
  powerOn(machine);
  zarnProgram();
}
