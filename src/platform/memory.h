#pragma once
// The PC's memory, one megabyte, addressed as segment:offset.
#include <cstdint>

struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

constexpr uint32_t linearAddress(FarPtr p) {
  return ((uint32_t{p.segment} << 4) + p.offset) & 0xFFFFF;
}
// p + bytes, normalised so that the offset stays small (a huge-pointer step).
FarPtr farAdd(FarPtr p, uint32_t bytes);

// Fixed places of the PC.
constexpr FarPtr VideoMemory{0xA000, 0x0000};
constexpr FarPtr TextMemory{0xB800, 0x0000};
constexpr FarPtr BiosTickCounter{0x0040, 0x006C};

uint8_t peekByte(FarPtr p);
void pokeByte(FarPtr p, uint8_t value);
uint16_t peekWord(FarPtr p);
void pokeWord(FarPtr p, uint16_t value);
void fillBytes(FarPtr p, uint8_t value, uint32_t count);
void copyToMemory(FarPtr destination, const uint8_t* source, uint32_t count);
void copyFromMemory(uint8_t* destination, FarPtr source, uint32_t count);

// The program's own data segment (DS), 64 KiB in conventional memory below the DOS arena,
// zero at start. The few buffers that a BIOS call must address (the saved font) live here.
FarPtr dataSegment(uint16_t offset);
