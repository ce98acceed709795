/*
 * Plain 16-bit register values, all zero at first, passed by reference so a handler's results land
 * where its arguments came in.
 */
#pragma once
#include <cstdint>

// The registers a software interrupt takes and gives back.
struct CpuRegisters {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  uint16_t si = 0, di = 0, bp = 0;
  uint16_t ds = 0, es = 0;
  uint16_t flags = 0;

  // Bit 6 of flags, a mask and not a bit number.
  static constexpr uint16_t ZeroFlag = 0x0040;

  // The byte halves are computed copies, so a change goes through the whole word: ax = 0x1234
  // gives ah 0x12, al 0x34.
  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax); }
  uint8_t bh() const { return static_cast<uint8_t>(bx >> 8); }
  uint8_t bl() const { return static_cast<uint8_t>(bx); }
  uint8_t dh() const { return static_cast<uint8_t>(dx >> 8); }
  uint8_t dl() const { return static_cast<uint8_t>(dx); }
};
