// The intro: how to play, in a few lines, with a picture of a capture.
#include <string_view>
#include <vector>

#include "pictures.h"
#include "shapes.h"
#include "style.h"

namespace {

// Draws one empty hole centred on (x, y): an ink shadow one pixel down and right, a shaded rim,
// then a near-black inside. Each disc covers part of the one before, so the order matters. The
// bounds reach 8 pixels each way, enough for the shadow, whose radius of 6 shifted by 1 ends at 7.
void socket(Canvas& c, int x, int y) {
  Point p{static_cast<float>(x), static_cast<float>(y)};
  Bounds near{x - 8, y - 8, x + 8, y + 8};
  fill(c, disc({p.x + 1, p.y + 1}, 6.0f), solid(house::Ink), 0.6f, near);
  fill(c, disc(p, 5.5f),
       verticalGradient(p.y - 5, {0.78f, 0.83f, 0.9f}, p.y + 5, {0.22f, 0.27f, 0.36f}), 1, near);
  fill(c, disc(p, 4.0f), solid({0.02f, 0.03f, 0.06f}), 1, near);
}

// Three points on a line: the middle one is taken when both ends are one's own.
void captureRow(Canvas& c, int x, int y, int middleSide) {
  // The bar and its highlight go down first, so that the sockets cover them and the stones cover
  // the sockets.
  fill(c, segment({float(x), float(y)}, {float(x + 40), float(y)}, 0.9f), solid(house::Ink));
  fill(c, segment({float(x), float(y + 1)}, {float(x + 40), float(y + 1)}, 0.4f),
       solid({0.42f, 0.5f, 0.62f}), 0.8f);
  for (int i = 0; i < 3; ++i)
    socket(c, x + 20 * i, y);
  drawStone(c, x, y, FirstSide);
  drawStone(c, x + 20, y, middleSide);
  drawStone(c, x + 40, y, FirstSide);
}

// Sets each string as one line, 11 pixels below the last. Nothing is wrapped, so the caller must
// break the text to fit.
void paragraph(Canvas& c, int x, int y, const std::vector<std::string_view>& lines, Rgb colour) {
  for (std::string_view line : lines) {
    shadowedText(c, layoutText(fonts().small, x, y, line), solid(colour));
    y += 11;
  }
}

}  // namespace

Canvas paintIntro() {
  Canvas c;
  nightGround(c, 160, 60, 260);
  Paint gold = verticalGradient(6, house::Gold, 20, house::GoldDeep);
  outlinedText(c, centredText(fonts().large, 160, 5, "HOW TO PLAY", 1), gold,
               {0.10f, 0.07f, 0.02f});

  Rgb text = {0.82f, 0.86f, 0.92f};
  raisedPlate(c, {6, 27, 313, 121}, 3, {0.10f, 0.15f, 0.23f}, 0.5f);
  // Eight lines from 31 put the top of the last at 31 + 7 * 11 = 108; a ninth would start at 119
  // and run off the plate, which ends at 121.
  paragraph(c, 12, 31,
            {"Gold and blue take turns; gold first.", "Click an empty point to put a stone",
             "on it. A point of the other side can", "be taken when you hold the two points",
             "beside it: along its spoke, around its", "ring, or along a side of the star.",
             "The point just played can't be taken", "straight back."},
            text);
  // The same row before and after the capture: only the middle stone changes side. The stones
  // stand at x 258, 278 and 298, so the arrow and the caption are centred near 278.
  captureRow(c, 258, 48, SecondSide);
  fill(c, polygon({{274, 61}, {284, 61}, {279, 68}}), solid(house::Gold));
  captureRow(c, 258, 81, FirstSide);
  shadowedText(c, centredText(tinyFont(), 278, 94, "TAKEN!"), solid(house::Gold));

  raisedPlate(c, {6, 127, 313, 156}, 3, {0.10f, 0.15f, 0.23f}, 0.5f);
  paragraph(c, 12, 130,
            {"When every point is filled, the most points win.",
             "Gold moves first, so 13 against 12 is a draw."},
            text);

  raisedPlate(c, {6, 162, 313, 195}, 3, {0.10f, 0.15f, 0.23f}, 0.5f);
  const Font& bold = fonts().smallBold;
  Rgb key = house::Gold;
  // The x positions of the explanations are set by hand to clear the bold keys; a longer key needs
  // a new x.
  shadowedText(c, layoutText(bold, 12, 166, "2P / PC"), solid(key));
  shadowedText(c, layoutText(fonts().small, 66, 166, "a friend or the computer plays blue"),
               solid(text));
  shadowedText(c, layoutText(bold, 12, 179, "Right click"), solid(key));
  shadowedText(c, layoutText(fonts().small, 84, 179, "new game"), solid(text));
  shadowedText(c, layoutText(bold, 150, 179, "Esc / QUIT"), solid(key));
  shadowedText(c, layoutText(fonts().small, 216, 179, "leave"), solid(text));
  return c;
}
