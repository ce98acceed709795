/*
 * Paints the arrow from a text pattern straight into the pixel buffer, row by row, each dot blown
 * up to a square. The first character of the first row lands on (x, y), which makes it the tip.
 */
#include "host/desktop/pointer_arrow.h"

#include <cstddef>

namespace {
// '#' edge, '.' body, anything else leaves the picture. Drawn for a 320 x 200 screen: in mode
// 13h the driver's pointer covers 16 lines.
constexpr const char* Arrow[] = {
    "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
    "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#", "##  #..#", "     #..#", "      ##",
};
constexpr uint32_t Edge = 0x000000;
constexpr uint32_t Body = 0xFFFFFF;
}  // namespace

void drawPointerArrow(std::vector<uint32_t>& pixels, int width, int height, int x, int y,
                      int size) {
  int row = 0;
  for (const char* line : Arrow) {
    // Rows differ in length, so each ends at its terminating zero.
    for (int column = 0; line[column] != 0; ++column) {
      char dot = line[column];
      if (dot != '#' && dot != '.') continue;
      uint32_t colour = dot == '#' ? Edge : Body;
      for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
          // With x = 10 and size 3, the dot in column 2 covers pixels 16 to 18.
          int px = x + column * size + dx;
          int py = y + row * size + dy;
          // Clipped pixel by pixel, so x and y may be negative; pixels must hold width * height
          // entries.
          if (px < 0 || py < 0 || px >= width || py >= height) continue;
          pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(px)] = colour;
        }
      }
    }
    ++row;
  }
}
