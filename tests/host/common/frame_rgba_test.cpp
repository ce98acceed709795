/*
 * Checks the conversion of a frame's 0xRRGGBB pixels to opaque RGBA bytes, with the pointer's
 * arrow drawn over them. The one-shot function is tested first and then serves as the reference
 * for the object that keeps its buffers between updates. That object holds the picture without the
 * pointer apart from what is shown with it, and the frame's picture version decides whether an
 * update converts the pixels again.
 */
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
  // Pixel 1, where the pointer stands, takes bytes 4 to 7; the three colour bytes differ, so a
  // swapped order would show.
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

namespace {
class RgbaFrames : public ::testing::Test {
 protected:
  Frame frame;
  RgbaFrame rgba;

  void SetUp() override {
    frame.width = 320;
    frame.height = 200;
    frame.pixels.assign(320 * 200, 0x123456);
    // Tests that leave this number alone between updates tell the converter that the picture is
    // the same.
    frame.pictureVersion = 7;
    frame.pointerX = 1;
    frame.pointerY = 0;
  }
  // Pixels count along the rows, four bytes each: index 100 gives bytes 400 to 403. The index must
  // lie inside the picture, as nothing checks it here.
  static std::vector<uint8_t> dot(const std::vector<uint8_t>& bytes, size_t index) {
    return {bytes.begin() + 4 * index, bytes.begin() + 4 * index + 4};
  }
};

TEST_F(RgbaFrames, ThePictureIsWithoutThePointerAndWhatIsShownHasIt) {
  frame.pointerVisible = true;
  rgba.update(frame);
  EXPECT_EQ(rgba.width(), 320);
  EXPECT_EQ(rgba.height(), 200);
  ASSERT_EQ(rgba.picture().size(), 320u * 200 * 4);
  EXPECT_EQ(dot(rgba.picture(), 1), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xFF}));
  EXPECT_EQ(dot(rgba.shown(), 1), (std::vector<uint8_t>{0, 0, 0, 0xFF}));  // the arrow's tip
  EXPECT_EQ(rgba.shown(), frameToRgba(frame));

  // The version is still 7, so hiding the pointer alone has to bring back the pixels under the
  // arrow.
  frame.pointerVisible = false;
  rgba.update(frame);
  EXPECT_EQ(rgba.shown(), rgba.picture());
}

TEST_F(RgbaFrames, ThePictureIsConvertedOnlyWhenItChanged) {
  frame.pointerVisible = true;
  rgba.update(frame);
  // The addresses are kept to compare after later updates, where an unchanged one shows that the
  // buffer was reused.
  const uint8_t* picture = rgba.picture().data();
  const uint8_t* shown = rgba.shown().data();
  // The same picture, by its version: a pointer that moved is drawn over what was converted.
  frame.pixels[100] = 0xABCDEF;
  frame.pointerX = 200;
  rgba.update(frame);
  EXPECT_EQ(rgba.picture().data(), picture) << "a new allocation";
  EXPECT_EQ(rgba.shown().data(), shown) << "a new allocation";
  EXPECT_EQ(dot(rgba.picture(), 100), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xFF}));
  EXPECT_EQ(dot(rgba.shown(), 200), (std::vector<uint8_t>{0, 0, 0, 0xFF}));
  EXPECT_EQ(dot(rgba.shown(), 1), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0xFF}))
      << "the arrow where the pointer was";

  // Only the new version lets the colour written to pixel 100 earlier come through.
  frame.pictureVersion = 8;
  rgba.update(frame);
  EXPECT_EQ(dot(rgba.picture(), 100), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF, 0xFF}));
  EXPECT_EQ(rgba.picture().data(), picture) << "a new allocation";
  EXPECT_EQ(rgba.shown().data(), shown) << "a new allocation";
}

TEST_F(RgbaFrames, AFrameThatNamesNoPictureIsConvertedEveryTime) {
  // The value is the same at both updates, yet the second must still pick up the changed pixel.
  frame.pictureVersion = Frame::NoPicture;
  rgba.update(frame);
  frame.pixels[0] = 0xABCDEF;
  rgba.update(frame);
  ASSERT_EQ(rgba.picture().size(), 320u * 200 * 4);
  EXPECT_EQ(dot(rgba.picture(), 0), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF, 0xFF}));
}
}  // namespace
