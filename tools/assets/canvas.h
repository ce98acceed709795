#pragma once
// A picture while it is being painted: full colour at every pixel, plus the pixels that must keep
// a palette entry of their own (lamps, option marks, digit cells, transparent panel cells).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenPixels = ScreenWidth * ScreenHeight;

// Colour components from 0 to 1.
struct Rgb {
  float r = 0;
  float g = 0;
  float b = 0;
};

Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float f);
// A colour given in the DAC's six-bit steps, 0 to 63.
Rgb dac(int r, int g, int b);

constexpr int16_t NoEntry = -1;

struct Canvas {
  std::vector<Rgb> colour = std::vector<Rgb>(ScreenPixels);
  std::vector<int16_t> entry = std::vector<int16_t>(ScreenPixels, NoEntry);

  Rgb& at(int x, int y) { return colour[static_cast<size_t>(y * ScreenWidth + x)]; }
  int16_t& entryAt(int x, int y) { return entry[static_cast<size_t>(y * ScreenWidth + x)]; }
  static bool inside(int x, int y) {
    return x >= 0 && y >= 0 && x < ScreenWidth && y < ScreenHeight;
  }
};

// Shapes are signed distances in pixels (negative inside), measured from pixel centres: pixel
// (x, y) is sampled at exactly (x, y), so a disc centred on (147, 15) sits square on that pixel.
using Shape = std::function<float(float x, float y)>;
using Paint = std::function<Rgb(float x, float y)>;

struct Bounds {
  int x0 = 0;
  int y0 = 0;
  int x1 = ScreenWidth - 1;
  int y1 = ScreenHeight - 1;
};

// Paints the shape over the canvas, its edges smoothed by how much of each pixel they cover.
void fill(Canvas& canvas, const Shape& shape, const Paint& paint, float opacity = 1.0f,
          Bounds bounds = {});
// Paints every pixel whose centre lies inside the shape with one palette entry, hard-edged, so
// that a palette change of that entry shows on every one of its pixels and nowhere else.
void fillEntry(Canvas& canvas, const Shape& shape, int16_t entry, Rgb shownAs, Bounds bounds = {});

Paint solid(Rgb c);
Paint verticalGradient(float y0, Rgb top, float y1, Rgb bottom);
