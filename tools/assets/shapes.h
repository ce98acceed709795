#pragma once
// Signed-distance shapes for the painter: lines, rings, discs, boxes and their combinations.
#include <vector>

#include "canvas.h"

struct Point {
  float x = 0;
  float y = 0;
};

Shape disc(Point centre, float radius);
Shape circleLine(Point centre, float radius, float halfWidth);
Shape segment(Point a, Point b, float halfWidth);
Shape polyline(std::vector<Point> points, float halfWidth);
// A filled polygon (any simple polygon, either winding).
Shape polygon(std::vector<Point> corners);
// A box from (x0, y0) to (x1, y1), both pixels included, its corners rounded by radius.
Shape box(float x0, float y0, float x1, float y1, float radius = 0);

Shape unite(Shape a, Shape b);
Shape subtract(Shape a, Shape b);
Shape intersect(Shape a, Shape b);
Shape grow(Shape a, float by);
Shape shift(Shape a, float dx, float dy);
// The outline of a shape: a band of the given half width along its edge.
Shape outline(Shape a, float halfWidth);
