#pragma once
// What the display shows at one moment, as the monitor would: colours, not indices.
#include <cstdint>
#include <vector>

struct Frame {
  bool textMode = false;
  int width = 0;                 // 320 in mode 13h; 720 in text mode (80 columns of 9 dots)
  int height = 0;                // 200 in mode 13h; 400 in text mode (25 rows of 16 lines)
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  // The mouse driver's pointer, drawn over the frame by the host while the driver shows it.
  bool pointerVisible = false;
  int pointerX = 0;  // in frame pixels
  int pointerY = 0;
};
