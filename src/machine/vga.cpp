#include "machine/vga.h"

#include <algorithm>

#include "machine/machine.h"
#include "machine/vga_font.h"
#include "machine/vga_palette.h"

namespace {
// Register values the BIOS loads for the two modes the program uses.
constexpr std::array<uint8_t, 5> TextSequencer{0x03, 0x00, 0x03, 0x00, 0x02};
constexpr std::array<uint8_t, 5> GraphicsSequencer{0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr std::array<uint8_t, 9> TextGraphics{0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
constexpr std::array<uint8_t, 9> GraphicsGraphics{0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
constexpr std::array<uint8_t, 16> TextAttributePalette{0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                       0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

uint32_t expand(uint8_t sixBits) { return (uint32_t{sixBits} * 255 + 31) / 63; }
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
  bool text = mode != 0x13;
  std::copy(text ? TextSequencer.begin() : GraphicsSequencer.begin(),
            text ? TextSequencer.end() : GraphicsSequencer.end(), sequencer_.begin());
  graphics_ = text ? TextGraphics : GraphicsGraphics;
  for (int i = 0; i < 16; ++i) attribute_[i] = text ? TextAttributePalette[i] : static_cast<uint8_t>(i);
  attribute_[0x10] = text ? 0x0C : 0x41;  // mode control: text with blink and line graphics; 256 colours
  attribute_[0x12] = 0x0F;
  attribute_[0x14] = 0x00;
  crtc_.fill(0);
  crtc_[0x09] = text ? 0x4F : 0x41;  // 16 scan lines a row in text; double scan in 13h
  crtc_[0x0A] = 0x0D;                // cursor start and end lines
  crtc_[0x0B] = 0x0E;
  // The BIOS clears the screen: blanks in light grey in text mode, index 0 in 13h.
  for (auto& p : planes_) p.fill(0);
  if (text) {
    for (uint32_t cell = 0; cell < 0x4000; ++cell) {
      planes_[0][2 * cell] = 0x20;
      planes_[1][2 * cell + 1] = 0x07;
    }
    loadFont(BiosFont8x16, 256, 0, 16, 0);
  }
  loadDefaultPalette();
  touch();
}

void Vga::loadDefaultPalette() {
  dac_ = textMode() ? defaultTextPalette() : defaultGraphicsPalette();
}

void Vga::loadFont(const uint8_t* glyphs, uint16_t count, uint16_t first, uint8_t height,
                   uint8_t block) {
  // Plane 2 holds eight blocks of 256 characters, 32 bytes each, 8 KiB apart in 16 KiB steps.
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
  crtc_[0x0E] = static_cast<uint8_t>(cell >> 8);
  crtc_[0x0F] = static_cast<uint8_t>(cell);
  touch();
}

uint16_t Vga::cursorCell() const { return static_cast<uint16_t>(crtc_[0x0E] << 8 | crtc_[0x0F]); }

uint32_t Vga::planeOffset(uint32_t linear, int& plane, bool& hit) const {
  // Graphics controller register 6, bits 2-3: which part of A0000h-BFFFFh the planes answer.
  uint32_t start = 0xA0000, size = 0x20000;
  switch ((graphics_[6] >> 2) & 3) {
    case 1: start = 0xA0000; size = 0x10000; break;
    case 2: start = 0xB0000; size = 0x8000; break;
    case 3: start = 0xB8000; size = 0x8000; break;
    default: break;
  }
  hit = linear >= start && linear < start + size;
  uint32_t a = linear - start;
  if (sequencer_[4] & 0x08) {  // chain 4: the two low address bits pick the plane
    plane = static_cast<int>(a & 3);
    return (a >> 2) & 0xFFFF;
  }
  if (!(sequencer_[4] & 0x04)) {  // odd/even: even addresses to planes 0 and 2, odd to 1 and 3
    plane = static_cast<int>(a & 1);
    return a & 0xFFFF;
  }
  plane = -1;  // sequential: every plane at the same offset
  return a & 0xFFFF;
}

uint8_t Vga::readMemory(uint32_t linear) {
  int plane = 0;
  bool hit = false;
  uint32_t offset = planeOffset(linear, plane, hit);
  if (!hit) return 0xFF;
  for (int p = 0; p < 4; ++p) latches_[p] = planes_[p][offset];
  int readPlane = graphics_[4] & 3;
  if (plane >= 0 && (sequencer_[4] & 0x08)) readPlane = plane;
  else if (plane >= 0) readPlane = (readPlane & 2) | plane;
  return planes_[readPlane][offset];
}

void Vga::writeMemory(uint32_t linear, uint8_t value) {
  int plane = 0;
  bool hit = false;
  uint32_t offset = planeOffset(linear, plane, hit);
  if (!hit) return;
  uint8_t mask = sequencer_[2] & 0x0F;
  if (plane >= 0 && (sequencer_[4] & 0x08)) mask &= static_cast<uint8_t>(1 << plane);
  else if (plane >= 0) mask &= static_cast<uint8_t>(plane ? 0x0A : 0x05);
  for (int p = 0; p < 4; ++p)
    if (mask & (1 << p)) planes_[p][offset] = value;
  touch();
}

bool Vga::blanking() const {
  uint64_t t = machine_.now() % (LineNanoseconds * LinesPerFrame);
  uint64_t line = t / LineNanoseconds;
  uint64_t dot = t % LineNanoseconds;
  return line >= VisibleLines || dot >= LineNanoseconds - HorizontalBlankNanoseconds;
}

uint8_t Vga::readPort(uint16_t port) {
  switch (port) {
    case 0x3C1: return attribute_[(attributeIndex_ & 0x1F) % attribute_.size()];
    case 0x3C4: return sequencerIndex_;
    case 0x3C5: return sequencer_[sequencerIndex_ & 7];
    case 0x3C6: return 0xFF;
    case 0x3C7: return dacState_;
    case 0x3C8: return dacWriteIndex_;
    case 0x3C9: {
      uint8_t value = dac_[dacReadIndex_ * 3 + dacReadComponent_];
      if (++dacReadComponent_ == 3) {
        dacReadComponent_ = 0;
        ++dacReadIndex_;
      }
      return value;
    }
    case 0x3CE: return graphicsIndex_;
    case 0x3CF: return graphics_[graphicsIndex_ % 9];
    case 0x3CC: return 0x67;  // miscellaneous output: colour addressing
    case 0x3D4: return crtcIndex_;
    case 0x3D5: return crtc_[crtcIndex_ % crtc_.size()];
    case 0x3DA: {
      attributeFlipFlop_ = false;  // reading status resets the attribute controller's flip-flop
      uint64_t t = machine_.now() % (LineNanoseconds * LinesPerFrame);
      bool vertical = t / LineNanoseconds >= 412 && t / LineNanoseconds < 414;
      return static_cast<uint8_t>((blanking() ? 0x01 : 0x00) | (vertical ? 0x08 : 0x00));
    }
    default: return 0xFF;
  }
}

void Vga::writePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C0:
      if (!attributeFlipFlop_) attributeIndex_ = value;
      else if ((attributeIndex_ & 0x1F) < attribute_.size()) attribute_[attributeIndex_ & 0x1F] = value;
      attributeFlipFlop_ = !attributeFlipFlop_;
      touch();
      break;
    case 0x3C4: sequencerIndex_ = value; break;
    case 0x3C5: sequencer_[sequencerIndex_ & 7] = value; touch(); break;
    case 0x3C7:
      dacReadIndex_ = value;
      dacReadComponent_ = 0;
      dacState_ = 0x03;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacWriteComponent_ = 0;
      dacState_ = 0x00;
      break;
    case 0x3C9:
      dacLatch_[dacWriteComponent_] = value & 0x3F;
      if (++dacWriteComponent_ == 3) {
        // The DAC takes the entry once all three components are in, then moves on by one.
        std::copy(dacLatch_.begin(), dacLatch_.end(), dac_.begin() + dacWriteIndex_ * 3);
        dacWriteComponent_ = 0;
        ++dacWriteIndex_;
        touch();
      }
      break;
    case 0x3CE: graphicsIndex_ = value; break;
    case 0x3CF: graphics_[graphicsIndex_ % 9] = value; touch(); break;
    case 0x3D4: crtcIndex_ = value; break;
    case 0x3D5:
      if (crtcIndex_ < crtc_.size()) crtc_[crtcIndex_] = value;
      touch();
      break;
    default: break;
  }
}

void Vga::copyPixels(uint8_t* destination) const {
  for (uint32_t i = 0; i < 64000; ++i) destination[i] = planes_[i & 3][i >> 2];
}

void Vga::copyTextCells(uint8_t* destination) const {
  for (uint32_t i = 0; i < 4000; ++i) destination[i] = planes_[i & 1][i];
}

Frame Vga::render() const {
  Frame frame;
  std::array<uint32_t, 256> rgb{};
  for (int i = 0; i < 256; ++i)
    rgb[i] = expand(dac_[3 * i]) << 16 | expand(dac_[3 * i + 1]) << 8 | expand(dac_[3 * i + 2]);
  if (!textMode()) {
    frame.width = 320;
    frame.height = 200;
    frame.pixels.resize(64000);
    for (uint32_t i = 0; i < 64000; ++i) frame.pixels[i] = rgb[planes_[i & 3][i >> 2]];
    return frame;
  }
  frame.textMode = true;
  frame.width = 720;
  frame.height = 400;
  frame.pixels.resize(720 * 400);
  bool blink = attribute_[0x10] & 0x08;
  bool lineGraphics = attribute_[0x10] & 0x04;
  uint16_t cursor = cursorCell();
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      int cell = row * 80 + column;
      uint8_t character = planes_[0][2 * cell];
      uint8_t attr = planes_[1][2 * cell + 1];
      int foreground = attr & 0x0F;
      int background = blink ? (attr >> 4) & 0x07 : attr >> 4;
      uint32_t fg = rgb[attribute_[foreground] & 0x3F];
      uint32_t bg = rgb[attribute_[background] & 0x3F];
      for (int line = 0; line < 16; ++line) {
        uint8_t bits = planes_[2][character * 32 + line];
        bool cursorLine = cell == cursor && line >= crtc_[0x0A] && line <= crtc_[0x0B] + 1;
        uint32_t* out = &frame.pixels[(row * 16 + line) * 720 + column * 9];
        for (int dot = 0; dot < 8; ++dot) out[dot] = (bits & (0x80 >> dot)) || cursorLine ? fg : bg;
        // The ninth dot repeats the eighth for the line-drawing characters C0h-DFh.
        bool ninth = cursorLine || (lineGraphics && character >= 0xC0 && character <= 0xDF && (bits & 1));
        out[8] = ninth ? fg : bg;
      }
    }
  }
  return frame;
}
