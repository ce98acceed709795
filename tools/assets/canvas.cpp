/*
 * Shapes give a signed distance and paints give a colour, and the two fill functions evaluate them
 * at each pixel of a clipped box and write the result into the canvas. Smooth fills blend by
 * coverage, while entry fills are hard-edged and also record a palette entry.
 */
#include "canvas.h"

#include <algorithm>

Rgb mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(Rgb c, float f) {
  return {c.r * f, c.g * f, c.b * f};
}

Rgb dac(int r, int g, int b) {
  return {static_cast<float>(r) / 63.0f, static_cast<float>(g) / 63.0f,
          static_cast<float>(b) / 63.0f};
}

namespace {
// Both corners are inclusive. A box wholly off the canvas comes out inverted, so the callers'
// loops do nothing.
Bounds clip(Bounds b) {
  return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, ScreenWidth - 1),
          std::min(b.y1, ScreenHeight - 1)};
}
}  // namespace

void fill(Canvas& canvas, const Shape& shape, const Paint& paint, float opacity, Bounds bounds) {
  Bounds b = clip(bounds);
  for (int y = b.y0; y <= b.y1; ++y) {
    for (int x = b.x0; x <= b.x1; ++x) {
      float fx = static_cast<float>(x);
      float fy = static_cast<float>(y);
      // An edge through the pixel's centre (distance 0) covers half, and distance -0.25 covers
      // 0.75.
      float cover = std::clamp(0.5f - shape(fx, fy), 0.0f, 1.0f) * opacity;
      if (cover <= 0.0f) continue;
      // A pixel of a fixed entry is either painted over or left alone: a smoothed mix of it would
      // show the wrong colour once the program changes that entry.
      int16_t& e = canvas.entryAt(x, y);
      if (e != NoEntry) {
        // Opacity counts too, so a fill at 0.35 never replaces a fixed entry.
        if (cover < 0.5f) continue;
        e = NoEntry;
      }
      Rgb& c = canvas.at(x, y);
      c = mix(c, paint(fx, fy), cover);
    }
  }
}

void fillEntry(Canvas& canvas, const Shape& shape, int16_t entry, Rgb shownAs, Bounds bounds) {
  Bounds b = clip(bounds);
  for (int y = b.y0; y <= b.y1; ++y) {
    for (int x = b.x0; x <= b.x1; ++x) {
      if (shape(static_cast<float>(x), static_cast<float>(y)) > 0.0f) continue;
      canvas.at(x, y) = shownAs;
      canvas.entryAt(x, y) = entry;
    }
  }
}

Paint solid(Rgb c) {
  return [c](float, float) { return c; };
}

// The two rows must differ, as their difference is the divisor.
Paint verticalGradient(float y0, Rgb top, float y1, Rgb bottom) {
  return
      [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.f, 1.f)); };
}
