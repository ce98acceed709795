// The title: the name in tall gold letters over the star, on a night sky.
#include <cmath>
#include <vector>

#include "pictures.h"
#include "shapes.h"
#include "style.h"

namespace {

// The letters of the name as strokes in a box of width w and height h at (x, y).
Shape letter(char c, float x, float y, float w, float h, float pen) {
  // Turns fractions of the box into pixels. Strokes run along these points, so they spill over the
  // box by pen.
  auto p = [&](float fx, float fy) { return Point{x + fx * w, y + fy * h}; };
  switch (c) {
    case 'Z':
      return polyline({p(0, 0), p(1, 0), p(0, 1), p(1, 1)}, pen);
    case 'A':
      // At height 0.64 the legs stand at 0.18 and 0.82 of the width; the bar stops at 0.25 and
      // 0.75, and the strokes' thickness closes the gap.
      return unite(polyline({p(0, 1), p(0.5f, 0), p(1, 1)}, pen),
                   segment(p(0.25f, 0.64f), p(0.75f, 0.64f), pen));
    case 'R': {
      std::vector<Point> bowl = {p(0, 1), p(0, 0), p(0.55f, 0)};
      for (int i = 0; i <= 12; ++i) {
        // Half a turn from top to bottom in twelve steps.
        float t = -1.5708f + 3.14159f * static_cast<float>(i) / 12;
        // The height cancels out here, leaving half of w as the sideways radius: the bowl reaches
        // 1.05 w, just past the box.
        bowl.push_back({x + 0.55f * w + 0.26f * h * std::cos(t) * (w / (0.52f * h)),
                        y + 0.26f * h + 0.26f * h * std::sin(t)});
      }
      bowl.push_back(p(0, 0.52f));
      return unite(polyline(bowl, pen), segment(p(0.45f, 0.52f), p(1, 1), pen));
    }
    default:  // 'N'
      return polyline({p(0, 1), p(0, 0), p(1, 1), p(1, 0)}, pen);
  }
}

void starrySky(Canvas& c) {
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      float t = static_cast<float>(y) / ScreenHeight;
      c.at(x, y) = mix({0.02f, 0.03f, 0.09f}, {0.08f, 0.05f, 0.16f}, t);
    }
  }
  for (int i = 0; i < 90; ++i) {
    // The second argument keeps the draws for column, row and brightness apart.
    int x = scatter(i, 1, 7, ScreenWidth);
    int y = scatter(i, 2, 7, ScreenHeight);
    // The draw runs from 0 to 6, so brightness runs from 0.3 to 0.9.
    float bright = 0.3f + 0.1f * static_cast<float>(scatter(i, 3, 7, 7));
    c.at(x, y) = mix(c.at(x, y), {0.8f, 0.85f, 1.0f}, bright);
  }
}

}  // namespace

Canvas paintTitle() {
  Canvas c;
  starrySky(c);
  // A soft glow behind the star.
  fill(c, disc({160, 80}, 50), solid({0.20f, 0.22f, 0.45f}), 0.30f);
  fill(c, disc({160, 80}, 76), solid({0.14f, 0.14f, 0.32f}), 0.22f);
  // Turned by a sixteenth of a turn, so that its points show above and below the name.
  starEmblem(c, 160, 80, 86, {0.20f, 0.26f, 0.42f}, {0.45f, 0.52f, 0.70f}, 0.3926991f);

  const float w = 38, h = 54, gap = 12, pen = 4.5f;
  // Four letters and three gaps take 188 pixels, so the name starts at 66 and ends at 254. From 53
  // it is 54 tall, which centres it on the star at (160, 80).
  float x0 = 160 - (4 * w + 3 * gap) / 2;
  float y0 = 53;
  // An empty shape to start from: every point is far outside, so uniting it with the first letter
  // leaves that letter unchanged.
  Shape name = [](float, float) { return 1e9f; };
  const char* text = "ZARN";
  for (int i = 0; i < 4; ++i) {
    name = unite(name, letter(text[i], x0 + static_cast<float>(i) * (w + gap), y0, w, h, pen));
  }
  // Shadow and dark rim go under the gold, which must be filled after them.
  fill(c, grow(shift(name, 4, 4), 1.5f), solid({0, 0, 0}), 0.7f);
  fill(c, grow(name, 2.0f), solid({0.16f, 0.08f, 0.01f}));
  Paint gold = [y0, h](float, float y) {
    float t = (y - y0) / h;
    Rgb top = {1.0f, 0.95f, 0.70f}, mid = {0.95f, 0.70f, 0.22f}, low = {0.55f, 0.30f, 0.05f};
    // The strokes spill 4.5 pixels above y0, where t falls to about -0.08; the clamp holds the top
    // colour there. The bright band from 0.45 to 0.55 covers rows 77 to 83 or so.
    if (t < 0.45f) return mix(top, mid, std::clamp(t / 0.45f, 0.f, 1.f));
    if (t < 0.55f) return mix(mid, {1.0f, 0.88f, 0.50f}, (t - 0.45f) / 0.1f);
    return mix({1.0f, 0.88f, 0.50f}, low, std::clamp((t - 0.55f) / 0.45f, 0.f, 1.f));
  };
  fill(c, name, gold);

  Paint silver = verticalGradient(168, {0.85f, 0.88f, 0.95f}, 178, {0.50f, 0.56f, 0.68f});
  shadowedText(c, centredText(fonts().medium, 160, 166, "THE GAME OF THE EIGHT-POINTED STAR"),
               silver);
  shadowedText(c, centredText(fonts().small, 160, 185, "click or press a key"),
               solid({0.55f, 0.58f, 0.72f}));
  return c;
}
