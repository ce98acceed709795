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
  std::array<uint8_t, 5> sequencer;
  std::array<uint8_t, 9> graphics;
  std::array<uint8_t, 16> palette;
  uint8_t attributeMode;
  uint8_t maximumScanLine;
};
// Text: 9-dot characters, odd/even addressing at B800h, blink and line graphics on, the EGA
// colour numbers in the palette registers (brown is 14h, the bright colours 38h-3Fh).
constexpr ModeRegisters TextRegisters{{0x03, 0x00, 0x03, 0x00, 0x02},
                                      {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
                                      {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39,
                                       0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F},
                                      0x0C,
                                      0x4F};
// Mode 13h: chain 4 at A000h for 64 KiB, 256-colour shifting, every line scanned twice.
constexpr ModeRegisters GraphicsRegisters{{0x03, 0x01, 0x0F, 0x00, 0x0E},
                                          {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
                                          {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                           0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F},
                                          0x41,
                                          0x41};

// With a 16-line font the BIOS puts the underline cursor on lines 13 and 14.
constexpr uint8_t TextCursorStart = 0x0D;
constexpr uint8_t TextCursorEnd = 0x0E;

constexpr uint8_t MiscOutputColour = 0x67;
}  // namespace

Vga::Vga(Machine& machine) : machine_(machine) {}

void Vga::attach() {
  machine_.mapPorts(
      0x3C0, 0x3DF, [this](uint16_t port) { return readPort(port); },
      [this](uint16_t port, uint8_t value) { writePort(port, value); });
  setMode(0x03);
}

void Vga::setMode(uint8_t mode) {
  mode_ = mode;
  const bool text = textMode();
  const ModeRegisters& registers = text ? TextRegisters : GraphicsRegisters;
  sequencer_ = registers.sequencer;
  graphics_ = registers.graphics;
  attribute_.fill(0);
  std::copy(registers.palette.begin(), registers.palette.end(), attribute_.begin());
  attribute_[AttributeModeControl] = registers.attributeMode;
  attribute_[ColourPlaneEnable] = 0x0F;  // all four colour planes enabled
  attribute_[HorizontalPixelPanning] = text ? 0x08 : 0x00;
  attributeIndex_ = 0x20;
  attributeFlipFlop_ = false;
  crtc_.fill(0);
  crtc_[MaximumScanLine] = registers.maximumScanLine;
  crtc_[CursorStart] = TextCursorStart;
  crtc_[CursorEnd] = TextCursorEnd;
  pixelMask_ = 0xFF;
  dacWriteIndex_ = dacReadIndex_ = 0;
  dacWriteComponent_ = dacReadComponent_ = 0;
  // The BIOS clears the screen: blanks in light grey in text mode, index 0 in 13h. The 13h
  // clear reaches every plane, so the text font in plane 2 is gone after it.
  for (auto& p : planes_)
    p.fill(0);
  if (text) {
    for (uint32_t cell = 0; cell < 0x4000; ++cell) {
      planes_[0][2 * cell] = 0x20;
      planes_[1][2 * cell + 1] = 0x07;
    }
  }
  if (text) loadFont(BiosFont8x16, 256, 0, 16, 0);
  dac_ = text ? defaultTextPalette() : defaultGraphicsPalette();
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
  crtc_[CursorLocationHigh] = static_cast<uint8_t>(cell >> 8);
  crtc_[CursorLocationLow] = static_cast<uint8_t>(cell);
  touch();
}

uint16_t Vga::cursorCell() const {
  return static_cast<uint16_t>(crtc_[CursorLocationHigh] << 8 | crtc_[CursorLocationLow]);
}

void Vga::setCharacterHeight(uint8_t lines) {
  if (lines == 0 || lines > 32) return;
  crtc_[MaximumScanLine] = static_cast<uint8_t>((crtc_[MaximumScanLine] & 0xE0) | (lines - 1));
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
    case AttributePort:
      return attributeIndex_;
    case AttributeReadPort:
      return attribute_[(attributeIndex_ & 0x1F) % attribute_.size()];
    case SequencerIndexPort:
      return sequencerIndex_;
    case SequencerDataPort:
      return sequencerIndex_ < sequencer_.size() ? sequencer_[sequencerIndex_] : 0xFF;
    case PixelMaskPort:
      return pixelMask_;
    case DacReadIndexPort:
      return dacState_;
    case DacWriteIndexPort:
      return dacWriteIndex_;
    case DacDataPort: {
      uint8_t value = dac_[dacReadIndex_ * 3 + dacReadComponent_];
      // After the third component the read index moves on to the next entry.
      if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        ++dacReadIndex_;
      }
      return value;
    }
    case MiscOutputReadPort:
      return MiscOutputColour;
    case GraphicsIndexPort:
      return graphicsIndex_;
    case GraphicsDataPort:
      return graphicsIndex_ < graphics_.size() ? graphics_[graphicsIndex_] : 0xFF;
    case CrtcIndexPort:
      return crtcIndex_;
    case CrtcDataPort:
      return crtcIndex_ < crtc_.size() ? crtc_[crtcIndex_] : 0xFF;
    case InputStatusPort:
      attributeFlipFlop_ = false;  // reading status sends the attribute controller to its index
      return static_cast<uint8_t>((blanking() ? DisplayBlanked : 0) |
                                  (verticalRetrace() ? VerticalRetraceBit : 0));
    default:
      return 0xFF;
  }
}

void Vga::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case AttributePort:
      if (!attributeFlipFlop_) {
        attributeIndex_ = value & 0x3F;
      } else if ((attributeIndex_ & 0x1F) < attribute_.size()) {
        attribute_[attributeIndex_ & 0x1F] = value;
        touch();
      }
      attributeFlipFlop_ = !attributeFlipFlop_;
      break;
    case SequencerIndexPort:
      sequencerIndex_ = value;
      break;
    case SequencerDataPort:
      if (sequencerIndex_ < sequencer_.size()) sequencer_[sequencerIndex_] = value;
      touch();
      break;
    case PixelMaskPort:
      pixelMask_ = value;
      touch();
      break;
    case DacReadIndexPort:
      dacReadIndex_ = value;
      dacReadComponent_ = 0;
      dacState_ = 0x03;
      break;
    case DacWriteIndexPort:
      dacWriteIndex_ = value;
      dacWriteComponent_ = 0;
      dacState_ = 0x00;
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
      if (graphicsIndex_ < graphics_.size()) graphics_[graphicsIndex_] = value;
      touch();
      break;
    case CrtcIndexPort:
      crtcIndex_ = value;
      break;
    case CrtcDataPort:
      if (crtcIndex_ < crtc_.size()) crtc_[crtcIndex_] = value;
      touch();
      break;
    default:
      break;
  }
}
