#pragma once
// A board screen on a headless PC: mode 13h, the mouse driver reset, a fresh game with
// FirstSide to move.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/board.h"
#include "game/game_state.h"
#include "graphics/display.h"
#include "host/headless/headless_pc.h"
#include "platform/mouse.h"
#include "shell/shell_state.h"

using Screen = std::vector<uint8_t>;
using Owners = std::array<uint16_t, PointCount + 1>;

class BoardScreen : public ::testing::Test {
 protected:
  BoardScreen() {
    resetProgramState();
    setGraphicsMode();
    mouseCall(MouseReset);
    mouseCall(MouseShowCursor);
    startGame();
  }

  static void startGame() {
    initBoard();
    game.sideToMove = FirstSide;
    game.firstScore = 255;
    game.secondScore = 255;
    game.lastPoint = 0;
  }

  static void setOwners(const Owners& owners) {
    for (uint8_t p = 1; p <= PointCount; ++p)
      game.board[p].owner = owners[p];
  }
  static Owners owners() {
    Owners o{};
    for (uint8_t p = 1; p <= PointCount; ++p)
      o[p] = game.board[p].owner;
    return o;
  }

  Screen screen() {
    Screen pixels(64000);
    pc.machine().vga.copyPixels(pixels.data());
    return pixels;
  }
  uint8_t pixel(int x, int y) { return screen()[static_cast<size_t>(y * 320 + x)]; }
  // Every pixel of the screen to one colour, so that what a drawing leaves alone can be told.
  void paintScreen(uint8_t colour) {
    for (uint32_t i = 0; i < 64000; ++i)
      pc.machine().write(0xA0000 + i, colour);
  }
  // The red the DAC holds for a palette entry.
  uint8_t dacRed(uint8_t entry) { return pc.machine().vga.dac()[entry * 3u]; }

  HeadlessPc pc;
};
