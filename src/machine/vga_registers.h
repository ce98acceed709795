#pragma once
// The VGA's registers by the names of the card's documentation: the port of each controller and
// the index of each register behind it, with the bits the machine acts on. For the VGA's own
// files only.
#include <cstdint>

namespace vga_registers {
// Ports: an index register and its data register for each controller.
constexpr uint16_t SequencerIndexPort = 0x3C4;
constexpr uint16_t SequencerDataPort = 0x3C5;
constexpr uint16_t DacReadIndexPort = 0x3C7;
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t GraphicsIndexPort = 0x3CE;
constexpr uint16_t GraphicsDataPort = 0x3CF;
constexpr uint16_t InputStatusPort = 0x3DA;

// Sequencer.
constexpr uint8_t MapMask = 0x02;
constexpr uint8_t MemoryMode = 0x04;
constexpr uint8_t SequentialAccess = 0x04;  // memory mode bit 2: odd/even off
constexpr uint8_t Chain4 = 0x08;            // memory mode bit 3

// Graphics controller.
constexpr uint8_t ReadMapSelect = 0x04;
constexpr uint8_t GraphicsMode = 0x05;
constexpr uint8_t Miscellaneous = 0x06;
constexpr uint8_t HostOddEven = 0x10;  // graphics mode bit 4

// Input status 1 (3DAh).
constexpr uint8_t DisplayBlanked = 0x01;
constexpr uint8_t VerticalRetraceBit = 0x08;
}  // namespace vga_registers
