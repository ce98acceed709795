#include "host/common/frame_rgba.h"

#include <gtest/gtest.h>

namespace {
TEST(FrameRgba, BytesAreRedGreenBlueOpaqueWithThePointerOver) {
  Frame frame;
  frame.width = 320;
  frame.height = 200;
  frame.pixels.assign(320 * 200, 0x123456);
  frame.pointerX = 1;
  frame.pointerY = 0;
  std::vector<uint8_t> rgba = frameToRgba(frame);
  ASSERT_EQ(rgba.size(), 320u * 200 * 4);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 4, rgba.begin() + 8),
            (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xFF}));

  frame.pointerVisible = true;
  rgba = frameToRgba(frame);
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin() + 4, rgba.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 0xFF}));  // the arrow's tip
  EXPECT_EQ(rgba[0], 0x12);                          // left of it, the picture
  EXPECT_EQ(frame.pixels[1], 0x123456u);             // the frame itself is left alone
}
}  // namespace
