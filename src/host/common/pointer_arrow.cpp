/*
 * Walks a small character picture of the arrow, scales it to the frame and gives each visible dot
 * to a callback. drawPointerArrow is that walk with a callback that writes into the frame's own
 * pixels.
 */
#include "host/common/pointer_arrow.h"

#include <algorithm>
#include <cstddef>

namespace {
// '#' edge, '.' body, anything else leaves the picture.
constexpr const char* Arrow[PointerArrowHeight] = {
    "#",        "##",       "#.#",       "#..#",       "#...#",       "#....#",
    "#.....#",  "#......#", "#.......#", "#........#", "#.....#####", "#..#..#",
    "#.# #..#", "##  #..#", "     #..#", "      ##",
};
constexpr uint32_t Edge = 0x000000;
constexpr uint32_t Body = 0xFFFFFF;
}  // namespace

void forEachPointerPixel(const Frame& frame,
                         const std::function<void(int x, int y, uint32_t colour)>& plot) {
  if (!frame.pointerVisible) return;
  // Whole-number scale: height 200 gives 1, 400 gives 2; max keeps a lower frame from getting 0
  // and so no arrow.
  const int size = std::max(1, frame.height / 200);
  int row = 0;
  for (const char* line : Arrow) {
    for (int column = 0; line[column] != 0; ++column) {
      char dot = line[column];
      if (dot != '#' && dot != '.') continue;
      uint32_t colour = dot == '#' ? Edge : Body;
      for (int dy = 0; dy < size; ++dy) {
        for (int dx = 0; dx < size; ++dx) {
          int px = frame.pointerX + column * size + dx;
          int py = frame.pointerY + row * size + dy;
          // Cut pixel by pixel, so plot may index a width * height picture without a check of its
          // own.
          if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) continue;
          plot(px, py, colour);
        }
      }
    }
    ++row;
  }
}

void drawPointerArrow(Frame& frame) {
  forEachPointerPixel(frame, [&frame](int x, int y, uint32_t colour) {
    frame.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                 static_cast<std::size_t>(x)] = colour;
  });
}
