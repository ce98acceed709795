#include "machine/vga_palette.h"

namespace {
// The EGA's 64 colours: bits 0-2 the strong blue, green, red, bits 3-5 the weak ones.
void egaColours(std::array<uint8_t, 768>& dac) {
  for (int i = 0; i < 64; ++i) {
    int blue = ((i & 1) ? 42 : 0) + ((i & 8) ? 21 : 0);
    int green = ((i & 2) ? 42 : 0) + ((i & 16) ? 21 : 0);
    int red = ((i & 4) ? 42 : 0) + ((i & 32) ? 21 : 0);
    dac[3 * i] = static_cast<uint8_t>(red);
    dac[3 * i + 1] = static_cast<uint8_t>(green);
    dac[3 * i + 2] = static_cast<uint8_t>(blue);
  }
}
}  // namespace

std::array<uint8_t, 768> defaultTextPalette() {
  std::array<uint8_t, 768> dac{};
  egaColours(dac);
  return dac;
}

std::array<uint8_t, 768> defaultGraphicsPalette() {
  std::array<uint8_t, 768> dac{};
  // The 16 CGA colours (brown's green halved), then 16 greys, then hue rings.
  static const uint8_t cga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                     {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                     {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                     {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c)
      dac[3 * i + c] = cga[i][c];
  static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c)
      dac[3 * (16 + i) + c] = greys[i];
  // 216 entries: nine rings of 24 hues at three saturations and three intensities.
  static const uint8_t intensity[3] = {63, 28, 16};
  for (int block = 0; block < 9; ++block) {
    int top = intensity[block / 3];
    int low = top * (block % 3) / 4;
    for (int hue = 0; hue < 24; ++hue) {
      int sector = hue / 4, step = hue % 4;
      int rising = low + (top - low) * step / 4, falling = top - (top - low) * step / 4;
      // Red to magenta, blue, cyan, green, yellow and back to red.
      const int ring[6][3] = {{top, low, rising},  {falling, low, top}, {low, rising, top},
                              {low, top, falling}, {rising, top, low},  {top, falling, low}};
      int entry = 32 + block * 24 + hue;
      for (int c = 0; c < 3; ++c)
        dac[3 * entry + c] = static_cast<uint8_t>(ring[sector][c]);
    }
  }
  return dac;
}
