// The board: the star of 25 points with its spokes, rings and sides, the score plate with the
// turn lamps, and the keys for the opponent mode and for quitting.
#include <cmath>
#include <vector>

#include "board_layout.h"
#include "pictures.h"
#include "shapes.h"
#include "style.h"

namespace {

Point at(int point) {
  const PointPlace& p = PointPlaces[static_cast<size_t>(point)];
  return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

const Point Centre = at(CentrePoint);

// A ring arc from one point to the next about the centre, its radius going smoothly from the
// one point's distance to the other's, so that it meets both exactly. The outer ring bows out
// less than a circle would, which keeps the corner where the result panels appear clear.
std::vector<Point> ringArc(int from, int to, float bow) {
  Point a = at(from), b = at(to);
  float ra = std::hypot(a.x - Centre.x, a.y - Centre.y);
  float rb = std::hypot(b.x - Centre.x, b.y - Centre.y);
  float ta = std::atan2(a.y - Centre.y, a.x - Centre.x);
  float tb = std::atan2(b.y - Centre.y, b.x - Centre.x);
  while (tb < ta)
    tb += 2 * 3.14159265f;
  std::vector<Point> out;
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    float t = static_cast<float>(i) / steps;
    float r = ra + (rb - ra) * t;
    float th = ta + (tb - ta) * t;
    Point onArc{Centre.x + r * std::cos(th), Centre.y + r * std::sin(th)};
    Point onChord{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    out.push_back(
        {onChord.x + (onArc.x - onChord.x) * bow, onChord.y + (onArc.y - onChord.y) * bow});
  }
  return out;
}

Shape ringLines(int which) {
  Shape all = [](float, float) { return 1e9f; };
  for (int s = 0; s < 8; ++s) {
    int from = Spokes[static_cast<size_t>(s)][static_cast<size_t>(which)];
    int to = Spokes[static_cast<size_t>((s + 1) % 8)][static_cast<size_t>(which)];
    all = unite(all, polyline(ringArc(from, to, which == 2 ? 0.45f : 1.0f), 0.f));
  }
  return all;
}

Shape starLines() {
  Shape all = [](float, float) { return 1e9f; };
  for (const auto& spoke : Spokes) {
    all = unite(all, polyline({Centre, at(spoke[0]), at(spoke[1]), at(spoke[2])}, 0.f));
  }
  for (const auto& side : StarSides) {
    all = unite(all, polyline({at(side[0]), at(side[1]), at(side[2])}, 0.f));
  }
  return all;
}

void paintStarInlay(Canvas& c) {
  std::vector<Point> square, diamond;
  for (int p : {2, 4, 20, 18})
    square.push_back(at(p));
  for (int p : {1, 13, 21, 9})
    diamond.push_back(at(p));
  Shape star = grow(unite(polygon(square), polygon(diamond)), 3.0f);
  fill(c, grow(star, 3.f), solid(house::Ink), 0.35f);
  Paint face = [](float x, float y) {
    float d = std::hypot(x - Centre.x, y - Centre.y) / 90.f;
    return mix({0.08f, 0.14f, 0.22f}, {0.045f, 0.085f, 0.15f}, std::clamp(d, 0.f, 1.f));
  };
  fill(c, star, face);
  fill(c, outline(star, 0.5f), solid({0.16f, 0.22f, 0.32f}), 0.9f);
}

void paintLines(Canvas& c) {
  // Rings first, fainter, then the star's straight lines over them; each line is cut into the
  // board: a dark groove with a light lower edge.
  for (int ring = 0; ring < 3; ++ring) {
    Shape r = ringLines(ring);
    fill(c, grow(shift(r, 0.7f, 0.7f), 0.8f), solid({0.20f, 0.27f, 0.37f}), 0.8f);
    fill(c, grow(r, 0.8f), solid({0.01f, 0.02f, 0.04f}), 0.9f);
  }
  Shape star = starLines();
  fill(c, grow(shift(star, 0.8f, 0.8f), 0.9f), solid({0.42f, 0.50f, 0.62f}), 0.9f);
  fill(c, grow(star, 0.9f), solid({0.0f, 0.01f, 0.03f}), 1.0f);
}

// An empty point: a round socket with a polished rim, dark inside, exactly centred on the
// point's pixel so that a stone fills it.
void paintSocket(Canvas& c, Point p) {
  Bounds near{static_cast<int>(p.x) - 8, static_cast<int>(p.y) - 8, static_cast<int>(p.x) + 8,
              static_cast<int>(p.y) + 8};
  fill(c, disc({p.x + 1, p.y + 1}, 5.6f), solid(house::Ink), 0.6f, near);
  Paint rim = [p](float x, float y) {
    float t = std::clamp(((x - p.x) + (y - p.y)) / 10.f + 0.5f, 0.f, 1.f);
    return mix({0.78f, 0.83f, 0.90f}, {0.22f, 0.27f, 0.36f}, t);
  };
  fill(c, disc(p, 5.0f), rim, 1, near);
  Paint hole = [p](float x, float y) {
    float t = std::clamp(((x - p.x) + (y - p.y)) / 8.f + 0.5f, 0.f, 1.f);
    return mix({0.01f, 0.01f, 0.03f}, {0.07f, 0.10f, 0.16f}, t);
  };
  fill(c, disc(p, 3.7f), hole, 1, near);
}

constexpr char DigitZero[5][4] = {".x.", "x.x", "x.x", "x.x", ".x."};

void paintScorePlate(Canvas& c) {
  raisedPlate(c, {2, 2, 56, 39}, 3, {0.22f, 0.27f, 0.36f});
  for (int top : {FirstScoreTop, SecondScoreTop}) {
    HitBox well{ScoreLeft - 3, top - 3, ScoreRight + 3, top + ScoreHeight + 2};
    sunkenWell(c, well, 1, house::Ink);
    // The digit cells are black entry 0, the digits entry 4: the game repaints both.
    for (int y = well.y0; y <= well.y1; ++y) {
      for (int x = well.x0; x <= well.x1; ++x) {
        c.at(x, y) = house::Ink;
        c.entryAt(x, y) = 0;
      }
    }
    for (int left : {ScoreLeft, ScoreRight - 2}) {
      for (int j = 0; j < 5; ++j) {
        for (int i = 0; i < 3; ++i) {
          if (DigitZero[j][i] != 'x') continue;
          c.at(left + i, top + j) = dac(63, 46, 12);
          c.entryAt(left + i, top + j) = 4;
        }
      }
    }
  }
  drawStone(c, 8, FirstScoreTop + 2, FirstSide);
  drawStone(c, 8, SecondScoreTop + 2, SecondSide);
  lamp(c, 33, FirstScoreTop + 2, TurnLampFirst, house::Lamp);
  lamp(c, 33, SecondScoreTop + 2, TurnLampSecond, house::Lamp);
  const Font& tiny = tinyFont();
  Paint label = solid({0.80f, 0.84f, 0.90f});
  shadowedText(c, layoutText(tiny, 40, FirstScoreTop, "1ST"), label);
  shadowedText(c, layoutText(tiny, 40, SecondScoreTop, "2ND"), label);
  shadowedText(c, centredText(tiny, 20, 31, "SCORE"), solid({0.62f, 0.67f, 0.76f}));
  shadowedText(c, centredText(tiny, 40, 31, "TURN"), solid({0.62f, 0.67f, 0.76f}));
}

void key(Canvas& c, HitBox b, std::string_view face, Rgb colour) {
  raisedPlate(c, b, 1.5f, colour, 0.7f);
  const Font& tiny = tinyFont();
  int cx = (b.x0 + b.x1) / 2 + 1;
  int cy = (b.y0 + b.y1) / 2 - 2;
  shadowedText(c, centredText(tiny, cx, cy, face), solid(house::Paper), house::Ink, 0.7f);
}

void paintControls(Canvas& c) {
  raisedPlate(c, {1, 150, 74, 201}, 3, {0.17f, 0.21f, 0.29f});
  const Font& bold = fonts().smallBold;
  Paint label = solid({0.82f, 0.86f, 0.92f});
  lamp(c, 9, 160, ModeLampTwoPlayer, house::Lamp);
  shadowedText(c, layoutText(bold, 17, 154, "2 PLAYERS"), label);
  lamp(c, 9, 173, ModeLampComputer, house::Lamp);
  shadowedText(c, layoutText(bold, 17, 167, "COMPUTER"), label);
  // The computer key and the quit key meet with no column between them in the game's tests;
  // each is drawn a column short there so that the two read as separate keys.
  key(c, TwoPlayerButton, "2P", {0.28f, 0.40f, 0.58f});
  key(c, {ComputerButton.x0, ComputerButton.y0, ComputerButton.x1 - 1, ComputerButton.y1}, "PC",
      {0.28f, 0.40f, 0.58f});
  key(c, {QuitBox.x0 + 1, QuitBox.y0, QuitBox.x1, 197}, "QUIT", {0.55f, 0.16f, 0.12f});
  shadowedText(c, layoutText(tinyFont(), 57, 186, "ESC"), solid({0.62f, 0.67f, 0.76f}));
}

void paintHints(Canvas& c) {
  Paint gold = verticalGradient(150, house::Gold, 166, house::GoldDeep);
  outlinedText(c, centredText(fonts().large, 278, 150, "ZARN", 2), gold, {0.10f, 0.07f, 0.02f});
  Paint hint = solid({0.55f, 0.62f, 0.72f});
  const Font& tiny = tinyFont();
  shadowedText(c, centredText(tiny, 278, 172, "RIGHT CLICK"), hint);
  shadowedText(c, centredText(tiny, 278, 179, "NEW GAME"), hint);
  shadowedText(c, centredText(tiny, 278, 189, "ESC TO LEAVE"), hint);
}

}  // namespace

Canvas paintBoard() {
  Canvas c;
  nightGround(c, Centre.x, Centre.y, 220);
  paintStarInlay(c);
  paintLines(c);
  for (int p = 1; p <= 25; ++p)
    paintSocket(c, at(p));
  paintScorePlate(c);
  paintControls(c);
  paintHints(c);
  return c;
}
