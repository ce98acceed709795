#pragma once
// Where the 25 points of the star sit on the board screen.
#include <array>
#include <cstdint>

#include "game/game_state.h"

struct PointPosition {
  uint16_t x = 0;
  uint16_t y = 0;
};

// Indexed by point number; entry 0 is no point. The board picture is drawn to match.
extern const std::array<PointPosition, PointCount + 1> PointPositions;

// Every point to its place on the screen and empty; nothing else of the game state changes.
void initBoard();
