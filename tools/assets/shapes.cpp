/*
 * Builds shapes as functions that give a point's distance to the edge: negative inside, zero on
 * the edge, positive outside. The basic shapes keep copies of their measurements, and the
 * combining ones keep copies of the shapes they wrap, so a result can outlive its arguments.
 * Nothing is computed until a shape is called with a point.
 */
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

Shape disc(Point c, float radius) {
  return [=](float x, float y) { return std::hypot(x - c.x, y - c.y) - radius; };
}

Shape circleLine(Point c, float radius, float halfWidth) {
  return [=](float x, float y) {
    return std::fabs(std::hypot(x - c.x, y - c.y) - radius) - halfWidth;
  };
}

namespace {
float segmentDistance(Point a, Point b, float x, float y) {
  float dx = b.x - a.x;
  float dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  // Clamping t gives a line round ends. When both ends coincide, t stays 0 and the distance is
  // that to the point.
  float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
  return std::hypot(x - (a.x + t * dx), y - (a.y + t * dy));
}
}  // namespace

Shape segment(Point a, Point b, float halfWidth) {
  return [=](float x, float y) { return segmentDistance(a, b, x, y) - halfWidth; };
}

// With fewer than two points the distance stays huge, so nothing is drawn.
Shape polyline(std::vector<Point> points, float halfWidth) {
  return [points = std::move(points), halfWidth](float x, float y) {
    float d = 1e9f;
    for (size_t i = 1; i < points.size(); ++i) {
      d = std::min(d, segmentDistance(points[i - 1], points[i], x, y));
    }
    return d - halfWidth;
  };
}

Shape polygon(std::vector<Point> corners) {
  return [corners = std::move(corners)](float x, float y) {
    float d = 1e9f;
    bool in = false;
    size_t n = corners.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      Point a = corners[j];
      Point b = corners[i];
      d = std::min(d, segmentDistance(a, b, x, y));
      // Each edge crossed to the right of the point flips in. Comparing the two ends the same way
      // counts a shared corner once and skips level edges, whose height would be a zero divisor.
      if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x) in = !in;
    }
    return in ? -d : d;
  };
}

Shape box(float x0, float y0, float x1, float y1, float radius) {
  // Pixel centres x0..x1 lie inside: the edges sit half a pixel beyond them.
  float cx = (x0 + x1) / 2;
  float cy = (y0 + y1) / 2;
  // The radius is taken off here and given back at the end, which rounds the corners without
  // growing the box. For x 123 to 126 and no radius, hx is 2 about 124.5, so pixel 126 lies 0.5
  // inside.
  float hx = (x1 - x0) / 2 + 0.5f - radius;
  float hy = (y1 - y0) / 2 + 0.5f - radius;
  return [=](float x, float y) {
    float qx = std::fabs(x - cx) - hx;
    float qy = std::fabs(y - cy) - hy;
    float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape unite(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

// Negating b swaps its inside and outside, so this keeps what is in a but not in b.
Shape subtract(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Shape intersect(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Shape grow(Shape a, float by) {
  return [=](float x, float y) { return a(x, y) - by; };
}

Shape shift(Shape a, float dx, float dy) {
  return [=](float x, float y) { return a(x - dx, y - dy); };
}

Shape outline(Shape a, float halfWidth) {
  return [=](float x, float y) { return std::fabs(a(x, y)) - halfWidth; };
}
