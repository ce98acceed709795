#include "platform/dos.h"

#include "machine/machine.h"
#include "platform/binding.h"

uint32_t freeMemory() {
  boundMachine().service();
  return boundMachine().dos.freeBytes();
}

FarPtr allocateBlock(uint32_t bytes) {
  boundMachine().service();
  return FarPtr{boundMachine().dos.allocate(bytes), 0};
}

void releaseBlock(FarPtr block) {
  boundMachine().service();
  boundMachine().dos.release(block.segment);
}

uint16_t paramCount() {
  return boundMachine().dos.parameterCount();
}

TimeOfDay timeOfDay() {
  boundMachine().service();
  TimeOfDay t;
  boundMachine().dos.timeOfDay(t.hour, t.minute, t.second, t.hundredths);
  return t;
}

void exitProgram(uint8_t code) {
  boundMachine().exitProgram(code);
}
