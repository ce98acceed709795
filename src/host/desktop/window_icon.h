#pragma once
// The window's icon: one of the game's stones, drawn big.
#include <cstdint>
#include <vector>

constexpr int WindowIconSize = 32;

// WindowIconSize x WindowIconSize pixels, 0xAARRGGBB, transparent around the stone.
std::vector<uint32_t> windowIconPixels();
