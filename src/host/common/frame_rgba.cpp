#include "host/common/frame_rgba.h"

#include <cstddef>
#include <utility>

#include "host/common/pointer_arrow.h"

std::vector<uint32_t> framePixelsWithPointer(const Frame& frame) {
  Frame shown = frame;
  drawPointerArrow(shown);
  return std::move(shown.pixels);
}

std::vector<uint8_t> frameToRgba(const Frame& frame) {
  std::vector<uint32_t> pixels = framePixelsWithPointer(frame);
  std::vector<uint8_t> rgba(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    rgba[4 * i] = static_cast<uint8_t>(pixels[i] >> 16);
    rgba[4 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    rgba[4 * i + 2] = static_cast<uint8_t>(pixels[i]);
    rgba[4 * i + 3] = 0xFF;
  }
  return rgba;
}
