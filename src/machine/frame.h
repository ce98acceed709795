#pragma once
// What the display shows at one moment, as the monitor would: colours, not indices.
#include <cstdint>
#include <vector>

struct Frame {
  // pictureVersion before anything was drawn into the frame.
  static constexpr uint64_t NoPicture = ~0ull;

  bool textMode = false;
  int width = 0;                 // 320 in mode 13h; 720 in text mode (80 columns of 9 dots)
  int height = 0;                // 200 in mode 13h; 400 in text mode (25 rows of 16 lines)
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
  // The VGA's version the pixels were drawn at. A frame a host keeps from one present to the
  // next is drawn again only when the card has changed since, so it belongs to one machine,
  // and nobody but the machine writes into its pixels.
  uint64_t pictureVersion = NoPicture;
  // The mouse driver's pointer, drawn over the frame by the host while the driver shows it.
  bool pointerVisible = false;
  int pointerX = 0;  // in frame pixels
  int pointerY = 0;
};
