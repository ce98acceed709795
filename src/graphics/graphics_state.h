#pragma once
// The program-wide graphics state: the off-screen picture, the palettes and the row table.
#include <array>
#include <cstdint>

#include "platform/memory.h"

constexpr uint16_t ScreenWidth = 320;
constexpr uint16_t ScreenHeight = 200;
constexpr uint16_t ScreenBytes = 64000;

struct PaletteEntry {
  uint8_t red = 0;  // six bits each, 0..63
  uint8_t green = 0;
  uint8_t blue = 0;
};
using Palette = std::array<PaletteEntry, 256>;

struct GraphicsState {
  FarPtr backBuffer;  // 64,000 bytes from DOS, allocated at start-up
  Palette workPalette;
  Palette blackPalette;
  std::array<uint16_t, ScreenHeight> rowOffset{};
};

extern GraphicsState graphics;

// Back to the program's start: everything zero, then the row table filled.
void resetGraphicsState();
