#pragma once
// The board and the shared game state: one instance, read and written by every part of the game.
#include <array>
#include <cstdint>

constexpr uint8_t PointCount = 25;
constexpr uint8_t FirstSide = 20;  // also the palette index of its stones
constexpr uint8_t SecondSide = 39;

struct BoardPoint {
  uint16_t x = 0;      // pixel column of the point's centre
  uint16_t y = 0;      // pixel row
  uint16_t owner = 0;  // 0 empty, FirstSide or SecondSide
};

// Points are numbered 1 to 25; entry 0 is no point and stays unused.
using Board = std::array<BoardPoint, PointCount + 1>;

struct GameState {
  Board board{};
  uint8_t sideToMove = 0;   // FirstSide, SecondSide, or 0 once the game is over
  uint8_t lastPoint = 0;    // the point that took the last move, 0 for none
  int16_t firstScore = 0;   // FirstSide's points minus one; 255 until counted
  int16_t secondScore = 0;  // SecondSide's points; 255 until counted
  bool vsComputer = false;
  uint64_t randomState = 0;  // the pseudo-random generator behind randomBelow
};

extern GameState game;

void resetGameState();
