#pragma once
// Software interrupts (INT n), with the register set the callers load and read back.
#include <cstdint>

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  uint16_t flags = 0;
};

constexpr uint8_t highByte(uint16_t word) {
  return static_cast<uint8_t>(word >> 8);
}
constexpr uint8_t lowByte(uint16_t word) {
  return static_cast<uint8_t>(word & 0xFF);
}
constexpr uint16_t makeWord(uint8_t high, uint8_t low) {
  return static_cast<uint16_t>((high << 8) | low);
}

// Raises interrupt number: 10h the video BIOS, 33h the mouse driver.
void interrupt(uint8_t number, Registers& registers);
