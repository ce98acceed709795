/*
 * Plays single moves through makeMove on a headless board screen and checks what each leaves in
 * the game state, the pixels, the palette, the port log and the machine's clock. The tests
 * together pin the order inside a move: the pointer is hidden, the stone is drawn cell by cell,
 * the turn passes and the lamps are written, then the scores are drawn and the pointer comes back.
 * A full board ends the game after that turn change. Expected stones come from a second, computed
 * form of the stamp, so the program's table is not checked against itself.
 */
#include "game/move.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "game/random.h"
#include "game_fixture.h"
#include "port_log_reading.h"
#include "sound/sound_state.h"

using namespace std::chrono_literals;

namespace {
constexpr uint8_t Background = 200;  // no colour a stone, its border or a digit uses

// The code of the stone's cell at offsets (dx, dy) from the point, as the stone looks.
int stampCode(int dx, int dy) {
  // The stone is symmetric, so only distances count, and the tests run from the outside in: (3,3)
  // gives 9, (3,1) gives 0, (2,2) gives 3, (1,1) gives 2, while (0,0) and (1,0) give 1.
  int ax = std::abs(dx), ay = std::abs(dy);
  if (ax == 3 && ay == 3) return 9;
  if (ax == 3 || ay == 3) return 0;
  if (ax == 2 || ay == 2) return 3;
  if (ax == 1 && ay == 1) return 2;
  return 1;
}

class MakeMove : public BoardScreen {
 protected:
  // Checks all 49 cells around a point. A side's value doubles as the top palette entry of its
  // stones: with FirstSide at 20, code 1 allows 19 or 20 and code 3 allows 17 or 18. Corners are
  // compared with the screen passed in, which must date from before any stone stood there.
  void expectStone(uint8_t point, uint8_t side, const Screen& before) {
    Screen now = screen();
    int x = game.board[point].x, y = game.board[point].y;
    for (int dx = -3; dx <= 3; ++dx) {
      for (int dy = -3; dy <= 3; ++dy) {
        size_t at = static_cast<size_t>((y + dy) * 320 + x + dx);
        int code = stampCode(dx, dy);
        uint8_t v = now[at];
        if (code == 9) {
          EXPECT_EQ(v, before[at]) << "corner " << dx << "," << dy;
        } else if (code == 0) {
          EXPECT_LE(v, 2) << dx << "," << dy;
        } else {
          EXPECT_GE(v, side - code) << dx << "," << dy;
          EXPECT_LE(v, side - code + 1) << dx << "," << dy;
        }
      }
    }
  }
};
}  // namespace

TEST(StoneStamp, IsTheSevenBySevenStone) {
  // The table index runs down one column after another: k = 0 is (-3,-3), a corner, and k = 24 is
  // (0,0), the centre.
  for (int k = 0; k < 49; ++k)
    EXPECT_EQ(stoneStamp[k], stampCode(k / 7 - 3, k % 7 - 3)) << k;
}

TEST_F(MakeMove, RefusesTheMoversOwnPointAndThePointPlayedLast) {
  // FirstSide has just played 1, which SecondSide flanks with 2 and 4: still refused.
  setOwners(Owners{0, FirstSide, SecondSide, 0, SecondSide});
  game.sideToMove = SecondSide;
  game.lastPoint = 1;
  // The first score reads one less than the points held, the second reads the points themselves,
  // so these fit one stone against two.
  game.firstScore = 0;
  game.secondScore = 2;
  // With sound switched off, the silence checked below would prove nothing.
  sound.soundEnabled = true;
  paintScreen(Background);
  Screen screenBefore = screen();
  GameState stateBefore = game;
  SoundState soundBefore = sound;
  auto dacBefore = pc.machine().vga.dac();
  MachineTime timeBefore = pc.machine().now();
  pc.machine().portLog.enabled = true;

  for (uint8_t point : {uint8_t{1}, uint8_t{2}, uint8_t{4}}) {
    makeMove(point, SecondSide);
    EXPECT_EQ(owners(), (Owners{0, FirstSide, SecondSide, 0, SecondSide})) << int{point};
    EXPECT_EQ(game.sideToMove, stateBefore.sideToMove);
    EXPECT_EQ(game.lastPoint, stateBefore.lastPoint);
    EXPECT_EQ(game.firstScore, stateBefore.firstScore);
    EXPECT_EQ(game.secondScore, stateBefore.secondScore);
    // Drawing a stone takes random numbers for its shades, so an unmoved generator shows that the
    // refusal came before the drawing.
    EXPECT_EQ(game.randomState, stateBefore.randomState) << "no stone was begun";
  }
  EXPECT_TRUE(screen() == screenBefore);
  EXPECT_EQ(pc.machine().vga.dac(), dacBefore);
  EXPECT_TRUE(pc.machine().portLog.entries.empty()) << "no port, no mouse call, no sound";
  EXPECT_TRUE(pc.host().audio.empty());
  EXPECT_EQ(sound.soundEndTick, soundBefore.soundEndTick);
  EXPECT_EQ(pc.machine().now(), timeBefore);
}

