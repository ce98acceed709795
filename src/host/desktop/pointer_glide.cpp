/*
 * Keeps the position in fractions and reports it rounded, so that slow pushes add up across ticks.
 */
#include "host/desktop/pointer_glide.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double Right = 319, Bottom = 199;
}  // namespace

double PointerGlide::pixelsAfter(int steps) {
  // After 10 steps 1 + 0.15 * 10 = 2.5 pixels; the cap of 6 is reached at step 34.
  return std::min(MostPixels, FirstPixels + GatheredPixels * steps);
}

bool PointerGlide::step(GlideDirection direction) {
  if (direction.still()) {
    held_ = 0;
    return false;
  }
  // A stick pushed into a corner is no faster than one pushed straight.
  double dx = std::clamp(direction.x, -1.0, 1.0), dy = std::clamp(direction.y, -1.0, 1.0);
  const double length = std::hypot(dx, dy);
  // A full diagonal (1, 1) becomes about (0.71, 0.71).
  if (length > 1) dx /= length, dy /= length;
  const int before[2] = {x(), y()};
  // Counted up after use: the first tick moves at the starting speed.
  const double pixels = pixelsAfter(held_++);
  x_ = std::clamp(x_ + dx * pixels, 0.0, Right);
  y_ = std::clamp(y_ + dy * pixels, 0.0, Bottom);
  return x() != before[0] || y() != before[1];
}

void PointerGlide::placeAt(int x, int y) {
  x_ = std::clamp(static_cast<double>(x), 0.0, Right);
  y_ = std::clamp(static_cast<double>(y), 0.0, Bottom);
}

int PointerGlide::x() const {
  return static_cast<int>(std::lround(x_));
}
int PointerGlide::y() const {
  return static_cast<int>(std::lround(y_));
}
