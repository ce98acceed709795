// The 4:3 area in a window of any size is the nearest whole number of pixels to 4:3, whichever
// side the window is too long on.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include "host/desktop/picture_placement.h"

namespace {

TEST(PlacePictureRounding, TheOtherSideIsTheNearestWholePixel) {
  struct Case {
    int outputWidth, outputHeight;
    int width, height;
  };
  const Case cases[] = {
      // Too tall: the height is three quarters of the width, to the nearest pixel.
      {1283, 2000, 1283, 962},  // 962.25
      {1281, 2000, 1281, 961},  // 960.75
      {1282, 2000, 1282, 962},  // 961.5, half up
      {7, 100, 7, 5},           // 5.25
      // Too wide: the width is four thirds of the height.
      {3000, 961, 1281, 961},  // 1281.33
      {3000, 962, 1283, 962},  // 1282.67
  };
  for (const Case& c : cases) {
    PictureArea area = placePicture(c.outputWidth, c.outputHeight, false);
    EXPECT_EQ(area.width, c.width) << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(area.height, c.height) << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(area.x, (c.outputWidth - c.width) / 2);
    EXPECT_EQ(area.y, (c.outputHeight - c.height) / 2);
  }
}

}  // namespace
#endif
