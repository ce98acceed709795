// The result picture: three panels at its top that the game reveals over the final board, a
// draw, the first side's win, the second side's win. Around the lettering every cell is the
// transparent colour, so the board shows through; the colours are the board's.
#include "board_layout.h"
#include "pictures.h"
#include "shapes.h"
#include "style.h"

namespace {

int panelLeft(int panel) {
  return panel * PanelPitch + 1;
}

void winPanel(Canvas& c, int panel, int side, Rgb light, Rgb deep, Rgb edge) {
  int cx = panelLeft(panel) + PanelWidth / 2;
  fill(c, disc({static_cast<float>(cx) + 1.5f, 15.5f}, 10.5f), solid(house::Ink), 0.75f,
       {cx - 14, 1, cx + 14, 30});
  fill(c, disc({static_cast<float>(cx), 14}, 10.8f), solid(edge), 1, {cx - 14, 1, cx + 14, 30});
  drawStone(c, cx, 14, side, 10);
  Paint word = verticalGradient(28, light, 50, deep);
  outlinedText(c, centredText(fonts().huge, cx, 27, "WINS", 1), word, edge);
}

void drawPanel(Canvas& c) {
  int cx = panelLeft(0) + PanelWidth / 2;
  Rgb edge = {0.05f, 0.06f, 0.10f};
  for (int i : {-1, 1}) {
    int sx = cx + i * 14;
    fill(c, disc({static_cast<float>(sx), 12}, 5.5f), solid(edge), 1, {sx - 8, 4, sx + 8, 20});
    drawStone(c, sx, 12, i < 0 ? FirstSide : SecondSide, 4);
  }
  outlinedText(c, centredText(fonts().large, cx, 4, "=", 0), solid(house::Paper), edge);
  Paint word = verticalGradient(24, house::Paper, 46, house::Steel);
  outlinedText(c, centredText(fonts().huge, cx, 24, "DRAW", 1), word, edge);
}

}  // namespace

Canvas paintResultPanels() {
  Canvas c;
  for (int16_t& e : c.entry)
    e = TransparentColour;
  drawPanel(c);
  winPanel(c, 1, FirstSide, house::Gold, house::GoldDeep, {0.12f, 0.07f, 0.01f});
  winPanel(c, 2, SecondSide, house::Ice, house::IceDeep, {0.02f, 0.05f, 0.12f});
  return c;
}
