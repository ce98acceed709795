#pragma once
#include <cstdint>

// A rectangle of the board screen in pixels, bounds inclusive, compared unsigned.
struct HitBox {
  uint16_t left = 0;
  uint16_t right = 0;
  uint16_t top = 0;
  uint16_t bottom = 0;
  constexpr bool contains(uint16_t x, uint16_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

// The quit area reaches down past the last row: any y from 183 on.
constexpr HitBox quitBox{38, 53, 183, 0xFFFF};
constexpr HitBox twoPlayerButton{4, 22, 183, 195};
constexpr HitBox computerButton{24, 37, 183, 195};

// Palette entries whose red shows the opponent mode in force.
constexpr uint8_t modeLampComputer = 252;
constexpr uint8_t modeLampTwoPlayer = 253;

// Half the width of a point's hit box: it reaches from 7 pixels before the point to 8 after.
constexpr uint16_t PointReach = 8;
constexpr uint16_t PointBoxSize = 16;

// The two mode lamps' reds in workPalette for the present vsComputer (not yet on the display).
void setModeLamps();

// One press of the left button on the board screen, at MouseState's (halved) position.
void handleBoardClick();
