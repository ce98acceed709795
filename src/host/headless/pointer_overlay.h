#pragma once
// The mouse pointer as a person sees it: a small arrow drawn over the frame by the host, never
// written into video memory.
#include "machine/frame.h"

// Draws the arrow with its tip at the frame's pointer position when the driver shows it. In
// text mode (720 x 400) it is drawn at twice the size, so it looks the same on the monitor.
void drawPointer(Frame& frame);

constexpr int PointerWidth = 12;
constexpr int PointerHeight = 19;
