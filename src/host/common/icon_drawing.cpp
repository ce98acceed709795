#include "host/common/icon_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Middle = IconUnits / 2;

// The board's colours: a night-blue star inlay with a silver edge, steel lines, polished
// sockets; the two sides' stones in the board palette's gold and ice blue, rim to face.
constexpr IconColour Shadow = {0, 0, 0, 0.35f};
constexpr IconColour Inlay = {0x16, 0x26, 0x3C, 1};
constexpr IconColour InlayEdge = {0x9A, 0xAE, 0xC8, 1};
constexpr IconColour RingLine = {0x41, 0x58, 0x7A, 1};
constexpr IconColour StarLine = {0x86, 0x9C, 0xBB, 1};
constexpr IconColour SocketRim = {0xB4, 0xC1, 0xD4, 1};
constexpr IconColour SocketHole = {0x05, 0x08, 0x10, 1};
struct StoneColours {
  IconColour rim, body, face;
};
constexpr StoneColours GoldStone = {
    {0x91, 0x55, 0x10, 1}, {0xE6, 0xAE, 0x3C, 1}, {0xFF, 0xDE, 0x71, 1}};
constexpr StoneColours BlueStone = {
    {0x1C, 0x44, 0x99, 1}, {0x59, 0xA2, 0xF6, 1}, {0x99, 0xD6, 0xFF, 1}};

// The board's layout, as on the game's own board but square: eight spokes of three points
// about the centre, their outer points the tips of a star of two squares whose sides pass
// through the middle points, the inner points halfway in.
struct Layout {
  float tip;     // the inlay's tips from the centre
  float outer;   // the outer points from the centre
  float middle;  // the middle points
  float inner;   // the inner points
};

IconPlace around(float radius, int spoke) {
  float angle = static_cast<float>(spoke) * Pi / 4;  // spoke 0 is north, then clockwise
  return {Middle + radius * std::sin(angle), Middle - radius * std::cos(angle)};
}

// The inlay's outline: the two squares' tips with the corners where their sides cross.
std::vector<IconPlace> starOutline(float tip) {
  const float notch = tip * std::cos(Pi / 4) / std::cos(Pi / 8);
  std::vector<IconPlace> places;
  for (int i = 0; i < 16; ++i) {
    float radius = i % 2 == 0 ? tip : notch;
    float angle = static_cast<float>(i) * Pi / 8;
    places.push_back({Middle + radius * std::sin(angle), Middle - radius * std::cos(angle)});
  }
  return places;
}

IconPlace offset(IconPlace p, float by) {
  return {p.x + by, p.y + by};
}

struct Drawing {
  std::vector<IconMark> marks;
  void area(std::vector<IconPlace> places, IconColour colour) {
    marks.push_back({MarkKind::Area, std::move(places), 0, 0, colour});
  }
  void outline(std::vector<IconPlace> places, float width, IconColour colour) {
    marks.push_back({MarkKind::Outline, std::move(places), 0, width, colour});
  }
  void line(IconPlace from, IconPlace to, float width, IconColour colour) {
    marks.push_back({MarkKind::Line, {from, to}, 0, width, colour});
  }
  void disc(IconPlace at, float radius, IconColour colour) {
    marks.push_back({MarkKind::Disc, {at}, radius, 0, colour});
  }
  void ring(IconPlace at, float radius, float width, IconColour colour) {
    marks.push_back({MarkKind::Ring, {at}, radius, width, colour});
  }
};

// A stone lit from the top left, as the game's own stamp has it: a dark rim, the body, a
// bright face; a soft shadow below it on the larger icons.
void stone(Drawing& d, IconPlace at, float radius, const StoneColours& colours, bool shadow) {
  if (shadow) d.disc(offset(at, radius * 0.18f), radius * 1.04f, Shadow);
  d.disc(at, radius, colours.rim);
  d.disc(offset(at, -radius * 0.12f), radius * 0.76f, colours.body);
  d.disc(offset(at, -radius * 0.3f), radius * 0.34f, colours.face);
}

}  // namespace

