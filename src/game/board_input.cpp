#include "game/board_input.h"

#include "game/capture_rule.h"
#include "game/game_state.h"
#include "game/move.h"
#include "graphics/display.h"
#include "platform/mouse.h"
#include "sound/effects.h"

namespace {
constexpr uint16_t QuitButtons = 3;  // both buttons: what the main loop takes for the end

// The point's box from px - 7 to px + 8: one unsigned difference tests both ends, since a
// position left of the box wraps round to a large number.
bool pointHit(uint16_t centre, uint16_t position) {
  return static_cast<uint16_t>(centre + PointReach - position) < PointBoxSize;
}

void toggleMode() {
  playEffect(ToggleEffect);
  game.vsComputer = !game.vsComputer;
  setModeLamps();
  setPaletteRange(graphics.workPalette, modeLampComputer, modeLampTwoPlayer);
  waitEffectEnd();
}
}  // namespace

void setModeLamps() {
  graphics.workPalette[modeLampComputer].red = game.vsComputer ? LampOn : 0;
  graphics.workPalette[modeLampTwoPlayer].red = game.vsComputer ? 0 : LampOn;
}

void handleBoardClick() {
  uint16_t x = MouseState.x;
  uint16_t y = MouseState.y;

  if (quitBox.contains(x, y)) MouseState.buttons = QuitButtons;

  // Only the button of the other mode is live; column 23 between the two is neither.
  if (y >= twoPlayerButton.top && y <= twoPlayerButton.bottom) {
    if (game.vsComputer && twoPlayerButton.contains(x, y))
      toggleMode();
    else if (!game.vsComputer && computerButton.contains(x, y))
      toggleMode();
  }

  for (uint8_t i = 1; i <= PointCount; ++i) {
    const BoardPoint& point = game.board[i];
    if (!pointHit(point.x, x) || !pointHit(point.y, y)) continue;
    if (point.owner == 0)
      makeMove(i, game.sideToMove);
    else if (isFlanked(i))
      makeMove(i, game.sideToMove);
  }
}
