#include "host/common/stone_icon.h"

#include <cstddef>

namespace {
// A light centre cross (1), darker rings (2, 3), a speckled dark border (0) and the four
// corners left to the board (9).
constexpr int StoneSize = 7;
constexpr int Stone[StoneSize][StoneSize] = {
    {9, 0, 0, 0, 0, 0, 9}, {0, 3, 3, 3, 3, 3, 0}, {0, 3, 2, 1, 2, 3, 0}, {0, 3, 1, 1, 1, 3, 0},
    {0, 3, 2, 1, 2, 3, 0}, {0, 3, 3, 3, 3, 3, 0}, {9, 0, 0, 0, 0, 0, 9},
};
// Two shades for every code (three for the border): the game picks one of them at random for
// each dot it draws.
constexpr uint32_t Shades[4][3] = {
    {0xFF1C1410, 0xFF3A2C22, 0xFF54443A},  // border
    {0xFFF2E6C8, 0xFFE4D4B0, 0},           // centre cross
    {0xFFCDB890, 0xFFBBA37A, 0},           // inner ring
    {0xFFA08560, 0xFF8C714E, 0},           // outer ring
};
}  // namespace

std::vector<uint32_t> stoneIcon(int size) {
  std::vector<uint32_t> pixels(size > 0 ? static_cast<size_t>(size) * size : 0, 0);
  if (size < StoneSize) return pixels;
  // A fixed little generator, so the speckles are the same at every size and on every start.
  uint32_t seed = 0x2F6B;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  const int dot = size / StoneSize;
  const int margin = (size - StoneSize * dot) / 2;
  for (int row = 0; row < StoneSize; ++row) {
    for (int column = 0; column < StoneSize; ++column) {
      int code = Stone[row][column];
      if (code == 9) continue;
      uint32_t colour = Shades[code][next(code == 0 ? 3 : 2)];
      for (int y = 0; y < dot; ++y) {
        for (int x = 0; x < dot; ++x) {
          int px = margin + column * dot + x;
          int py = margin + row * dot + y;
          pixels[static_cast<size_t>(py) * size + px] = colour;
        }
      }
    }
  }
  return pixels;
}
