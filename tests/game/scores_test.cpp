/*
 * Checks score counting and digit drawing by reading the numbers back from screen pixels. Each
 * drawing test first floods the screen with one colour, so that stray or absent pixels show up.
 * Glyphs is the expected font, which digitAt compares with the screen. The last tests get their
 * scores through makeMove, not from a prepared board.
 */
#include "game/scores.h"

#include <gtest/gtest.h>

#include "game/move.h"
#include "game_fixture.h"

namespace {
// Must differ from 0 and from the digit colours 4 and 9: a cell's dark pixels are written as 0 and
// have to count as changed.
constexpr uint8_t Background = 200;

// The ten digits as they look, five rows of three pixels each.
constexpr const char* Glyphs[10][5] = {
    {".x.", "x.x", "x.x", "x.x", ".x."}, {"..x", ".xx", "x.x", "..x", "..x"},
    {"xx.", "..x", ".x.", "x..", "xxx"}, {"xx.", "..x", ".x.", "..x", "xx."},
    {"x..", "x.x", "xxx", "..x", "..x"}, {"xxx", "x..", "xx.", "..x", "xx."},
    {".xx", "x..", "xx.", "x.x", ".x."}, {"xxx", "..x", ".x.", ".x.", ".x."},
    {".x.", "x.x", ".x.", "x.x", ".x."}, {".x.", "x.x", ".xx", "..x", "xx."},
};

class Scores : public BoardScreen {
 protected:
  // The digit whose glyph fills columns left..left + 2 and rows top..top + 4, or -1.
  int digitAt(int left, int top) {
    Screen s = screen();
    for (int d = 0; d < 10; ++d) {
      bool match = true;
      for (int row = 0; row < 5 && match; ++row)
        for (int col = 0; col < 3 && match; ++col)
          match = s[(top + row) * 320 + left + col] == (Glyphs[d][row][col] == 'x' ? 4 : 0);
      if (match) return d;
    }
    return -1;
  }
  // Tens at column 17, units at 21; a score below ten needs a drawn leading zero, so 3 reads as 0
  // and 3.
  int firstShown() { return digitAt(17, 7) * 10 + digitAt(21, 7); }
  int secondShown() { return digitAt(17, 20) * 10 + digitAt(21, 20); }
};
}  // namespace

TEST_F(Scores, EveryDigitInItsCellAndNothingElse) {
  for (uint8_t d = 0; d < 10; ++d) {
    paintScreen(Background);
    drawDigit(100, 50, d, 4);
    EXPECT_EQ(digitAt(101, 50), d);
    Screen s = screen();
    int changed = 0;
    for (int i = 0; i < 64000; ++i)
      changed += s[i] != Background;
    EXPECT_EQ(changed, 15) << "the whole 3 x 5 cell, and only it";
  }
  // The cell starts one column right of the x given: at x = 0 the 8's dark corner falls on column
  // 1, its lit top on column 2.
  paintScreen(Background);
  drawDigit(0, 0, 8, 9);
  EXPECT_EQ(pixel(1, 0), 0);
  EXPECT_EQ(pixel(2, 0), 9);
  EXPECT_EQ(pixel(0, 0), Background);
}

TEST_F(Scores, CountedFromTheBoardAndDrawnAtTheirCorners) {
  struct Case {
    int first, second;  // points owned
  };
  for (Case c : {Case{1, 0}, Case{13, 12}, Case{25, 0}, Case{3, 22}, Case{11, 9}, Case{4, 21},
                 Case{15, 10}}) {
    // Case{11, 9} gives points 1..11 to the first side and 12..20 to the second, leaving 21..25
    // empty; the scores are 10 and 9.
    Owners o{};
    for (int p = 1; p <= c.first; ++p)
      o[p] = FirstSide;
    for (int p = c.first + 1; p <= c.first + c.second; ++p)
      o[p] = SecondSide;
    setOwners(o);
    paintScreen(Background);
    showScores();
    EXPECT_EQ(game.firstScore, c.first - 1);
    EXPECT_EQ(game.secondScore, c.second);
    EXPECT_EQ(firstShown(), c.first - 1);
    EXPECT_EQ(secondShown(), c.second);
    for (int y : {7, 8, 9, 10, 11, 20, 21, 22, 23, 24}) {
      EXPECT_EQ(pixel(20, y), Background) << "column 20 between the digits";
      EXPECT_EQ(pixel(16, y), Background);
      EXPECT_EQ(pixel(24, y), Background);
    }
    EXPECT_EQ(pixel(17, 6), Background);
    EXPECT_EQ(pixel(17, 12), Background);
    EXPECT_EQ(pixel(17, 19), Background);
    EXPECT_EQ(pixel(17, 25), Background);
  }
}

TEST_F(Scores, ANumberOutsideTheFontDrawsNothing) {
  paintScreen(Background);
  drawDigit(100, 50, 10, 4);
  drawDigit(100, 50, 255, 4);
  EXPECT_TRUE(screen() == Screen(64000, Background));
}

TEST_F(Scores, TheFirstMoveReadsNoughtToNought) {
  EXPECT_EQ(game.firstScore, 255);
  makeMove(12, FirstSide);
  EXPECT_EQ(firstShown(), 0);
  EXPECT_EQ(secondShown(), 0);
}

TEST_F(Scores, AGameWithoutCapturesEndsTwelveToTwelve) {
  for (uint8_t p = 1; p <= PointCount; ++p) {
    ASSERT_NE(game.sideToMove, 0);
    makeMove(p, game.sideToMove);
    // Without captures, p moves put down p stones, and the first side's score is one less than its
    // stones: 13 and 12 end as 12 to 12.
    EXPECT_EQ(game.firstScore + game.secondScore, p - 1);
  }
  EXPECT_EQ(game.sideToMove, 0);
  EXPECT_EQ(game.firstScore, 12);
  EXPECT_EQ(game.secondScore, 12);
  EXPECT_EQ(firstShown(), 12);
  EXPECT_EQ(secondShown(), 12);
}
