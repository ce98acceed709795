// The icon's drawing as a shape: the inlay is the star of two squares (each notch where two
// squares' sides cross), and each stone is its rim, its body over it and its bright face on
// top, one inside the other, at every size.
#include <gtest/gtest.h>

#include <cmath>

#include "host/common/icon_drawing.h"

namespace {

// How far p lies off the straight line through a and b, in the drawing's units.
float offTheLine(IconPlace p, IconPlace a, IconPlace b) {
  float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  return std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y);
}

TEST(IconDrawingShape, TheInlayIsAStarOfTwoSquares) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::vector<IconMark> marks = iconDrawing(size);
    const IconMark* inlay = nullptr;
    for (const IconMark& mark : marks)
      if (mark.kind == MarkKind::Outline && mark.places.size() != 4) inlay = &mark;
    ASSERT_NE(inlay, nullptr) << size;
    const std::vector<IconPlace>& star = inlay->places;
    // Eight tips, and between each two the notch where two sides cross.
    ASSERT_EQ(star.size(), 16u) << size;
    auto at = [&star](int i) { return star[static_cast<size_t>((i + 16) % 16)]; };
    for (int notch = 1; notch < 16; notch += 2) {
      // The side of one square from the tip before it to the tip a quarter turn on, and the
      // side of the other square from the tip a quarter turn back to the tip after it.
      EXPECT_LT(offTheLine(at(notch), at(notch - 1), at(notch + 3)), 0.01f) << size << " " << notch;
      EXPECT_LT(offTheLine(at(notch), at(notch - 3), at(notch + 1)), 0.01f) << size << " " << notch;
    }
  }
}

TEST(IconDrawingShape, EachStoneIsItsRimThenItsBodyThenItsFaceOneInsideTheOther) {
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::vector<IconMark> marks = iconDrawing(size);
    // The stones are the drawing's last marks: each its rim, body and face, in that order,
    // after a shadow on the larger icons.
    const IconDetail detail = iconDetailFor(size);
    const size_t shadow = detail == IconDetail::Full || detail == IconDetail::Medium ? 1 : 0;
    ASSERT_GE(marks.size(), 6 + 2 * shadow);
    const size_t blue = marks.size() - 3;
    for (size_t first : {blue - 3 - shadow, blue}) {
      const size_t stone = first == blue ? 1 : 0;
      const IconMark& rim = marks[first];
      const IconMark& body = marks[first + 1];
      const IconMark& face = marks[first + 2];
      for (const IconMark* disc : {&rim, &body, &face})
        ASSERT_EQ(disc->kind, MarkKind::Disc) << size;
      auto inside = [](const IconMark& inner, const IconMark& outer) {
        float apart = std::hypot(inner.places[0].x - outer.places[0].x,
                                 inner.places[0].y - outer.places[0].y);
        return apart + inner.radius <= outer.radius;
      };
      EXPECT_TRUE(inside(body, rim)) << size << " stone " << stone;
      EXPECT_TRUE(inside(face, body)) << size << " stone " << stone;
      // Lit from the top left: the face towards it.
      EXPECT_LT(face.places[0].x, rim.places[0].x) << size;
      EXPECT_LT(face.places[0].y, rim.places[0].y) << size;
      // Brighter towards the light.
      auto brightness = [](const IconColour& c) { return c.red + c.green + c.blue; };
      EXPECT_LT(brightness(rim.colour), brightness(body.colour)) << size;
      EXPECT_LT(brightness(body.colour), brightness(face.colour)) << size;
    }
  }
}

}  // namespace
