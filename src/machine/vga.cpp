#include "machine/vga.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/vga_font.h"
#include "machine/vga_palette.h"
#include "machine/vga_registers.h"

using namespace vga_registers;

namespace {
// Register values the BIOS loads for the two modes the program uses.
struct ModeRegisters {
  uint8_t mapMask, memoryMode, graphicsMode, miscellaneous;
};
// Text: odd/even addressing at B800h for 32 KiB.
constexpr ModeRegisters TextRegisters{0x03, 0x02, 0x10, 0x0E};
// Mode 13h: chain 4 at A000h for 64 KiB.
constexpr ModeRegisters GraphicsRegisters{0x0F, 0x0E, 0x40, 0x05};

constexpr int BiosFontHeight = 16;
}  // namespace

Vga::Vga(Machine& machine) : machine_(machine) {}

void Vga::attach() {
  // From the sequencer to input status 1: the ports the game talks to.
  machine_.mapPorts(
      SequencerIndexPort, InputStatusPort, [this](uint16_t port) { return readPort(port); },
      [this](uint16_t port, uint8_t value) { writePort(port, value); });
  setMode(0x03);
}

void Vga::setMode(uint8_t mode) {
  mode_ = mode;
  const bool text = textMode();
  const ModeRegisters& registers = text ? TextRegisters : GraphicsRegisters;
  mapMask_ = registers.mapMask;
  memoryMode_ = registers.memoryMode;
  readMapSelect_ = 0;
  graphicsMode_ = registers.graphicsMode;
  miscellaneous_ = registers.miscellaneous;
  cursorCell_ = 0;
  characterHeight_ = BiosFontHeight;
  // The BIOS clears the screen: blanks in light grey in text mode, index 0 in 13h. The 13h
  // clear reaches every plane, so the text font in plane 2 is gone after it.
  for (auto& p : planes_)
    p.fill(0);
  if (text) {
    for (uint32_t cell = 0; cell < 0x4000; ++cell) {
      planes_[0][2 * cell] = 0x20;
      planes_[1][2 * cell + 1] = 0x07;
    }
    loadFont(BiosFont8x16, 256, 0, BiosFontHeight, 0);
    dac_ = defaultTextPalette();
  }
  touch();
}

void Vga::loadFont(const uint8_t* glyphs, uint16_t count, uint16_t first, uint8_t height,
                   uint8_t block) {
  // Plane 2 holds eight blocks of 256 characters, 32 bytes each: blocks 0-3 at 16 KiB steps,
  // blocks 4-7 8 KiB above them. Lines past the glyph's height are cleared.
  uint32_t blockBase = (block & 3u) * 0x4000 + ((block >> 2) & 1u) * 0x2000;
  for (uint32_t c = 0; c < count; ++c) {
    uint32_t character = (first + c) & 0xFF;
    for (uint32_t line = 0; line < 32; ++line) {
      uint8_t bits = line < height ? glyphs[c * height + line] : 0;
      planes_[2][(blockBase + character * 32 + line) & 0xFFFF] = bits;
    }
  }
  touch();
}

void Vga::setCursorCell(uint16_t cell) {
  cursorCell_ = cell;
  touch();
}

void Vga::setCharacterHeight(uint8_t lines) {
  if (lines == 0 || lines > 32) return;
  characterHeight_ = lines;
  touch();
}

bool Vga::blanking() const {
  // The beam is blanked at the end of every line (horizontal) and below the 400 visible lines
  // (vertical); input status bit 0 reads 1 in either.
  MachineTime t = machine_.now() % (LineTime * LinesPerFrame);
  auto line = t / LineTime;
  MachineTime dot = t % LineTime;
  return line >= VisibleLines || dot >= LineTime - HorizontalBlankTime;
}

bool Vga::verticalRetrace() const {
  auto line = machine_.now() % (LineTime * LinesPerFrame) / LineTime;
  return line >= VerticalRetraceStart && line < VerticalRetraceStart + VerticalRetraceLines;
}

uint8_t Vga::readPort(uint16_t port) {
  switch (port) {
    case DacDataPort: {
      uint8_t value = dac_[dacReadIndex_ * 3 + dacReadComponent_];
      // After the third component the read index moves on to the next entry.
      if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        ++dacReadIndex_;
      }
      return value;
    }
    case InputStatusPort:
      return static_cast<uint8_t>((blanking() ? DisplayBlanked : 0) |
                                  (verticalRetrace() ? VerticalRetraceBit : 0));
    default:
      return 0xFF;  // the game reads nothing else of the card
  }
}

void Vga::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case SequencerIndexPort:
      sequencerIndex_ = value;
      break;
    case SequencerDataPort:
      if (sequencerIndex_ == MapMask) mapMask_ = value;
      if (sequencerIndex_ == MemoryMode) memoryMode_ = value;
      break;
    case DacReadIndexPort:
      dacReadIndex_ = value;
      dacReadComponent_ = 0;
      break;
    case DacWriteIndexPort:
      dacWriteIndex_ = value;
      dacWriteComponent_ = 0;
      break;
    case DacDataPort:
      dacLatch_[dacWriteComponent_] = value & 0x3F;
      if (++dacWriteComponent_ == 3) {
        // The DAC takes the entry once all three components are in, then moves on by one.
        std::copy(dacLatch_.begin(), dacLatch_.end(), dac_.begin() + dacWriteIndex_ * 3);
        dacWriteComponent_ = 0;
        ++dacWriteIndex_;
        touch();
      }
      break;
    case GraphicsIndexPort:
      graphicsIndex_ = value;
      break;
    case GraphicsDataPort:
      if (graphicsIndex_ == ReadMapSelect) readMapSelect_ = value;
      if (graphicsIndex_ == GraphicsMode) graphicsMode_ = value;
      if (graphicsIndex_ == Miscellaneous) miscellaneous_ = value;
      break;
    default:
      break;
  }
}
