/*
 * Checks that setting up the board gives all 25 points their fixed position and no owner, and
 * touches nothing else in the game state checked here. Both tests first fill the global state with
 * other values, then call initBoard and compare.
 */
#include "game/board.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "shell/shell_state.h"

namespace {
struct Expected {
  uint8_t point;
  uint16_t x, y;
};
// The positions the board picture is drawn to.
constexpr Expected Table[] = {
    {1, 147, 15},   {2, 88, 39},    {3, 147, 39},  {4, 206, 39},   {5, 103, 57},
    {6, 191, 57},   {7, 122, 75},   {8, 172, 75},  {9, 62, 99},    {10, 88, 99},
    {11, 146, 99},  {12, 206, 99},  {13, 231, 99}, {14, 122, 123}, {15, 172, 123},
    {16, 103, 141}, {17, 191, 141}, {18, 88, 159}, {19, 147, 159}, {20, 206, 159},
    {21, 147, 183}, {22, 145, 64},  {23, 112, 99}, {24, 181, 99},  {25, 147, 134},
};
}  // namespace

TEST(InitBoard, PutsEveryPointInItsPlaceAndEmptiesItWhateverTheBoardHeld) {
  resetProgramState();
  for (uint8_t p = 1; p <= PointCount; ++p) {
    // No point in the table has a coordinate of 999, and both sides own points, so a point that
    // initBoard skipped would show.
    game.board[p] = BoardPoint{999, 999, p % 2 ? FirstSide : SecondSide};
  }
  initBoard();
  for (const Expected& e : Table) {
    EXPECT_EQ(game.board[e.point].x, e.x) << int{e.point};
    EXPECT_EQ(game.board[e.point].y, e.y) << int{e.point};
    EXPECT_EQ(game.board[e.point].owner, 0) << int{e.point};
  }
}

TEST(InitBoard, LeavesTheRestOfTheGameStateAlone) {
  resetProgramState();
  // Nonzero values make a cleared field visible, and the two scores differ so that a swap would
  // show as well.
  game.sideToMove = SecondSide;
  game.lastPoint = 7;
  game.firstScore = 9;
  game.secondScore = 11;
  game.vsComputer = true;
  initBoard();
  EXPECT_EQ(game.sideToMove, SecondSide);
  EXPECT_EQ(game.lastPoint, 7);
  EXPECT_EQ(game.firstScore, 9);
  EXPECT_EQ(game.secondScore, 11);
  EXPECT_TRUE(game.vsComputer);
}
