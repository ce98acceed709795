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
