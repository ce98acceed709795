/*
 * Paints the pieces the game's screens share, on a Canvas that holds a colour and a palette entry
 * for a pixel. Plates, wells, lamps and the star are built as shapes and filled from back to
 * front, so a later fill covers part of an earlier one and the order of calls makes the edges.
 * Stones and lamps also record palette entries, which the palette plan fixes or reserves. Stones
 * take their colours from that same plan, so colour and entry agree.
 */
#include "style.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes.h"

// Components are six-bit, 0 to 63. The entry numbers are tied to drawStone: rims use 0 to 2, and a
// face uses the side's number down to three below it, so side 20 needs 17 to 20 and side 39 needs
// 36 to 39.
PalettePlan housePalettePlan() {
  PalettePlan plan;
  // The speckled rim of a stone: 0 is also the black that screens dissolve to.
  plan.fix(0, {0, 0, 0});
  plan.fix(1, {5, 5, 8});
  plan.fix(2, {10, 10, 14});
  // The score digits, amber on black.
  plan.fix(4, {63, 46, 12});
  // First side: gold, from the stone's rim (17) to its face (20).
  plan.fix(17, {36, 21, 4});
  plan.fix(18, {47, 31, 8});
  plan.fix(19, {57, 43, 15});
  plan.fix(20, {63, 55, 28});
  // Second side: ice blue.
  plan.fix(36, {7, 17, 38});
  plan.fix(37, {12, 27, 51});
  plan.fix(38, {22, 40, 61});
  plan.fix(39, {38, 53, 63});
  // The lamps glow dark red until the game lights them; it only ever changes their red.
  for (int e = TurnLampSecond; e <= ModeLampTwoPlayer; ++e)
    plan.reserve(e, {24, 3, 2});
  // The result panels' two markers never appear as colours.
  plan.reserve(VisitedMarker, {0, 0, 0});
  plan.reserve(TransparentColour, {0, 0, 0});
  return plan;
}

// Hashes in unsigned arithmetic, so negative coordinates wrap without trouble. n must be above
// zero, since it is the divisor. All-zero arguments give 0.
int scatter(int x, int y, int seed, int n) {
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(seed) * 83492791u;
  // The shifts fold high bits into the low ones, which decide the remainder when n is small.
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return static_cast<int>(h % static_cast<uint32_t>(n));
}

namespace {
// The plan is built once, on the first call; entry must be an index into its colours.
Rgb entryColour(int entry) {
  static const PalettePlan plan = housePalettePlan();
  const DacColour& c = plan.colours[static_cast<size_t>(entry)];
  return dac(c.r, c.g, c.b);
}
}  // namespace

void drawStone(Canvas& canvas, int cx, int cy, int side, int radius) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      int x = cx + dx;
      int y = cy + dy;
      if (!Canvas::inside(x, y)) continue;
      // The ring of a cell, as on the game's stamp: 0 at the rim, 1 on the centre cross.
      int ring;
      if (radius == 3) {
        // Rings go by the larger of the two offsets, making squares: 3 is the rim, 2 is ring 3,
        // the inner diagonals are ring 2, and the centre with its four neighbours is ring 1.
        int ax = std::abs(dx), ay = std::abs(dy);
        if (ax == 3 && ay == 3) continue;
        ring = std::max(ax, ay) == 3 ? 0 : std::max(ax, ay) == 2 ? 3 : (ax == 1 && ay == 1) ? 2 : 1;
      } else {
        // The extra half pixel keeps the outermost pixels in. With radius 10, an offset of (10, 0)
        // gives 0.95, the rim; (8, 0) gives 0.76, ring 3; (5, 0) gives 0.48, ring 2.
        float d = std::hypot(static_cast<float>(dx), static_cast<float>(dy)) /
                  (static_cast<float>(radius) + 0.5f);
        if (d > 1.0f) continue;
        ring = d > 0.8f ? 0 : d > 0.6f ? 3 : d > 0.35f ? 2 : 1;
        // Light from the top left.
        if (ring > 1 && dx + dy < -radius / 2) ring -= 1;
      }
      // For side 20, ring 3 gives 17 or 18 and ring 1 gives 19 or 20. The other seed keeps the
      // face's speckle apart from the rim's.
      int e = ring == 0 ? scatter(x, y, side, 3) : side - ring + scatter(x, y, side + 1, 2);
      canvas.at(x, y) = entryColour(e);
      canvas.entryAt(x, y) = static_cast<int16_t>(e);
    }
  }
}

// The edges come from boxes that differ by a pixel. For a plate from 10 to 20, dark fills 10 to
// 20, light 10 to 19 and the face 11 to 19, leaving light at 10 and dark at 20.
void raisedPlate(Canvas& canvas, HitBox b, float radius, Rgb face, float shadow) {
  float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0);
  float x1 = static_cast<float>(b.x1), y1 = static_cast<float>(b.y1);
  Bounds near{b.x0 - 3, b.y0 - 3, b.x1 + 4, b.y1 + 4};
  fill(canvas, grow(box(x0 + 1.5f, y0 + 1.5f, x1 + 1.5f, y1 + 1.5f, radius), 0.5f),
       solid(house::Ink), shadow, near);
  fill(canvas, box(x0, y0, x1, y1, radius), solid(scale(face, 0.45f)), 1, near);
  fill(canvas, box(x0, y0, x1 - 1, y1 - 1, radius), solid(mix(face, {1, 1, 1}, 0.35f)), 1, near);
  Paint faceGradient = verticalGradient(y0, mix(face, {1, 1, 1}, 0.08f), y1, scale(face, 0.82f));
  fill(canvas, box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, std::max(radius - 1, 0.f)), faceGradient, 1,
       near);
}

