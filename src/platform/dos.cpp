/*
 * Forwards the DOS services to the bound machine; the memory and time calls announce themselves
 * with platformCall first, the parameter count and exit don't.
 */
#include "platform/dos.h"

#include "machine/machine.h"
#include "platform/binding.h"

uint32_t freeMemory() {
  boundMachine().platformCall();
  return boundMachine().dos.freeBytes();
}

FarPtr allocateBlock(uint32_t bytes) {
  boundMachine().platformCall();
  return FarPtr{boundMachine().dos.allocate(bytes), 0};
}

// Only the segment identifies the block; the offset is ignored.
void releaseBlock(FarPtr block) {
  boundMachine().platformCall();
  boundMachine().dos.release(block.segment);
}

uint16_t paramCount() {
  return boundMachine().dos.parameterCount();
}

TimeOfDay timeOfDay() {
  boundMachine().platformCall();
  TimeOfDay t;
  boundMachine().dos.timeOfDay(t.hour, t.minute, t.second, t.hundredths);
  return t;
}

void exitProgram(uint8_t code) {
  boundMachine().exitProgram(code);
}
