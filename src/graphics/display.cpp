#include "graphics/display.h"

void initRowOffsets() {
  for (uint16_t y = 0; y < ScreenHeight; ++y)
    graphics.rowOffset[y] = static_cast<uint16_t>(y * ScreenWidth);
}
