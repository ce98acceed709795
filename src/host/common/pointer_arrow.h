#pragma once
// The mouse driver's pointer as every host draws it over the picture: the classic arrow, white
// with a black edge, its tip on the hot spot. It is never written into video memory.
#include <cstdint>
#include <functional>

#include "machine/frame.h"

// The arrow is drawn for a 320 x 200 screen (in mode 13h the driver's pointer covers 16 lines);
// on the text screen (720 x 400) each of its dots is 2 x 2 pixels, so that it looks the same
// size on the monitor. The parts outside the frame are cut off.
//
// Each pixel of the arrow with its tip at the frame's pointer position, while the driver shows
// it, inside the frame: plot(x, y, colour), colour as the frame's (0x00RRGGBB). For a host that
// draws the arrow into a picture of its own (a texture, a canvas's bytes).
void forEachPointerPixel(const Frame& frame,
                         const std::function<void(int x, int y, uint32_t colour)>& plot);
// The arrow drawn into the frame's own pixels.
void drawPointerArrow(Frame& frame);

constexpr int PointerArrowWidth = 11;
constexpr int PointerArrowHeight = 16;
