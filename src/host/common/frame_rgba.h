#pragma once
// A frame as a person sees it, in the byte order of a browser's canvas and of most pixel APIs:
// red, green, blue, alpha (always opaque), four bytes a pixel, row by row, the mouse pointer
// drawn over it while the driver shows it.
#include <cstdint>
#include <vector>

#include "machine/frame.h"

std::vector<uint8_t> frameToRgba(const Frame& frame);
// The frame's colours (0x00RRGGBB) with the pointer drawn over them.
std::vector<uint32_t> framePixelsWithPointer(const Frame& frame);
