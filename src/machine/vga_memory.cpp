// How the CPU reaches the four bit planes: the memory map of graphics register 6, chain 4 and
// odd/even addressing, the map mask and the read map. Every write goes to the planes as the CPU
// gave it (write mode 0 with no set/reset, rotation or bit mask): the game draws with plain
// stores in mode 13h and in text mode, and copies the font out of plane 2 with plain loads.
#include "machine/vga.h"
#include "machine/vga_registers.h"

using namespace vga_registers;

Vga::Target Vga::decode(uint32_t linear, bool oddEven) const {
  // Graphics register 6, bits 2-3: which part of A0000h-BFFFFh the planes answer. The game
  // chooses A000h for 128 KiB (to reach the font), A000h for 64 KiB (mode 13h) and B800h for
  // 32 KiB (text); the monochrome window at B000h is not wired and nothing answers there.
  uint32_t start = 0xA0000, size = 0x20000;
  switch ((miscellaneous_ >> 2) & 3) {
    case 0:
      break;
    case 1:
      size = 0x10000;
      break;
    case 3:
      start = 0xB8000;
      size = 0x8000;
      break;
    default:
      return {};
  }
  Target target;
  if (linear < start || linear >= start + size) return target;
  target.hit = true;
  uint32_t a = linear - start;
  if (memoryMode_ & Chain4) {
    // Chain 4: the two low address bits pick the plane, the rest the byte within it.
    target.plane = static_cast<int>(a & 3);
    target.offset = (a >> 2) & 0xFFFF;
  } else if (oddEven) {
    // Odd/even: even addresses reach planes 0 and 2, odd ones planes 1 and 3 (text mode's
    // characters and attributes).
    target.plane = static_cast<int>(a & 1);
    target.offset = a & 0xFFFF;
  } else {
    target.offset = a & 0xFFFF;
  }
  return target;
}

uint8_t Vga::readMemory(uint32_t linear) {
  Target target = decode(linear, graphicsMode_ & HostOddEven);
  if (!target.hit) return 0xFF;  // no memory answers: the bus floats high
  // Chain 4 and odd/even read the plane the address picks; plain access the read map's plane.
  const int readPlane = target.plane >= 0 ? target.plane : readMapSelect_ & 3;
  return planes_[readPlane][target.offset];
}

void Vga::writeMemory(uint32_t linear, uint8_t value) {
  Target target = decode(linear, !(memoryMode_ & SequentialAccess));
  if (!target.hit) return;
  uint8_t mask = mapMask_;
  if (memoryMode_ & Chain4)
    mask &= static_cast<uint8_t>(1 << target.plane);
  else if (target.plane >= 0)
    mask &= static_cast<uint8_t>(target.plane ? 0x0A : 0x05);
  for (int p = 0; p < 4; ++p)
    if (mask & (1 << p)) planes_[p][target.offset] = value;
  touch();
}

void Vga::copyPixels(uint8_t* destination) const {
  for (uint32_t i = 0; i < 64000; ++i)
    destination[i] = planes_[i & 3][i >> 2];
}

void Vga::copyTextCells(uint8_t* destination) const {
  for (uint32_t i = 0; i < 4000; ++i)
    destination[i] = planes_[i & 1][i];
}
