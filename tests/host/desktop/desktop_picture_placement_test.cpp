/*
 * Checks the arithmetic between window and picture: where a 4:3 area goes in a window, which of
 * the 320 x 200 pixels lies under a window point, and by which whole factors an image is enlarged
 * for the area. All three work on a PictureArea of left, top, width and height.
 */
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include "host/desktop/picture_placement.h"

namespace {

TEST(PlacePicture, FillsA43AreaCentredInAnyWindow) {
  struct Case {
    int width, height;
    bool whole;
    PictureArea area;
  };
  const Case cases[] = {
      {960, 720, false, {0, 0, 960, 720}},        // the window the game opens with
      {1920, 1080, false, {240, 0, 1440, 1080}},  // a wide monitor: bars left and right
      {800, 800, false, {0, 100, 800, 600}},      // a square window: bars above and below
      {1000, 800, true, {20, 40, 960, 720}},      // whole multiples: three times 320 x 240
      {1920, 1080, true, {320, 60, 1280, 960}},
      {200, 100, true, {-60, -70, 320, 240}},  // never below one time, even if cut off
  };
  for (const Case& c : cases) {
    EXPECT_EQ(placePicture(c.width, c.height, c.whole), c.area) << c.width << "x" << c.height;
  }
}

TEST(PictureUnder, MapsTheWindowOntoThe320By200PictureAndClampsInTheBars) {
  const PictureArea wide{240, 0, 1440, 1080};
  struct Case {
    int x, y, pictureX, pictureY;
  };
  // Positions are scaled and rounded down: x 244 is 4 x 320 / 1440 = 0.89, still column 0, and 245
  // gives 1.11, column 1.
  const Case cases[] = {
      {240, 0, 0, 0},       {1679, 1079, 319, 199}, {960, 540, 160, 100}, {0, 500, 0, 92},
      {1919, 500, 319, 92}, {244, 5, 0, 0},         {245, 6, 1, 1},       {-10, -10, 0, 0},
  };
  for (const Case& c : cases) {
    PicturePoint point = pictureUnder(wide, c.x, c.y);
    EXPECT_EQ(point.x, c.pictureX) << c.x << "," << c.y;
    EXPECT_EQ(point.y, c.pictureY) << c.x << "," << c.y;
  }
  EXPECT_FALSE(insidePicture(wide, 239, 500));
  EXPECT_TRUE(insidePicture(wide, 240, 500));
  // The right edge is exclusive: 240 + 1440 = 1680 is the first column of the bar.
  EXPECT_FALSE(insidePicture(wide, 1680, 500));
}

TEST(SharpFactors, ReachTheAreaWithWholeFactorsWithinTheLargestTexture) {
  SharpFactors picture = sharpFactors(320, 200, {0, 0, 960, 720}, 8192);
  EXPECT_EQ(picture.x, 3);
  EXPECT_EQ(picture.y, 4);  // 800 lines, shrunk smoothly to 720
  SharpFactors text = sharpFactors(720, 400, {0, 0, 960, 720}, 8192);
  EXPECT_EQ(text.x, 2);
  EXPECT_EQ(text.y, 2);
  SharpFactors small = sharpFactors(320, 200, {0, 0, 200, 150}, 8192);
  EXPECT_EQ(small.x, 1);
  EXPECT_EQ(small.y, 1);
  // Filling the area would take factors 24 and 29, but 4096 / 320 = 12.8 and 4096 / 200 = 20.48
  // allow no more than 12 and 20.
  SharpFactors capped = sharpFactors(320, 200, {0, 0, 7680, 5760}, 4096);
  EXPECT_EQ(capped.x, 12);
  EXPECT_EQ(capped.y, 20);
}

}  // namespace
#endif