TEST_F(MakeMove, DrawsEveryCellOfTheStoneAndLeavesTheCornersAlone) {
  seedRandomFromClock();
  paintScreen(Background);
  Screen before = screen();
  makeMove(11, FirstSide);
  expectStone(11, FirstSide, before);
  // This move also takes lastPoint off 11; otherwise the capture that follows would be refused.
  makeMove(1, SecondSide);
  expectStone(1, SecondSide, before);
  // A captured stone is painted over cell by cell.
  makeMove(11, SecondSide);
  // SecondSide holds only point 1 here, so no pair flanks 11: makeMove takes the point without
  // checking the flanking itself.
  expectStone(11, SecondSide, before);

  // Nothing outside the two 7 x 7 squares and the scores changed.
  Screen now = screen();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      bool inStone = false;
      for (uint8_t p : {uint8_t{1}, uint8_t{11}})
        inStone |= std::abs(x - game.board[p].x) <= 3 && std::abs(y - game.board[p].y) <= 3;
      bool inScores = x >= 17 && x <= 23 && ((y >= 7 && y <= 11) || (y >= 20 && y <= 24));
      if (!inStone && !inScores) {
        ASSERT_EQ(now[y * 320 + x], Background) << x << "," << y;
      }
    }
  }
}

TEST_F(MakeMove, SpecklesTheStoneWithBothShadesOfEveryRing) {
  // The board picture's palette gives the first side's stones entries 17 to 20 and the
  // second side's 36 to 39; the border is speckled from entries 0 to 2 for both.
  struct Case {
    uint8_t side;
    std::set<int> centre, inner, ring;
  };
  seedRandomFromClock();
  for (const Case& c : {Case{FirstSide, {19, 20}, {18, 19}, {17, 18}},
                        Case{SecondSide, {38, 39}, {37, 38}, {36, 37}}}) {
    std::array<std::set<int>, 4> shades;  // by stamp code
    for (int stone = 0; stone < 10; ++stone) {
      // Empties point 13 and clears lastPoint, without which every stone after the first would be
      // refused. It also gives the turn to FirstSide, so the side is set after it.
      startGame();
      game.sideToMove = c.side;
      makeMove(13, c.side);
      Screen now = screen();
      for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy)
          if (int code = stampCode(dx, dy); code != 9)
            shades[code].insert(now[(99 + dy) * 320 + 231 + dx]);
    }
    EXPECT_EQ(shades[0], (std::set<int>{0, 1, 2})) << int{c.side};
    EXPECT_EQ(shades[1], c.centre) << int{c.side};
    EXPECT_EQ(shades[2], c.inner) << int{c.side};
    EXPECT_EQ(shades[3], c.ring) << int{c.side};
  }
}

TEST_F(MakeMove, WaitsFiveMillisecondsForEachOfTheFortyNineCells) {
  pc.machine().portLog.enabled = true;
  makeMove(5, FirstSide);
  auto calls = mouseCalls(pc.machine().portLog);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls.front().function, MouseHideCursor);
  EXPECT_EQ(calls.back().function, MouseShowCursor);
  EXPECT_TRUE(pc.machine().mouse.pointerVisible());
  // From the hidden cursor to the turn lamps: the 49 waits and a few calls of 1 us each.
  auto lamps = dacWrites(pc.machine().portLog);
  ASSERT_FALSE(lamps.empty());
  MachineTime animation = lamps.front().time - calls.front().time;
  // 49 x 5 ms is 245 ms, so the four corner cells take their wait although nothing is drawn in
  // them.
  EXPECT_GE(animation, 245ms);
  EXPECT_LT(animation, 246ms);
}