// The reverse of raisedPlate: for a well from 10 to 20, light fills 9 to 21, ink 9 to 20 and the
// floor 10 to 20, so the light edge is left at 21 and the dark one at 9.
void sunkenWell(Canvas& canvas, HitBox b, float radius, Rgb floor) {
  float x0 = static_cast<float>(b.x0), y0 = static_cast<float>(b.y0);
  float x1 = static_cast<float>(b.x1), y1 = static_cast<float>(b.y1);
  Bounds near{b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2};
  fill(canvas, box(x0 - 1, y0 - 1, x1 + 1, y1 + 1, radius + 1),
       solid(mix(house::Silver, {1, 1, 1}, 0.2f)), 0.55f, near);
  fill(canvas, box(x0 - 1, y0 - 1, x1, y1, radius + 1), solid(house::Ink), 0.8f, near);
  fill(canvas, box(x0, y0, x1, y1, radius), solid(floor), 1, near);
}

void lamp(Canvas& canvas, int cx, int cy, int entry, Rgb shownAs) {
  Point c{static_cast<float>(cx), static_cast<float>(cy)};
  Bounds near{cx - 6, cy - 6, cx + 6, cy + 6};
  fill(canvas, disc({c.x + 0.6f, c.y + 0.6f}, 4.6f), solid(house::Ink), 0.6f, near);
  fill(canvas, disc(c, 4.2f), verticalGradient(c.y - 4, house::Silver, c.y + 4, house::Steel), 1,
       near);
  fill(canvas, disc(c, 3.3f), solid(house::Ink), 1, near);
  // The lens goes on last and by entry, so the game can change its colour through the palette.
  fillEntry(canvas, disc(c, 2.6f), static_cast<int16_t>(entry), shownAs, near);
}

void shadowedText(Canvas& canvas, const TextDots& text, const Paint& paint, Rgb shadow,
                  float opacity) {
  TextDots under = text;
  for (Point& p : under.dots)
    p = {p.x + 1, p.y + 1};
  for (Point p : under.dots) {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (!Canvas::inside(x, y)) continue;
    canvas.at(x, y) = mix(canvas.at(x, y), shadow, opacity);
    // The mixed colour no longer matches an entry recorded here earlier, so that entry is dropped.
    canvas.entryAt(x, y) = NoEntry;
  }
  drawText(canvas, text, paint);
}

void outlinedText(Canvas& canvas, const TextDots& text, const Paint& paint, Rgb edge, int zoom) {
  Shape shape = textShape(text, zoom);
  Bounds near = textBounds(text, 4, zoom);
  fill(canvas, grow(shift(shape, 1.5f, 1.5f), 1.0f), solid(house::Ink), 0.7f, near);
  fill(canvas, grow(shape, 1.0f), solid(edge), 1, near);
  if (zoom == 1) {
    drawText(canvas, text, paint);
  } else {
    fill(canvas, shape, paint, 1, near);
  }
}

TextDots centredText(const Font& font, int cx, int y, std::string_view text, int spacing,
                     int zoom) {
  // Halving rounds down: 101 pixels start at cx - 50 and end at cx + 50, while 100 end at cx + 49.
  int w = font.textWidth(text, spacing) * zoom;
  return layoutText(font, cx - w / 2, y, text, spacing, zoom);
}

void nightGround(Canvas& canvas, float cx, float cy, float reach) {
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      // Heights count 1.2 times, so the light is a flattened ellipse. reach is a divisor and must
      // not be zero. Every pixel's colour is replaced, so the ground has to come before other
      // drawing.
      float d = std::hypot(static_cast<float>(x) - cx, (static_cast<float>(y) - cy) * 1.2f) / reach;
      float t = std::clamp(d, 0.0f, 1.0f);
      canvas.at(x, y) = mix(house::Ground, house::GroundDeep, t * t);
    }
  }
}

void starEmblem(Canvas& canvas, float cx, float cy, float radius, Rgb face, Rgb edge, float turn) {
  float r = radius;
  std::vector<Point> square, diamond;
  for (int k = 0; k < 4; ++k) {
    // Angles run clockwise from straight up, a quarter turn per corner; the square's corners lie
    // an eighth of a turn further on. With turn 0 the diamond's first corner is at (cx, cy - r).
    float a = turn + 1.5707963f * static_cast<float>(k);
    diamond.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    square.push_back({cx + r * std::sin(a + 0.7853982f), cy - r * std::cos(a + 0.7853982f)});
  }
  Shape star = unite(polygon(square), polygon(diamond));
  Bounds near{static_cast<int>(cx - r) - 4, static_cast<int>(cy - r) - 4,
              static_cast<int>(cx + r) + 5, static_cast<int>(cy + r) + 5};
  fill(canvas, shift(star, 2, 2), solid(house::Ink), 0.6f, near);
  fill(canvas, star,
       verticalGradient(cy - r, mix(face, {1, 1, 1}, 0.25f), cy + r, scale(face, 0.6f)), 1, near);
  // The two squares' sides inside the star, cut in faintly, as on the board.
  Rgb groove = scale(face, 0.55f);
  // Clipping to the star shrunk by 1.5 drops the parts of the sides that run along its outer edge.
  fill(canvas, intersect(outline(polygon(square), 0.5f), grow(star, -1.5f)), solid(groove), 0.8f,
       near);
  fill(canvas, intersect(outline(polygon(diamond), 0.5f), grow(star, -1.5f)), solid(groove), 0.8f,
       near);
  fill(canvas, outline(star, 0.6f), solid(edge), 1, near);
}
