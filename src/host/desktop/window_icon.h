#pragma once
// The window's icon: the game's icon, the star board with its two stones, at the size a title
// bar shows.
#include <cstdint>
#include <vector>

constexpr int WindowIconSize = 32;

// WindowIconSize x WindowIconSize pixels, 0xAARRGGBB, transparent around the board.
std::vector<uint32_t> windowIconPixels();
