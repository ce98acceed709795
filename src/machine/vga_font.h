#pragma once
#include <cstdint>

// The BIOS's 8 x 16 character font in code page 437 order, 16 bytes a character, bit 7 the
// leftmost dot. Mode 3 loads it into plane 2.
extern const uint8_t BiosFont8x16[256 * 16];
