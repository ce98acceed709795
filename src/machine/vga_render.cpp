// What the monitor shows: mode 13h's pixels through the DAC, or the text screen drawn from the
// font in plane 2 with the mode's text colours, the DAC and the hardware cursor.
#include <cstddef>

#include "machine/vga.h"

namespace {
constexpr int TextColumns = 80;
constexpr int CellWidth = 9;
constexpr int TextHeight = 400;

// The attribute controller's sixteen palette registers as the BIOS loads them for text mode:
// the EGA colour numbers, brown at 14h and the bright colours at 38h-3Fh. They give each 4-bit
// text colour its DAC entry.
constexpr uint8_t TextColourEntries[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// With a 16-line font the BIOS puts the underline cursor on lines 13 and 14.
constexpr int CursorStartLine = 13;
constexpr int CursorEndLine = 14;

uint32_t expand(uint8_t sixBits) {
  return (uint32_t{sixBits & 0x3Fu} * 255 + 31) / 63;
}
}  // namespace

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
    frame.pixels[i] = rgb[planes_[i & 3][i >> 2]];
}

void Vga::renderText(Frame& frame, const std::array<uint32_t, 256>& rgb) const {
  frame.textMode = true;
  frame.width = TextColumns * CellWidth;
  frame.height = TextHeight;
  frame.pixels.assign(std::size_t(frame.width) * frame.height, rgb[TextColourEntries[0]]);
  const int height = characterHeight_;
  const int rows = TextHeight / height;
  // The cursor is shown steadily and blinking characters as lit: a frame is one moment, and
  // the blink of the card (every 16 and 32 frames) would only make pictures differ. With blink
  // on, attribute bit 7 is the blink and the background has three bits.
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < TextColumns; ++column) {
      const int cell = row * TextColumns + column;
      const uint8_t character = planes_[0][(2 * cell) & 0xFFFF];
      const uint8_t attribute = planes_[1][(2 * cell + 1) & 0xFFFF];
      const uint32_t fg = rgb[TextColourEntries[attribute & 0x0F]];
      const uint32_t bg = rgb[TextColourEntries[(attribute >> 4) & 0x07]];
      const uint32_t glyph = character * 32u;  // font block 0
      // The ninth dot repeats the eighth for the line-drawing characters C0h-DFh, so that
      // their lines join; for every other character it is background.
      const bool joins = character >= 0xC0 && character <= 0xDF;
      for (int line = 0; line < height; ++line) {
        const uint8_t bits = planes_[2][glyph + line];
        const bool cursorLine =
            cell == cursorCell_ && line >= CursorStartLine && line <= CursorEndLine;
        uint32_t* out =
            &frame.pixels[std::size_t(row * height + line) * frame.width + column * CellWidth];
        for (int dot = 0; dot < 8; ++dot)
          out[dot] = cursorLine || (bits & (0x80 >> dot)) ? fg : bg;
        out[8] = cursorLine || (joins && (bits & 1)) ? fg : bg;
      }
    }
  }
}
