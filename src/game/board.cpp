#include "game/board.h"

// Points 1 to 21 in reading order, then the inner points of the vertical and horizontal spokes.
// The centre (11) and the inner point above it (22) sit one and two pixels left of the column
// x = 147 that the rest of the vertical line shares: the picture was drawn that way.
const std::array<PointPosition, PointCount + 1> PointPositions{{
    {0, 0},     {147, 15},  // 1
    {88, 39},               // 2
    {147, 39},              // 3
    {206, 39},              // 4
    {103, 57},              // 5
    {191, 57},              // 6
    {122, 75},              // 7
    {172, 75},              // 8
    {62, 99},               // 9
    {88, 99},               // 10
    {146, 99},              // 11
    {206, 99},              // 12
    {231, 99},              // 13
    {122, 123},             // 14
    {172, 123},             // 15
    {103, 141},             // 16
    {191, 141},             // 17
    {88, 159},              // 18
    {147, 159},             // 19
    {206, 159},             // 20
    {147, 183},             // 21
    {145, 64},              // 22
    {112, 99},              // 23
    {181, 99},              // 24
    {147, 134},             // 25
}};

void initBoard() {
  for (uint8_t point = 1; point <= PointCount; ++point) {
    game.board[point].x = PointPositions[point].x;
    game.board[point].y = PointPositions[point].y;
    game.board[point].owner = 0;
  }
}
