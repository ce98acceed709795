#pragma once
// The video BIOS (INT 10h) raised straight on the machine, as the program's own calls raise it.
#include <cstdint>

#include "machine/machine.h"

inline CpuRegisters videoBios(Machine& machine, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                              uint16_t dx = 0) {
  CpuRegisters r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  machine.raiseInterrupt(0x10, r);
  return r;
}