TEST_F(MakeMove, LightsTheLampOfTheSideNowToMove) {
  // Starting reds that are neither 0 nor 63 make both lamps' changes visible, and the distinct
  // greens and blues show that only red is altered.
  graphics.workPalette[turnLampSecond] = PaletteEntry{5, 20, 30};
  graphics.workPalette[turnLampFirst] = PaletteEntry{7, 50, 60};
  struct Case {
    uint8_t point, side;
    uint8_t redSecond, redFirst;
    uint8_t nowToMove;
  };
  for (Case c : {Case{3, FirstSide, 63, 0, SecondSide}, Case{4, SecondSide, 0, 63, FirstSide},
                 Case{5, FirstSide, 63, 0, SecondSide}}) {
    pc.machine().portLog.clear();
    pc.machine().portLog.enabled = true;
    makeMove(c.point, c.side);
    EXPECT_EQ(game.sideToMove, c.nowToMove);
    EXPECT_EQ(graphics.workPalette[turnLampSecond].red, c.redSecond);
    EXPECT_EQ(graphics.workPalette[turnLampFirst].red, c.redFirst);
    std::vector<DacWrite> expected{{turnLampSecond, c.redSecond, 20, 30},
                                   {turnLampFirst, c.redFirst, 50, 60}};
    EXPECT_EQ(dacWrites(pc.machine().portLog), expected);
    EXPECT_EQ(dacRed(turnLampSecond), c.redSecond);
    EXPECT_EQ(dacRed(turnLampFirst), c.redFirst);
  }
}

TEST_F(MakeMove, LightsTheTurnLampBeforeItDrawsTheScores) {
  // What the screen holds at the moment the lamp's entry is chosen at 3C8h.
  paintScreen(Background);
  std::vector<uint8_t> scoresAtLamp;
  Vga& vga = pc.machine().vga;
  // The handler stands in front of the VGA's own and passes each access on, so the palette write
  // still takes effect.
  pc.machine().mapPorts(
      0x3C8, 0x3C8, [&vga](uint16_t port) { return vga.readPort(port); },
      [&](uint16_t port, uint8_t value) {
        // The second side's lamp is the first entry written, and the empty check keeps only that
        // first moment.
        if (value == turnLampSecond && scoresAtLamp.empty()) {
          Screen now = screen();
          for (int y : {7, 20})
            for (int x = 17; x <= 23; ++x)
              scoresAtLamp.push_back(now[y * 320 + x]);
        }
        vga.writePort(port, value);
      });
  makeMove(3, FirstSide);
  ASSERT_FALSE(scoresAtLamp.empty());
  EXPECT_EQ(scoresAtLamp, std::vector<uint8_t>(scoresAtLamp.size(), Background));
  // Without this, the check above would also pass if the scores were never drawn.
  EXPECT_EQ(pixel(18, 7), 4) << "the top of a 0 once the scores are drawn";
}

TEST_F(MakeMove, PassesTheTurnFromTheSideToMoveNotFromTheMover) {
  // Mover and side to move disagree on purpose: the owner comes from the argument, the new turn
  // from the state. Passing from the mover would give SecondSide.
  game.sideToMove = SecondSide;
  makeMove(9, FirstSide);
  EXPECT_EQ(game.board[9].owner, FirstSide);
  EXPECT_EQ(game.sideToMove, FirstSide);
  EXPECT_EQ(graphics.workPalette[turnLampFirst].red, 63);
}

TEST_F(MakeMove, TheLastEmptyPointEndsTheGameAfterTheTurnAndTheScores) {
  Owners full{};
  for (uint8_t p = 1; p <= PointCount; ++p)
    full[p] = p % 2 ? FirstSide : SecondSide;
  full[17] = 0;
  setOwners(full);
  game.lastPoint = 16;
  makeMove(17, FirstSide);
  EXPECT_EQ(game.sideToMove, 0);
  EXPECT_EQ(game.lastPoint, 17);
  // The turn passed to SecondSide first, so its lamp is the one lit, and the scores were counted.
  EXPECT_EQ(dacRed(turnLampSecond), 63);
  EXPECT_EQ(dacRed(turnLampFirst), 0);
  // FirstSide holds the 13 odd points and SecondSide the 12 even ones; the first score reads one
  // low, so both show 12.
  EXPECT_EQ(game.firstScore, 12);
  EXPECT_EQ(game.secondScore, 12);

  // SecondSide fills the board: FirstSide's lamp stays lit.
  full[17] = FirstSide;
  full[18] = 0;
  setOwners(full);
  // The finished game left 0 here, so a side must be put back before another move can pass the
  // turn.
  game.sideToMove = SecondSide;
  makeMove(18, SecondSide);
  EXPECT_EQ(game.sideToMove, 0);
  EXPECT_EQ(dacRed(turnLampFirst), 63);
  // One point short of full, the game goes on.
  full[18] = 0;
  // Two points are empty, so the move at 19 still leaves 18 open.
  full[19] = 0;
  setOwners(full);
  game.sideToMove = SecondSide;
  game.lastPoint = 17;
  makeMove(19, SecondSide);
  EXPECT_EQ(game.sideToMove, FirstSide);
}
