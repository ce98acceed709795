/*
 * Hands a software interrupt to the bound machine: the caller's registers are copied in, and the
 * handler's values then replace all ten.
 */
#include "platform/interrupts.h"

#include "machine/machine.h"
#include "platform/binding.h"

void interrupt(uint8_t number, Registers& registers) {
  CpuRegisters r{registers.ax, registers.bx, registers.cx, registers.dx, registers.si,
                 registers.di, registers.bp, registers.ds, registers.es, registers.flags};
  boundMachine().raiseInterrupt(number, r);
  registers = Registers{r.ax, r.bx, r.cx, r.dx, r.si, r.di, r.bp, r.ds, r.es, r.flags};
}
