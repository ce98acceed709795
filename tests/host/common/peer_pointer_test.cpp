// The other seat's pointer: the driver's arrow in outline only, at the other seat's place on the
// 320 x 200 screen, scaled on the text screen as the driver's own, cut at the frame's edges.
#include "host/common/peer_pointer.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "host/common/pointer_arrow.h"

namespace {
using Dots = std::set<std::pair<int, int>>;

Frame frameOf(int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  return frame;
}

// The driver's arrow at (x, y) of the frame: its edge dots and its body dots apart.
std::pair<Dots, Dots> driverArrow(Frame frame, int x, int y) {
  frame.pointerVisible = true;
  frame.pointerX = x;
  frame.pointerY = y;
  Dots edge, body;
  forEachPointerPixel(frame, [&](int px, int py, uint32_t colour) {
    (colour == 0 ? edge : body).insert({px, py});
  });
  return {edge, body};
}

TEST(PeerPointer, IsTheDriversArrowsEdgeAloneInItsOwnColour) {
  struct Case {
    int width, height, x, y, frameX, frameY;
  };
  const Case cases[] = {
      {320, 200, 100, 50, 100, 50},
      {320, 200, 0, 0, 0, 0},
      {320, 200, 315, 195, 315, 195},  // cut at the frame's edges
      {720, 400, 160, 100, 360, 200},  // the text screen: the driver's place there
  };
  for (const Case& c : cases) {
    const Frame frame = frameOf(c.width, c.height);
    auto [edge, body] = driverArrow(frame, c.frameX, c.frameY);
    Dots drawn;
    forEachPeerPointerPixel(frame, c.x, c.y, [&](int px, int py, uint32_t colour) {
      EXPECT_EQ(colour, PeerPointerColour);
      drawn.insert({px, py});
    });
    EXPECT_EQ(drawn, edge) << c.width << " x " << c.height << " at " << c.x << ", " << c.y;
    for (const auto& dot : body)
      EXPECT_EQ(drawn.count(dot), 0u);
    EXPECT_FALSE(drawn.empty());
  }
}

TEST(PeerPointer, LeavesTheFramesOwnPixelsAndPointerAlone) {
  Frame frame = frameOf(320, 200);
  frame.pixels.assign(320 * 200, 0x123456);
  const Frame before = frame;
  forEachPeerPointerPixel(frame, 10, 10, [](int, int, uint32_t) {});
  EXPECT_EQ(frame.pixels, before.pixels);
  EXPECT_FALSE(frame.pointerVisible);
}
}  // namespace
