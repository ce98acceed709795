#include "platform/delay.h"

#include "machine/machine.h"
#include "platform/binding.h"

void delayMs(uint16_t milliseconds) {
  boundMachine().delay(uint64_t{milliseconds} * 1'000'000);
}
