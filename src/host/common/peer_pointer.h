#pragma once
// The other seat's pointer in a game over the net, as every host draws it over the picture: the
// mouse driver's arrow in outline only, so that it is never taken for the pointer the game
// moves. Like the driver's pointer it is never written into video memory, so no picture the
// game saves and no frame of the machine holds it.
#include <cstdint>
#include <functional>

#include "machine/frame.h"

// The outline's colour (0x00RRGGBB): a bright yellow that stands out on the board's colours.
constexpr uint32_t PeerPointerColour = 0xFFFF55;

// Each pixel of the outlined arrow with its tip at (x, y) of the 320 x 200 screen, inside the
// frame (on the text screen, 720 x 400, the arrow is scaled as the driver's): plot(x, y, colour).
void forEachPeerPointerPixel(const Frame& frame, int x, int y,
                             const std::function<void(int x, int y, uint32_t colour)>& plot);