IconDetail iconDetailFor(int sizePixels) {
  if (sizePixels < 20) return IconDetail::Tiny;
  if (sizePixels < 40) return IconDetail::Small;
  if (sizePixels < 96) return IconDetail::Medium;
  return IconDetail::Full;
}

std::vector<IconMark> iconDrawing(int sizePixels) {
  const IconDetail detail = iconDetailFor(sizePixels);
  // One pixel of this icon in the drawing's units: no line is drawn thinner.
  const float pixel = IconUnits / static_cast<float>(std::max(sizePixels, 1));
  auto atLeast = [pixel](float units, float pixels) { return std::max(units, pixels * pixel); };

  // The inlay's edge and its shadow stay a pixel inside the icon, their smoothing too.
  const bool large = detail == IconDetail::Full || detail == IconDetail::Medium;
  const float edge = atLeast(3, 1);
  const float drop = large ? atLeast(4, 1) : 0;
  Layout layout;
  layout.tip = Middle - atLeast(3, 1) - std::max(edge / 2, drop);
  layout.outer = layout.tip * 0.84f;
  layout.middle = layout.outer * std::cos(Pi / 4);
  layout.inner = layout.middle * 0.55f;

  Drawing d;
  // The inlay casts its shadow straight down, lit from above.
  std::vector<IconPlace> star = starOutline(layout.tip);
  if (large) {
    std::vector<IconPlace> dropped;
    for (IconPlace p : star)
      dropped.push_back({p.x, p.y + drop});
    d.area(dropped, Shadow);
  }
  d.area(star, Inlay);

  // The rings about the centre, fainter than the star's straight lines; the outer ring is left
  // out, the tips say where it runs.
  if (detail == IconDetail::Full) {
    for (float radius : {layout.inner, layout.middle})
      d.ring({Middle, Middle}, radius, atLeast(2.5f, 1), RingLine);
  } else if (detail == IconDetail::Medium) {
    d.ring({Middle, Middle}, layout.middle, atLeast(3, 1), RingLine);
  }

  // The two squares, left to the inlay's edge on the small icons, and the four lines through the
  // centre.
  const float lineWidth = detail == IconDetail::Full     ? atLeast(4, 1.5f)
                          : detail == IconDetail::Medium ? atLeast(5, 1.5f)
                                                         : atLeast(6, 1);
  if (large) {
    for (int first : {0, 1}) {
      std::vector<IconPlace> square;
      for (int spoke = first; spoke < 8; spoke += 2)
        square.push_back(around(layout.outer, spoke));
      d.outline(square, lineWidth, StarLine);
    }
  }
  for (int spoke = 0; spoke < 4; ++spoke)
    d.line(around(layout.outer, spoke), around(layout.outer, spoke + 4), lineWidth, StarLine);
  d.outline(star, edge, InlayEdge);

  // The stones stand on the north-west and south-east middle points; their sockets are not
  // drawn.
  const int goldSpoke = 7, blueSpoke = 3;
  const float socket = detail == IconDetail::Full     ? 9
                       : detail == IconDetail::Medium ? atLeast(11, 2)
                                                      : atLeast(14, 1.5f);
  auto drawSocket = [&](IconPlace at) {
    d.disc(at, socket, SocketRim);
    d.disc(at, socket * 0.62f, SocketHole);
  };
  if (detail != IconDetail::Tiny) {
    drawSocket({Middle, Middle});
    for (int spoke = 0; spoke < 8; ++spoke) {
      drawSocket(around(layout.outer, spoke));
      if (detail != IconDetail::Small && spoke != goldSpoke && spoke != blueSpoke)
        drawSocket(around(layout.middle, spoke));
      if (detail == IconDetail::Full) drawSocket(around(layout.inner, spoke));
    }
  }

  const float stoneRadius = detail == IconDetail::Full     ? 24
                            : detail == IconDetail::Medium ? 27
                            : detail == IconDetail::Small  ? 34
                                                           : 42;
  stone(d, around(layout.middle, goldSpoke), stoneRadius, GoldStone, large);
  stone(d, around(layout.middle, blueSpoke), stoneRadius, BlueStone, large);
  return d.marks;
}
