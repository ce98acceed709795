#include "machine/vga_font.h"

// Filled in from the converted font.
const uint8_t BiosFont8x16[256 * 16] = {};
