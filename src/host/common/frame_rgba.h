#pragma once
// A frame as a person sees it, in the byte order of a browser's canvas and of most pixel APIs:
// red, green, blue, alpha (always opaque), four bytes a pixel, row by row, the mouse pointer
// drawn over it while the driver shows it.
#include <cstdint>
#include <vector>

#include "machine/frame.h"

// A single look at a frame (a snapshot): new bytes each call.
std::vector<uint8_t> frameToRgba(const Frame& frame);
// The frame's colours (0x00RRGGBB) with the pointer drawn over them.
std::vector<uint32_t> framePixelsWithPointer(const Frame& frame);

// The frames a host shows one after another, kept as RGBA from one to the next: the card's
// picture, converted only when it changed, and the same with the pointer over it. Once they
// have their size, no frame allocates.
class RgbaFrame {
 public:
  void update(const Frame& frame);
  // The card's picture alone, as F12 saves it.
  const std::vector<uint8_t>& picture() const { return picture_; }
  // What a person sees: the picture with the pointer over it while the driver shows it.
  const std::vector<uint8_t>& shown() const { return pointerShown_ ? shown_ : picture_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::vector<uint8_t> picture_, shown_;
  uint64_t pictureVersion_ = Frame::NoPicture;
  int width_ = 0, height_ = 0;
  bool pointerShown_ = false;
};
