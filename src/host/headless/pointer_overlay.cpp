/*
 * Paints a fixed arrow bitmap straight into the frame's pixels, skipping its blanks and clipping
 * it at the edges.
 */
#include "host/headless/pointer_overlay.h"

#include <cstddef>

namespace {
// The classic arrow: black outline ('B'), white inside ('W'), the tip at the top-left corner.
constexpr const char* Arrow[PointerHeight] = {
    "B           ", "BB          ", "BWB         ", "BWWB        ", "BWWWB       ",
    "BWWWWB      ", "BWWWWWB     ", "BWWWWWWB    ", "BWWWWWWWB   ", "BWWWWWWWWB  ",
    "BWWWWWWWWWB ", "BWWWWWWBBBBB", "BWWWBWWB    ", "BWWBBWWB    ", "BWB  BWWB   ",
    "BB   BWWB   ", "B     BWWB  ", "      BWWB  ", "       BB   ",
};
constexpr uint32_t Black = 0x000000;
constexpr uint32_t White = 0xFFFFFF;
}  // namespace

void drawPointer(Frame& frame) {
  if (!frame.pointerVisible) return;
  // Each arrow dot becomes a scale x scale square: in text mode column 3 covers the pixels 6 and 7
  // right of the tip.
  const int scale = frame.textMode ? 2 : 1;
  for (int row = 0; row < PointerHeight; ++row) {
    for (int column = 0; column < PointerWidth; ++column) {
      char dot = Arrow[row][column];
      if (dot == ' ') continue;
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          int x = frame.pointerX + column * scale + dx;
          int y = frame.pointerY + row * scale + dy;
          // Clipped pixel by pixel, since the arrow may hang over an edge; without this the index
          // would leave the row or the buffer.
          if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
          frame.pixels[static_cast<size_t>(y) * frame.width + x] = dot == 'B' ? Black : White;
        }
      }
    }
  }
}
