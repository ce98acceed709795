/*
 * Forwards port accesses and the interrupt switch to the bound machine. No earlier setting is
 * remembered, so enableInterrupts turns interrupts on whatever the state before disableInterrupts.
 */
#include "platform/ports.h"

#include "machine/machine.h"
#include "platform/binding.h"

uint8_t portIn(uint16_t port) {
  return boundMachine().in(port);
}
void portOut(uint16_t port, uint8_t value) {
  boundMachine().out(port, value);
}
void portOutWord(uint16_t port, uint16_t value) {
  boundMachine().outWord(port, value);
}
void disableInterrupts() {
  boundMachine().setInterruptsEnabled(false);
}
void enableInterrupts() {
  boundMachine().setInterruptsEnabled(true);
}
