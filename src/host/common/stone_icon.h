#pragma once
// The game's icon: one of its stones, as the game stamps it on a point, drawn big. The window
// shows it at 32 x 32; the desktop's menus take it at every size from 16 to 256.
#include <cstdint>
#include <vector>

// size x size pixels, 0xAARRGGBB, transparent around the stone: the stone's 7 x 7 dots at the
// largest whole number of pixels a dot that fits, centred.
std::vector<uint32_t> stoneIcon(int size);
