/*
 * Fits a 4:3 area into the output and maps between the two in whole-number arithmetic. The area
 * from placePicture() is what the other functions take, in output pixels.
 */
#include "host/desktop/picture_placement.h"

#include <algorithm>

namespace {
constexpr int AspectWidth = 320;
constexpr int AspectHeight = 240;
constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;

int factorToReach(int from, int to) {
  // Division rounded up: from 320 to 1000 gives (1000 + 319) / 320 = 4.
  return std::max(1, (to + from - 1) / from);
}
}  // namespace

PictureArea placePicture(int outputWidth, int outputHeight, bool wholeMultiples) {
  // At least one pixel each way, so that the area never comes out empty.
  outputWidth = std::max(outputWidth, 1);
  outputHeight = std::max(outputHeight, 1);
  PictureArea area;
  if (wholeMultiples) {
    int times = std::max(1, std::min(outputWidth / AspectWidth, outputHeight / AspectHeight));
    area.width = AspectWidth * times;
    area.height = AspectHeight * times;
  } else if (outputWidth * 3 > outputHeight * 4) {
    area.height = outputHeight;
    area.width = std::min(outputWidth, std::max(1, (outputHeight * 4 + 1) / 3));
  } else {
    area.width = outputWidth;
    area.height = std::min(outputHeight, std::max(1, (outputWidth * 3 + 2) / 4));
  }
  // Negative when the smallest whole multiple is larger than the output: a width of 200 puts x at
  // -60.
  area.x = (outputWidth - area.width) / 2;
  area.y = (outputHeight - area.height) / 2;
  return area;
}

// Both frame sizes must be above zero, as they are divisors.
SharpFactors sharpFactors(int frameWidth, int frameHeight, const PictureArea& area, int maxSize) {
  SharpFactors factors;
  factors.x = factorToReach(frameWidth, area.width);
  factors.y = factorToReach(frameHeight, area.height);
  // A renderer has a largest texture; beyond it the sharp step stops short.
  factors.x = std::max(1, std::min(factors.x, maxSize / frameWidth));
  factors.y = std::max(1, std::min(factors.y, maxSize / frameHeight));
  return factors;
}

PicturePoint pictureUnder(const PictureArea& area, int outputX, int outputY) {
  PicturePoint point;
  if (area.width <= 0 || area.height <= 0) return point;
  // Position 960 in an area 1440 wide starting at 240 gives 720 * 320 / 1440 = 160.
  point.x = std::clamp((outputX - area.x) * PictureWidth / area.width, 0, PictureWidth - 1);
  point.y = std::clamp((outputY - area.y) * PictureHeight / area.height, 0, PictureHeight - 1);
  return point;
}

bool insidePicture(const PictureArea& area, int outputX, int outputY) {
  return outputX >= area.x && outputX < area.x + area.width && outputY >= area.y &&
         outputY < area.y + area.height;
}
