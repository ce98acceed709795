#pragma once
// The two ways from one screen to the next: the scattered dissolve and the palette fade.
#include <cstdint>

#include "graphics/graphics_state.h"

constexpr uint32_t ScatterPrime = 64007;
// Steps of the dissolve: i runs from 0 to ScatterPrime, the last step coming back to pixel 0.
constexpr uint32_t ScatterSteps = ScatterPrime + 1;

// The pixel offset of dissolve step i: i^3 mod 64007. Cubing permutes the residues of this
// prime (3 does not divide 64006), so every offset comes up once; 64000..64006 lie off screen.
constexpr uint16_t scatterOffset(uint16_t step) {
  const uint64_t i = step;
  return static_cast<uint16_t>(i * i * i % ScatterPrime);
}

// Copies backBuffer to video memory pixel by pixel in the order i^3 mod 64007.
void scatterCopy();
// A dissolve to black: the back buffer cleared to palette index 0, then scatterCopy.
void clearBackBuffer();
void dissolveToBlack();
// Moves the DAC from one palette to the other in steps equal steps; the last step writes to.
void fadePalette(const Palette& from, const Palette& to, uint8_t steps);
