/*
 * Turns the count into a duration the bound machine waits out.
 */
#include "platform/delay.h"

#include "machine/machine.h"
#include "platform/binding.h"

void delayMs(uint16_t milliseconds) {
  boundMachine().delay(std::chrono::milliseconds(milliseconds));
}
