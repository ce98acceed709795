/*
 * Turns a frame's colour words into opaque RGBA bytes, once for a snapshot or again and again for
 * a display. The repeated path keeps the converted picture and redoes it only when its version
 * changes. The pointer goes onto a second copy, so the kept picture stays free of it.
 */
#include "host/common/frame_rgba.h"

#include <cstddef>
#include <utility>

#include "host/common/pointer_arrow.h"

namespace {
// Shifts, not a memory copy, set the order: 0x00112233 gives 11 22 33 FF on any host.
void putRgba(uint8_t* at, uint32_t colour) {
  at[0] = static_cast<uint8_t>(colour >> 16);
  at[1] = static_cast<uint8_t>(colour >> 8);
  at[2] = static_cast<uint8_t>(colour);
  at[3] = 0xFF;
}

void toRgba(const std::vector<uint32_t>& pixels, std::vector<uint8_t>& rgba) {
  rgba.resize(pixels.size() * 4);
  const uint32_t* from = pixels.data();
  uint8_t* to = rgba.data();
  for (size_t i = 0, count = pixels.size(); i < count; ++i)
    putRgba(to + 4 * i, from[i]);
}
}  // namespace

std::vector<uint32_t> framePixelsWithPointer(const Frame& frame) {
  Frame shown = frame;
  drawPointerArrow(shown);
  return std::move(shown.pixels);
}

std::vector<uint8_t> frameToRgba(const Frame& frame) {
  std::vector<uint8_t> rgba;
  toRgba(framePixelsWithPointer(frame), rgba);
  return rgba;
}

void RgbaFrame::update(const Frame& frame) {
  // A frame that says nothing of its picture (made by hand, not by a machine) is always new.
  if (frame.pictureVersion != pictureVersion_ || frame.pictureVersion == Frame::NoPicture) {
    toRgba(frame.pixels, picture_);
    pictureVersion_ = frame.pictureVersion;
    width_ = frame.width;
    height_ = frame.height;
  }
  pointerShown_ = frame.pointerVisible;
  if (!pointerShown_) return;
  // Starting again from the bare picture also wipes the pointer from where it last stood.
  shown_ = picture_;  // the same size every time: the copy reuses the storage
  forEachPointerPixel(frame, [this](int x, int y, uint32_t colour) {
    putRgba(&shown_[4 * (static_cast<size_t>(y) * static_cast<size_t>(width_) +
                         static_cast<size_t>(x))],
            colour);
  });
}
