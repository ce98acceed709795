#pragma once
// The game's icon painted into pixels, for the menus' PNG icons and the window's title bar.
#include <cstdint>
#include <vector>

// size x size pixels, 0xAARRGGBB, row by row, transparent around the board: the drawing of
// icon_drawing.h at that size, smoothed at its edges.
std::vector<uint32_t> iconPixels(int size);
