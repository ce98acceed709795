#pragma once
// The two ways from one screen to the next: the scattered dissolve and the palette fade.
#include <cstdint>

#include "graphics/graphics_state.h"

constexpr uint32_t ScatterPrime = 64007;

// Copies backBuffer to video memory pixel by pixel in the order i^3 mod 64007.
void scatterCopy();
void fadePalette(const Palette& from, const Palette& to, uint8_t steps);
