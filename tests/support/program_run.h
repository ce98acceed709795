#pragma once
// The program run on a machine of a test's to its end: its exit, or the host's stop (a script
// or a stream run out). The platform lets go of the machine either way, so that nothing the
// test does next reaches a machine that is about to go.
#include <optional>

#include "host/common/program_start.h"
#include "host/headless/virtual_host.h"
#include "machine/machine.h"
#include "platform/binding.h"

// The program's exit code; none when the host stopped it first.
inline std::optional<int> runProgramToItsEnd(Machine& machine) {
  std::optional<int> code;
  try {
    startProgram(machine);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (const HostStopped&) {
  }
  bindMachine(nullptr);
  return code;
}
