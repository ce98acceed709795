#include "machine/dma_controller.h"

#include "machine/machine.h"

DmaController::DmaController(Machine& machine) : machine_(machine) {}

void DmaController::attach() {}

uint8_t DmaController::transferByte(uint32_t index) const {
  uint32_t address = channel1_.address + index;
  return machine_.ram()[(uint32_t{channel1_.page} << 16 | (address & 0xFFFF)) & 0xFFFFF];
}
