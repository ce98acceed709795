// What the monitor shows: mode 13h's pixels through the DAC, or the text screen drawn from the
// font in plane 2 with the attribute colours, the DAC and the hardware cursor.
#include <cstddef>

#include "machine/vga.h"
#include "machine/vga_registers.h"

using namespace vga_registers;

namespace {
constexpr int TextColumns = 80;
constexpr int CellWidth = 9;
constexpr int TextHeight = 400;

uint32_t expand(uint8_t sixBits) {
  return (uint32_t{sixBits & 0x3Fu} * 255 + 31) / 63;
}
}  // namespace

uint8_t Vga::dacIndexFor(uint8_t colour) const {
  // The attribute controller turns a 4-bit colour into a DAC index: its palette register gives
  // bits 0-5 (or 0-3), the colour select register the rest.
  colour = static_cast<uint8_t>(colour & attribute_[ColourPlaneEnable] & 0x0F);
  uint8_t index = attribute_[colour] & 0x3F;
  const uint8_t select = attribute_[ColourSelect];
  if (attribute_[AttributeModeControl] & PaletteBits54)
    index = static_cast<uint8_t>((index & 0x0F) | (select & 0x03) << 4);
  index = static_cast<uint8_t>(index | (select & 0x0C) << 4);
  return index & pixelMask_;
}

uint32_t Vga::fontBase(uint8_t attribute) const {
  // The character map select register names two of the eight font blocks; attribute bit 3 picks
  // between them.
  const uint8_t select = sequencer_[CharacterMapSelect];
  uint32_t mapA = ((select >> 3) & 4u) | ((select >> 2) & 3u);
  uint32_t mapB = ((select >> 2) & 4u) | (select & 3u);
  uint32_t block = (attribute & 0x08) ? mapA : mapB;
  return (block & 3u) * 0x4000 + ((block >> 2) & 1u) * 0x2000;
}

void Vga::render(Frame& frame) const {
  std::array<uint32_t, 256> rgb{};
  for (int i = 0; i < 256; ++i)
    rgb[i] = expand(dac_[3 * i]) << 16 | expand(dac_[3 * i + 1]) << 8 | expand(dac_[3 * i + 2]);
  if (textMode())
    renderText(frame, rgb);
  else
    renderGraphics(frame, rgb);
  frame.pictureVersion = version_;
}

void Vga::renderGraphics(Frame& frame, const std::array<uint32_t, 256>& rgb) const {
  frame.textMode = false;
  frame.width = 320;
  frame.height = 200;
  // A kept frame's storage serves again: a vector never gives its capacity back on shrinking.
  frame.pixels.resize(64000);
  for (uint32_t i = 0; i < 64000; ++i)
    frame.pixels[i] = rgb[planes_[i & 3][i >> 2] & pixelMask_];
}

void Vga::renderText(Frame& frame, const std::array<uint32_t, 256>& rgb) const {
  frame.textMode = true;
  frame.width = TextColumns * CellWidth;
  frame.height = TextHeight;
  frame.pixels.assign(std::size_t(frame.width) * frame.height, rgb[dacIndexFor(0)]);
  const bool blink = attribute_[AttributeModeControl] & BlinkEnabled;
  const bool lineGraphics = attribute_[AttributeModeControl] & LineGraphics;
  const int height = (crtc_[MaximumScanLine] & 0x1F) + 1;
  const int rows = TextHeight / height;
  // The cursor is shown steadily and blinking characters as lit: a frame is one moment, and
  // the blink of the card (every 16 and 32 frames) would only make pictures differ.
  const int cursorStart = crtc_[CursorStart] & 0x1F;
  const int cursorEnd = crtc_[CursorEnd] & 0x1F;
  const bool cursorShown = !(crtc_[CursorStart] & CursorOff) && cursorStart <= cursorEnd;
  const int cursor = cursorCell();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      const int cell = row * TextColumns + column;
      const uint8_t character = planes_[0][(2 * cell) & 0xFFFF];
      const uint8_t attribute = planes_[1][(2 * cell + 1) & 0xFFFF];
      const uint8_t background = blink ? (attribute >> 4) & 0x07 : attribute >> 4;
      const uint32_t fg = rgb[dacIndexFor(attribute & 0x0F)];
      const uint32_t bg = rgb[dacIndexFor(background)];
      const uint32_t glyph = fontBase(attribute) + character * 32u;
      // The ninth dot repeats the eighth for the line-drawing characters C0h-DFh, so that
      // their lines join; for every other character it is background.
      const bool joins = lineGraphics && character >= 0xC0 && character <= 0xDF;
      for (int line = 0; line < height; ++line) {
        const uint8_t bits = planes_[2][(glyph + line) & 0xFFFF];
        const bool cursorLine =
            cursorShown && cell == cursor && line >= cursorStart && line <= cursorEnd;
        uint32_t* out =
            &frame.pixels[std::size_t(row * height + line) * frame.width + column * CellWidth];
        for (int dot = 0; dot < 8; ++dot)
          out[dot] = cursorLine || (bits & (0x80 >> dot)) ? fg : bg;
        out[8] = cursorLine || (joins && (bits & 1)) ? fg : bg;
      }
    }
  }
}
