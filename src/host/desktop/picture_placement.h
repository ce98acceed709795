#pragma once
// Where the picture sits in the window. A monitor of the day showed the 320 x 200 picture (and
// the 720 x 400 text screen) on a 4:3 tube, so the picture fills a 4:3 area, centred, with
// black bars where the window has another shape.
struct PictureArea {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PictureArea&) const = default;
};

// The 4:3 area in an output of width x height pixels. With wholeMultiples, the largest whole
// multiple of 320 x 240 that fits (at least one, even when the output is smaller).
PictureArea placePicture(int outputWidth, int outputHeight, bool wholeMultiples);

// How many times larger each axis of a width x height frame is drawn, sharp, before the
// smooth fit into area: the smallest whole factors that reach the area's size, so the last
// step only ever shrinks a little and never blurs a pixel across more than its edge.
struct SharpFactors {
  int x = 1, y = 1;
};
SharpFactors sharpFactors(int frameWidth, int frameHeight, const PictureArea& area, int maxSize);

// A window position to the pixel of the 320 x 200 picture under it, clamped to the picture
// when the position lies in the bars.
struct PicturePoint {
  int x = 0, y = 0;
};
PicturePoint pictureUnder(const PictureArea& area, int outputX, int outputY);
bool insidePicture(const PictureArea& area, int outputX, int outputY);
