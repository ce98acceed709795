#include "game/scores.h"

#include "game/game_state.h"
#include "graphics/display.h"

// clang-format off
const std::array<const char*, 50> digitFont{
    " x ", "  x", "xx ", "xx ", "x  ", "xxx", " xx", "xxx", " x ", " x ",
    "x x", " xx", "  x", "  x", "x x", "x  ", "x  ", "  x", "x x", "x x",
    "x x", "x x", " x ", " x ", "xxx", "xx ", "xx ", " x ", " x ", " xx",
    "x x", "  x", "x  ", "  x", "  x", "  x", "x x", " x ", "x x", "  x",
    " x ", "  x", "xxx", "xx ", "  x", "xx ", " x ", " x ", " x ", "xx ",
};
// clang-format on

void drawDigit(uint16_t x, uint16_t y, uint8_t digit, uint8_t colour) {
  // Columns count from 1, as the characters of a font entry do, so the corner column itself is
  // never drawn: column 20 keeps the picture's pixels between the tens and the units. A digit
  // outside 0..9 has no font entry and draws nothing.
  if (digit > 9) return;
  for (uint16_t i = 1; i <= 3; ++i) {
    for (uint16_t j = 0; j <= 4; ++j) {
      const char* entry = digitFont[j * 10 + digit];
      putPixel(static_cast<uint16_t>(x + i), static_cast<uint16_t>(y + j),
               entry[i - 1] == 'x' ? colour : 0);
    }
  }
}

void showScores() {
  // FirstSide moves first, so its count starts one down: 13 points against 12 reads 12 to 12.
  game.firstScore = -1;
  for (uint8_t point = 1; point <= PointCount; ++point)
    if (game.board[point].owner == FirstSide) ++game.firstScore;
  game.secondScore = 0;
  for (uint8_t point = 1; point <= PointCount; ++point)
    if (game.board[point].owner == SecondSide) ++game.secondScore;

  drawDigit(16, 7, static_cast<uint8_t>(game.firstScore / 10), ScoreColour);
  drawDigit(20, 7, static_cast<uint8_t>(game.firstScore % 10), ScoreColour);
  drawDigit(16, 20, static_cast<uint8_t>(game.secondScore / 10), ScoreColour);
  drawDigit(20, 20, static_cast<uint8_t>(game.secondScore % 10), ScoreColour);
}
