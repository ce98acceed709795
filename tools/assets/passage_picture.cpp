// The passage between the intro and the board: the star alone, coming out of the dark. It is
// shown through the intro's colours on the way in and the board's on the way out, so it is
// painted with the two pictures' shared palette.
#include <algorithm>
#include <cmath>

#include "pictures.h"
#include "shapes.h"
#include "style.h"

Canvas paintPassage() {
  Canvas c;
  nightGround(c, 160, 100, 200);
  // The eight spokes as rays of light from the centre, fading outwards, and the three rings.
  for (int k = 0; k < 8; ++k) {
    float a = 0.7853982f * static_cast<float>(k);
    Point tip{160 + 150 * std::sin(a), 100 - 150 * std::cos(a)};
    Paint ray = [](float x, float y) {
      float t = std::clamp(std::hypot(x - 160, y - 100) / 150.f, 0.f, 1.f);
      return mix({0.30f, 0.38f, 0.52f}, house::Ground, t);
    };
    fill(c, segment({160, 100}, tip, 1.2f), ray, 0.7f);
  }
  for (float r : {30.f, 55.f, 80.f}) {
    fill(c, circleLine({160, 100}, r, 0.6f), solid({0.18f, 0.24f, 0.34f}), 0.8f);
  }
  starEmblem(c, 160, 100, 80, {0.14f, 0.20f, 0.32f}, {0.45f, 0.52f, 0.66f});
  starEmblem(c, 160, 100, 28, {0.55f, 0.42f, 0.16f}, house::Gold);
  Paint silver = verticalGradient(186, {0.75f, 0.80f, 0.88f}, 196, {0.40f, 0.46f, 0.58f});
  shadowedText(c, centredText(fonts().smallBold, 160, 186, "Z A R N"), silver);
  return c;
}
