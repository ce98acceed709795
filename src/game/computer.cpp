#include "game/computer.h"

#include "game/capture_rule.h"
#include "game/game_state.h"
#include "game/move.h"
#include "game/random.h"
#include "platform/mouse.h"

namespace {
// Open to side: empty, or the other side's and flanked (judged for sideToMove, which the caller
// has set to side). The owner is looked at first, so isFlanked runs only for the other side's.
inline bool openTo(uint8_t point, uint8_t side) {
  uint16_t owner = game.board[point].owner;
  if (owner == 0) return true;
  if (owner == side) return false;
  return isFlanked(point);
}
}  // namespace

int32_t searchScore(uint8_t depth) {
  if (depth == 0) return 0;
  int32_t sum = 0;
  auto weight = static_cast<int32_t>(depth);
  // The level below the last adds nothing, so the bottom level counts weights without a call.
  auto deeper = static_cast<uint8_t>(depth - 1);
  for (uint8_t i = 1; i <= PointCount; ++i) {
    BoardPoint& point = game.board[i];

    game.sideToMove = SecondSide;
    if (openTo(i, SecondSide)) {
      uint16_t saved = point.owner;
      if (saved == FirstSide) sum += 2 * weight;
      point.owner = SecondSide;
      if (deeper != 0) sum += searchScore(deeper);
      point.owner = saved;
    }

    game.sideToMove = FirstSide;
    if (openTo(i, FirstSide)) {
      uint16_t saved = point.owner;
      if (saved == SecondSide) sum -= 3 * weight;
      if (saved == 0) sum -= weight;
      point.owner = FirstSide;
      if (deeper != 0) sum += searchScore(deeper);
      point.owner = saved;
    }
  }
  return sum;
}

uint8_t computerChoice() {
  int32_t best = NoScoreYet;
  uint8_t bestPoint = 0;
  for (uint8_t i = 1; i <= PointCount; ++i) {
    game.sideToMove = SecondSide;
    if (!openTo(i, SecondSide)) continue;
    BoardPoint& point = game.board[i];
    int32_t value = 0;
    uint16_t saved = point.owner;
    if (saved == FirstSide) value = CaptureBonus;
    point.owner = SecondSide;
    value += searchScore(SearchDepth);
    point.owner = saved;

    // An equal score replaces the best so far on the toss of a coin; the coin is tossed only
    // on a tie, so a clear winner uses no draw.
    bool wins = value > best || (value == best && randomBelow(2) == 0);
    // The point just played may not be played back, however good it looks.
    if (wins && i != game.lastPoint) {
      best = value;
      bestPoint = i;
    }
  }
  game.sideToMove = SecondSide;
  return bestPoint;
}

void computerMove() {
  // The search has no time limit; the cursor stays hidden while it runs.
  mouseCall(MouseHideCursor);
  uint8_t bestPoint = computerChoice();
  game.sideToMove = SecondSide;
  makeMove(bestPoint, SecondSide);
  mouseCall(MouseShowCursor);
}
