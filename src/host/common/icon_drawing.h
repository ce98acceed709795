#pragma once
// The game's icon as one drawing: the star board of 25 points seen from above, a gold stone and
// a blue one on it. The menus' PNG icons, the scalable SVG and the window's icon are all painted
// from it, so that they are the same picture at every size.
#include <cstdint>
#include <vector>

// The drawing's own units: a 256 x 256 icon, x to the right, y down.
constexpr float IconUnits = 256.0f;

struct IconPlace {
  float x;
  float y;
};

struct IconColour {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  float opacity;  // 0 to 1
};

enum class MarkKind {
  Area,     // the closed polygon through the places, filled
  Outline,  // the closed polygon's edge, stroked with round corners
  Line,     // from the first place to the second, stroked with round ends
  Disc,     // a filled circle about the first place
  Ring,     // a circle about the first place, stroked
};

struct IconMark {
  MarkKind kind;
  std::vector<IconPlace> places;
  float radius = 0;  // Disc, Ring
  float width = 0;   // Outline, Line, Ring: the stroke's width
  IconColour colour;
};

// How much of the board an icon of a given size shows: the smaller the icon, the fewer points
// and the thicker its lines, so that each stays legible where it is shown.
enum class IconDetail { Tiny, Small, Medium, Full };
IconDetail iconDetailFor(int sizePixels);

// The marks of the drawing in the order they are painted, for an icon of sizePixels across.
std::vector<IconMark> iconDrawing(int sizePixels);
