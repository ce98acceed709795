/*
 * Reads and writes the bound machine's memory through segment:offset pointers, turned into linear
 * addresses first. Words go through the byte routines, low byte first. The block routines convert
 * the start once and then count linearly, so a block runs on past its segment's end where a word
 * would wrap.
 */
#include "platform/memory.h"

#include "machine/machine.h"
#include "platform/binding.h"

// The sum wraps at one megabyte and is split again with an offset of 0 to 15: A000:0123 plus 10h
// is linear A0133h, which gives A013:0003.
FarPtr farAdd(FarPtr p, uint32_t bytes) {
  uint32_t linear = (linearAddress(p) + bytes) & 0xFFFFF;
  return FarPtr{static_cast<uint16_t>(linear >> 4), static_cast<uint16_t>(linear & 0xF)};
}

uint8_t peekByte(FarPtr p) {
  return boundMachine().read(linearAddress(p));
}
void pokeByte(FarPtr p, uint8_t value) {
  boundMachine().write(linearAddress(p), value);
}

uint16_t peekWord(FarPtr p) {
  // A word at offset FFFFh wraps within its segment, as on the 8086.
  FarPtr high{p.segment, static_cast<uint16_t>(p.offset + 1)};
  return static_cast<uint16_t>(peekByte(p) | peekByte(high) << 8);
}

void pokeWord(FarPtr p, uint16_t value) {
  pokeByte(p, static_cast<uint8_t>(value));
  pokeByte(FarPtr{p.segment, static_cast<uint16_t>(p.offset + 1)},
           static_cast<uint8_t>(value >> 8));
}

void fillBytes(FarPtr p, uint8_t value, uint32_t count) {
  Machine& m = boundMachine();
  uint32_t start = linearAddress(p);
  for (uint32_t i = 0; i < count; ++i)
    m.write(start + i, value);
}

void copyToMemory(FarPtr destination, const uint8_t* source, uint32_t count) {
  Machine& m = boundMachine();
  uint32_t start = linearAddress(destination);
  for (uint32_t i = 0; i < count; ++i)
    m.write(start + i, source[i]);
}

void copyFromMemory(uint8_t* destination, FarPtr source, uint32_t count) {
  Machine& m = boundMachine();
  uint32_t start = linearAddress(source);
  for (uint32_t i = 0; i < count; ++i)
    destination[i] = m.read(start + i);
}

FarPtr dataSegment(uint16_t offset) {
  return FarPtr{memory_map::DataSegment, offset};
}
