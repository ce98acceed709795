#pragma once
// The mouse driver's pointer as the host draws it over the picture: the classic arrow, white
// with a black edge, its tip on the hot spot.
#include <cstdint>
#include <vector>

// Draws the arrow into a width x height picture (0x00RRGGBB) with its tip at (x, y), each
// arrow dot size x size pixels; the parts outside the picture are cut off.
void drawPointerArrow(std::vector<uint32_t>& pixels, int width, int height, int x, int y, int size);
