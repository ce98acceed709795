#include "game/move.h"

#include "game/game_state.h"
#include "game/random.h"
#include "game/scores.h"
#include "graphics/display.h"
#include "platform/delay.h"
#include "platform/mouse.h"
#include "sound/effects.h"

// clang-format off
const std::array<uint8_t, StoneCells> stoneStamp{
    9, 0, 0, 0, 0, 0, 9,
    0, 3, 3, 3, 3, 3, 0,
    0, 3, 2, 1, 2, 3, 0,
    0, 3, 1, 1, 1, 3, 0,
    0, 3, 2, 1, 2, 3, 0,
    0, 3, 3, 3, 3, 3, 0,
    9, 0, 0, 0, 0, 0, 9,
};
// clang-format on

namespace {
// The stone appears cell by cell in random order, found by drawing cells until an unvisited one
// comes up. Every visit, drawn or not, waits 5 ms, so a stone takes a quarter of a second.
void animateStone(uint16_t x, uint16_t y, uint8_t side) {
  std::array<uint8_t, StoneCells> work = stoneStamp;
  uint8_t visited = 0;
  while (visited < StoneCells) {
    auto i = static_cast<uint16_t>(randomBelow(StoneSize) + 1);
    auto j = static_cast<uint16_t>(randomBelow(StoneSize) + 1);
    uint8_t& cell = work[(i - 1) * StoneSize + (j - 1)];
    if (cell == StampVisited) continue;
    auto px = static_cast<uint16_t>(x - 4 + i);
    auto py = static_cast<uint16_t>(y - 4 + j);
    if (cell >= StampCentre && cell <= StampRing)
      putPixel(px, py, static_cast<uint8_t>(side - cell + randomBelow(2)));
    else if (cell == StampBorder)
      putPixel(px, py, static_cast<uint8_t>(randomBelow(3)));
    cell = StampVisited;
    delayMs(StoneCellDelayMs);
    ++visited;
  }
}

void passTurn() {
  // From sideToMove, not from the side that played: the lamp lit is that of the side now to move.
  if (game.sideToMove == FirstSide) {
    game.sideToMove = SecondSide;
    graphics.workPalette[turnLampSecond].red = LampOn;
    graphics.workPalette[turnLampFirst].red = 0;
  } else {
    game.sideToMove = FirstSide;
    graphics.workPalette[turnLampSecond].red = 0;
    graphics.workPalette[turnLampFirst].red = LampOn;
  }
  setPaletteRange(graphics.workPalette, turnLampSecond, turnLampFirst);
}

bool boardFull() {
  for (uint8_t point = 1; point <= PointCount; ++point)
    if (game.board[point].owner == 0) return false;
  return true;
}
}  // namespace

void makeMove(uint8_t point, uint8_t side) {
  if (point == 0 || point > PointCount) return;  // no such point: nothing to play
  BoardPoint& target = game.board[point];
  if (target.owner == side) return;
  if (point == game.lastPoint) return;

  // The stone is drawn straight onto the screen, under the cursor's feet.
  mouseCall(MouseHideCursor);
  waitEffectEnd();
  playEffect(target.owner == 0 ? PlaceEffect : CaptureEffect);
  target.owner = side;
  animateStone(target.x, target.y, side);
  passTurn();
  showScores();
  if (boardFull()) game.sideToMove = 0;
  game.lastPoint = point;
  mouseCall(MouseShowCursor);
}
