// How the CPU reaches the four bit planes: the memory map of graphics register 6, chain 4 and
// odd/even addressing, the map mask, the read map, the latches and the four write modes.
#include "machine/vga.h"
#include "machine/vga_registers.h"

using namespace vga_registers;

namespace {
uint8_t rotateRight(uint8_t value, int count) {
  count &= 7;
  return static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}
}  // namespace

Vga::Target Vga::decode(uint32_t linear, bool oddEven) const {
  // Graphics register 6, bits 2-3: which part of A0000h-BFFFFh the planes answer.
  uint32_t start = 0xA0000, size = 0x20000;
  switch ((graphics_[Miscellaneous] >> 2) & 3) {
    case 1:
      size = 0x10000;
      break;
    case 2:
      start = 0xB0000;
      size = 0x8000;
      break;
    case 3:
      start = 0xB8000;
      size = 0x8000;
      break;
    default:
      break;
  }
  Target target;
  if (linear < start || linear >= start + size) return target;
  target.hit = true;
  uint32_t a = linear - start;
  if (sequencer_[MemoryMode] & Chain4) {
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
  Target target = decode(linear, graphics_[GraphicsMode] & HostOddEven);
  if (!target.hit) return 0xFF;  // no memory answers: the bus floats high
  for (int p = 0; p < 4; ++p)
    latches_[p] = planes_[p][target.offset];
  if (graphics_[GraphicsMode] & ReadMode1) {
    // Colour compare: a bit is 1 where every plane that counts matches the compare colour.
    uint8_t match = 0xFF;
    for (int p = 0; p < 4; ++p) {
      if (!(graphics_[ColourDontCare] & (1 << p))) continue;
      uint8_t want = (graphics_[ColourCompare] & (1 << p)) ? 0xFF : 0x00;
      match &= static_cast<uint8_t>(~(latches_[p] ^ want));
    }
    return match;
  }
  int readPlane = graphics_[ReadMapSelect] & 3;
  if (sequencer_[MemoryMode] & Chain4)
    readPlane = target.plane;
  else if (target.plane >= 0)
    readPlane = (readPlane & 2) | target.plane;
  return planes_[readPlane][target.offset];
}

uint8_t Vga::latchedWrite(int plane, uint8_t value) const {
  const uint8_t latch = latches_[plane];
  const uint8_t rotate = graphics_[DataRotate];
  const bool setReset = graphics_[SetReset] & (1 << plane);
  uint8_t data = 0;
  uint8_t bitMask = graphics_[BitMask];
  switch (graphics_[GraphicsMode] & 3) {
    case 0:
      data = (graphics_[EnableSetReset] & (1 << plane)) ? (setReset ? 0xFF : 0x00)
                                                        : rotateRight(value, rotate);
      break;
    case 1:
      return latch;  // write mode 1 copies the latches
    case 2:
      data = (value & (1 << plane)) ? 0xFF : 0x00;
      break;
    default:
      data = setReset ? 0xFF : 0x00;
      bitMask &= rotateRight(value, rotate);
      break;
  }
  switch ((rotate >> 3) & 3) {
    case 1:
      data &= latch;
      break;
    case 2:
      data |= latch;
      break;
    case 3:
      data ^= latch;
      break;
    default:
      break;
  }
  return static_cast<uint8_t>((data & bitMask) | (latch & ~bitMask));
}

void Vga::writeMemory(uint32_t linear, uint8_t value) {
  Target target = decode(linear, !(sequencer_[MemoryMode] & SequentialAccess));
  if (!target.hit) return;
  uint8_t mask = sequencer_[MapMask] & 0x0F;
  if (sequencer_[MemoryMode] & Chain4)
    mask &= static_cast<uint8_t>(1 << target.plane);
  else if (target.plane >= 0)
    mask &= static_cast<uint8_t>(target.plane ? 0x0A : 0x05);
  for (int p = 0; p < 4; ++p)
    if (mask & (1 << p)) planes_[p][target.offset] = latchedWrite(p, value);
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
