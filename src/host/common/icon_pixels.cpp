/*
 * Paints the icon's list of marks into a square of pixels. Each mark is tested at a grid of sample
 * points in every pixel its box can touch, and the share of points inside becomes its coverage
 * there. Marks are blended in list order, later ones over earlier, on a canvas of premultiplied
 * floats. Only at the end are the colours divided by their alpha and packed into integers.
 */
#include "host/common/icon_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "host/common/icon_drawing.h"

namespace {

float distanceToSegment(IconPlace p, IconPlace a, IconPlace b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float length2 = dx * dx + dy * dy;
  // t is where the nearest point lies along the segment, held between 0 and 1 so that beyond an
  // end the distance is to that end, which gives strokes their round ends and corners. A segment
  // of no length counts as the point a.
  float t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.f, 1.f) : 0;
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

float distanceToOutline(IconPlace p, const std::vector<IconPlace>& places) {
  float nearest = 1e9f;
  for (size_t i = 0; i < places.size(); ++i)
    nearest = std::min(nearest, distanceToSegment(p, places[i], places[(i + 1) % places.size()]));
  return nearest;
}

// Even-odd, as an SVG polygon fills by default for a shape that does not cross itself.
bool insideArea(IconPlace p, const std::vector<IconPlace>& places) {
  bool inside = false;
  // j trails i by one and starts at the last place, so the closing side is tested too; with no
  // places the loop never runs.
  for (size_t i = 0, j = places.size() - 1; i < places.size(); j = i++) {
    const IconPlace& a = places[i];
    const IconPlace& b = places[j];
    // One end counts as below and the other not, so a corner level with p is not counted twice.
    // The same test rules out a level side, whose b.y - a.y would divide by zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

bool covers(const IconMark& mark, IconPlace p) {
  switch (mark.kind) {
    case MarkKind::Area:
      return insideArea(p, mark.places);
    case MarkKind::Outline:
      return distanceToOutline(p, mark.places) <= mark.width / 2;
    case MarkKind::Line:
      return distanceToSegment(p, mark.places[0], mark.places[1]) <= mark.width / 2;
    case MarkKind::Disc:
      return std::hypot(p.x - mark.places[0].x, p.y - mark.places[0].y) <= mark.radius;
    case MarkKind::Ring:
      return std::abs(std::hypot(p.x - mark.places[0].x, p.y - mark.places[0].y) - mark.radius) <=
             mark.width / 2;
  }
  return false;
}

// The box the mark can touch, in the drawing's units.
void reach(const IconMark& mark, float& x0, float& y0, float& x1, float& y1) {
  // An Area comes here with width 0, so its box is just that of its corners.
  float margin = mark.kind == MarkKind::Disc   ? mark.radius
                 : mark.kind == MarkKind::Ring ? mark.radius + mark.width / 2
                                               : mark.width / 2;
  x0 = y0 = 1e9f;
  x1 = y1 = -1e9f;
  for (IconPlace p : mark.places) {
    x0 = std::min(x0, p.x - margin);
    y0 = std::min(y0, p.y - margin);
    x1 = std::max(x1, p.x + margin);
    y1 = std::max(y1, p.y + margin);
  }
}

// Colour already multiplied by alpha, so that a blend is the same sum for all four fields.
struct Premultiplied {
  float red = 0, green = 0, blue = 0, alpha = 0;
};

// The clamp matters: a quotient rounded just above 1 could give 256 and spill into the channel
// beside it.
uint32_t channel(float value) {
  return static_cast<uint32_t>(std::lround(std::clamp(value, 0.f, 1.f) * 255));
}

}  // namespace

std::vector<uint32_t> iconPixels(int size) {
  if (size <= 0) return {};
  const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
  std::vector<Premultiplied> canvas(count);
  const float unitsPerPixel = IconUnits / static_cast<float>(size);
  // Samples a pixel across: enough that an edge's smoothing has no visible steps.
  const int samples = size <= 64 ? 8 : 4;
  const float step = 1.0f / static_cast<float>(samples);
  // One sample's share of a pixel: 1/64 with 8 samples across, 1/16 with 4.
  const float perSample = step * step;
  for (const IconMark& mark : iconDrawing(size)) {
    float x0, y0, x1, y1;
    reach(mark, x0, y0, x1, y1);
    int left = std::max(0, static_cast<int>(std::floor(x0 / unitsPerPixel)));
    int top = std::max(0, static_cast<int>(std::floor(y0 / unitsPerPixel)));
    int right = std::min(size - 1, static_cast<int>(std::ceil(x1 / unitsPerPixel)));
    int bottom = std::min(size - 1, static_cast<int>(std::ceil(y1 / unitsPerPixel)));
    const float red = mark.colour.red / 255.f, green = mark.colour.green / 255.f,
                blue = mark.colour.blue / 255.f;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        int inside = 0;
        for (int sy = 0; sy < samples; ++sy) {
          for (int sx = 0; sx < samples; ++sx) {
            // Samples sit at the middle of their cells, so none lies on the pixel's border: at
            // size 32 a pixel is 8 units wide and its first sample is half a unit in.
            IconPlace p{
                (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step) * unitsPerPixel,
                (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step) * unitsPerPixel};
            if (covers(mark, p)) ++inside;
          }
        }
        if (inside == 0) continue;
        // With 32 of 64 samples inside, a mark of opacity 0.35 covers the pixel by 0.175.
        float a = mark.colour.opacity * static_cast<float>(inside) * perSample;
        Premultiplied& under = canvas[static_cast<size_t>(y) * size + x];
        under.red = red * a + under.red * (1 - a);
        under.green = green * a + under.green * (1 - a);
        under.blue = blue * a + under.blue * (1 - a);
        under.alpha = a + under.alpha * (1 - a);
      }
    }
  }
  std::vector<uint32_t> pixels(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const Premultiplied& p = canvas[i];
    // Untouched pixels stay 0, fully transparent, and the division below never meets a zero alpha.
    if (p.alpha <= 0) continue;
    pixels[i] = channel(p.alpha) << 24 | channel(p.red / p.alpha) << 16 |
                channel(p.green / p.alpha) << 8 | channel(p.blue / p.alpha);
  }
  return pixels;
}
