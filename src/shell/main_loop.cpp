#include "game/board_input.h"
#include "game/computer.h"
#include "game/game_state.h"
#include "game/move.h"
#include "game/new_game.h"
#include "graphics/display.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "shell/program.h"

namespace {
constexpr uint8_t LeftButton = 1;
constexpr uint8_t RightButton = 2;
constexpr uint8_t BothButtons = 3;
constexpr uint8_t EscapeKey = 27;
// Both scores hold 255 from newGame until the first move counts them.
constexpr int16_t UncountedScores = 255 + 255;

void readPointer() {
  mouseCall(MouseRead);
  // Two driver units a pixel in mode 13h.
  MouseState.x = static_cast<uint16_t>(MouseState.x >> 1);
}

void playTurn() {
  if (game.sideToMove == FirstSide || !game.vsComputer) {
    readPointer();
    if (MouseState.buttons == LeftButton) handleBoardClick();
    // Only once a move has been made, so that a held right button restarts one game, not
    // one game on every pass.
    if (MouseState.buttons == RightButton && game.firstScore + game.secondScore < UncountedScores)
      newGame();
  } else if (game.sideToMove == SecondSide) {
    computerMove();
  }
}

void endGame() {
  graphics.workPalette[turnLampSecond].red = 0;
  graphics.workPalette[turnLampFirst].red = 0;
  setPaletteRange(graphics.workPalette, turnLampSecond, turnLampFirst);
  showResult();
  // The click that ended the game must be let go first; keys typed meanwhile are dropped.
  do {
    mouseCall(MouseRead);
    while (keyPressed())
      readKey();
  } while (MouseState.buttons != 0);
  // A key ends the wait but stays in the buffer, for the end test to read.
  do {
    mouseCall(MouseRead);
  } while (MouseState.buttons == 0 && !keyPressed());
  MouseState.x = static_cast<uint16_t>(MouseState.x >> 1);
  // On the final board only the mode buttons and the quit area answer.
  if (MouseState.buttons == LeftButton) handleBoardClick();
  newGame();
}

bool endRequested() {
  if (keyPressed() && readKey() == EscapeKey) return true;
  // 3 is both buttons held, or handleBoardClick's mark for the quit area.
  return MouseState.buttons == BothButtons;
}
}  // namespace

void playGames() {
  while (true) {
    playTurn();
    if (game.sideToMove == 0) endGame();
    if (endRequested()) return;
  }
}
