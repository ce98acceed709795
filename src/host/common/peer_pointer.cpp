#include "host/common/peer_pointer.h"

#include <algorithm>

#include "host/common/pointer_arrow.h"

void forEachPeerPointerPixel(const Frame& frame, int x, int y,
                             const std::function<void(int x, int y, uint32_t colour)>& plot) {
  if (frame.width <= 0 || frame.height <= 0) return;
  // The driver's arrow at the other seat's place, its black edge drawn in the outline's colour
  // and its white body left out: the picture shows through.
  Frame shape;
  shape.width = frame.width;
  shape.height = frame.height;
  shape.pointerVisible = true;
  shape.pointerX = x * frame.width / 320;
  shape.pointerY = y * frame.height / 200;
  forEachPointerPixel(shape, [&](int px, int py, uint32_t colour) {
    if (colour == 0x000000) plot(px, py, PeerPointerColour);
  });
}
