/*
 * Holds the one machine the platform calls reach; asking for it while none is bound ends the
 * process.
 */
#include "platform/binding.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform_state.h"

namespace {
Machine* current = nullptr;
}

void bindMachine(Machine* machine) {
  current = machine;
  if (machine) startConsole();
  startKeyboard();
}

Machine& boundMachine() {
  if (!current) {
    std::fputs("zarn: the program ran with no machine bound\n", stderr);
    std::abort();
  }
  return *current;
}
