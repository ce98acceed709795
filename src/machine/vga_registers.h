#pragma once
// The VGA's registers by the names of the card's documentation: the port of each controller and
// the index of each register behind it, with the bits the machine acts on. For the VGA's own
// files only.
#include <cstdint>

namespace vga_registers {
// Ports: an index register and its data register for each controller.
constexpr uint16_t AttributePort = 0x3C0;  // index and data on one port, by a flip-flop
constexpr uint16_t AttributeReadPort = 0x3C1;
constexpr uint16_t SequencerIndexPort = 0x3C4;
constexpr uint16_t SequencerDataPort = 0x3C5;
constexpr uint16_t PixelMaskPort = 0x3C6;
constexpr uint16_t DacReadIndexPort = 0x3C7;  // reads back the DAC's state
constexpr uint16_t DacWriteIndexPort = 0x3C8;
constexpr uint16_t DacDataPort = 0x3C9;
constexpr uint16_t MiscOutputReadPort = 0x3CC;
constexpr uint16_t GraphicsIndexPort = 0x3CE;
constexpr uint16_t GraphicsDataPort = 0x3CF;
constexpr uint16_t CrtcIndexPort = 0x3D4;
constexpr uint16_t CrtcDataPort = 0x3D5;
constexpr uint16_t InputStatusPort = 0x3DA;

// Sequencer.
constexpr uint8_t MapMask = 0x02;
constexpr uint8_t CharacterMapSelect = 0x03;
constexpr uint8_t MemoryMode = 0x04;
constexpr uint8_t SequentialAccess = 0x04;  // memory mode bit 2: odd/even off
constexpr uint8_t Chain4 = 0x08;            // memory mode bit 3

// Graphics controller.
constexpr uint8_t SetReset = 0x00;
constexpr uint8_t EnableSetReset = 0x01;
constexpr uint8_t ColourCompare = 0x02;
constexpr uint8_t DataRotate = 0x03;
constexpr uint8_t ReadMapSelect = 0x04;
constexpr uint8_t GraphicsMode = 0x05;
constexpr uint8_t Miscellaneous = 0x06;
constexpr uint8_t ColourDontCare = 0x07;
constexpr uint8_t BitMask = 0x08;
constexpr uint8_t ReadMode1 = 0x08;    // graphics mode bit 3
constexpr uint8_t HostOddEven = 0x10;  // graphics mode bit 4

// Attribute controller: sixteen palette registers, then these.
constexpr uint8_t PaletteRegisters = 0x10;
constexpr uint8_t AttributeModeControl = 0x10;
constexpr uint8_t ColourPlaneEnable = 0x12;
constexpr uint8_t HorizontalPixelPanning = 0x13;
constexpr uint8_t ColourSelect = 0x14;
constexpr uint8_t LineGraphics = 0x04;   // mode control bit 2: the ninth dot joins C0h-DFh
constexpr uint8_t BlinkEnabled = 0x08;   // mode control bit 3: attribute bit 7 blinks
constexpr uint8_t PaletteBits54 = 0x80;  // mode control bit 7: colour select gives bits 5-4

// CRT controller.
constexpr uint8_t MaximumScanLine = 0x09;
constexpr uint8_t CursorStart = 0x0A;
constexpr uint8_t CursorEnd = 0x0B;
constexpr uint8_t CursorLocationHigh = 0x0E;
constexpr uint8_t CursorLocationLow = 0x0F;
constexpr uint8_t CursorOff = 0x20;  // cursor start bit 5

// Input status 1 (3DAh).
constexpr uint8_t DisplayBlanked = 0x01;
constexpr uint8_t VerticalRetraceBit = 0x08;
}  // namespace vga_registers
