/*
 * Draws the mouse arrow into a flat grey frame, then checks single dots and the number of dots
 * changed. blankFrame makes the graphics or the text screen, and changedPixels counts what
 * drawPointerArrow touched. A new frame's pointer is hidden, so a test that wants an arrow has to
 * set pointerVisible first.
 */
#include "host/common/pointer_arrow.h"

#include <gtest/gtest.h>

namespace {
// Neither the black of the arrow's edge nor the white of its body, so each dot drawn counts as
// changed.
constexpr uint32_t Grey = 0x555555;

Frame blankFrame(bool text) {
  Frame frame;
  frame.textMode = text;
  frame.width = text ? 720 : 320;
  frame.height = text ? 400 : 200;
  frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, Grey);
  return frame;
}

int changedPixels(const Frame& frame) {
  int count = 0;
  for (uint32_t p : frame.pixels)
    count += p != Grey;
  return count;
}
}  // namespace

TEST(PointerArrow, ArrowHasItsTipAtThePointerWithAnOutline) {
  Frame frame = blankFrame(false);
  frame.pointerVisible = true;
  frame.pointerX = 40;
  frame.pointerY = 30;
  drawPointerArrow(frame);
  // Steps 320 dots a row, which fits the graphics frame alone; the text frame below is indexed
  // with 720.
  auto at = [&](int x, int y) { return frame.pixels[y * 320 + x]; };
  EXPECT_EQ(at(40, 30), 0x000000u);  // the tip
  EXPECT_EQ(at(39, 30), Grey);
  EXPECT_EQ(at(40, 29), Grey);
  EXPECT_EQ(at(41, 32), 0xFFFFFFu);  // inside
  EXPECT_EQ(at(40, 40), 0x000000u);  // the left edge
  EXPECT_EQ(at(40 + PointerArrowWidth, 30 + 10), Grey);
  EXPECT_EQ(at(40 + PointerArrowWidth - 1, 30 + 10), 0x000000u);  // the end of the wing
  EXPECT_EQ(at(46, 30 + PointerArrowHeight - 1), 0x000000u);      // the foot of the tail
  EXPECT_EQ(at(46, 30 + PointerArrowHeight), Grey);
  int small = changedPixels(frame);
  EXPECT_GT(small, 60);

  // In text mode the same arrow covers four times the dots.
  Frame text = blankFrame(true);
  text.pointerVisible = true;
  text.pointerX = 90;
  text.pointerY = 60;
  drawPointerArrow(text);
  EXPECT_EQ(changedPixels(text), 4 * small);
  // An arrow dot is a 2 x 2 block here, so the tip at (90, 60) also covers (91, 61).
  EXPECT_EQ(text.pixels[61 * 720 + 91], 0x000000u);
}

TEST(PointerArrow, HiddenPointerLeavesTheFrameAlone) {
  Frame frame = blankFrame(false);
  frame.pointerX = 10;
  frame.pointerY = 10;
  drawPointerArrow(frame);
  EXPECT_EQ(changedPixels(frame), 0);
}

TEST(PointerArrow, ArrowAtTheCornerIsClippedToTheFrame) {
  Frame frame = blankFrame(false);
  frame.pointerVisible = true;
  frame.pointerX = 319;
  frame.pointerY = 199;
  drawPointerArrow(frame);
  // With the pointer on the last dot of the frame, the tip is all that is left inside.
  EXPECT_EQ(changedPixels(frame), 1);
  EXPECT_EQ(frame.pixels.back(), 0x000000u);
}
