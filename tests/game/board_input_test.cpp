/*
 * Sends clicks straight to the board's click handler and checks what each one changes: the owners,
 * the side to move, the mode, the button state and the palette writes. The tests go through
 * clickAt, which fills the global mouse state and then calls the handler. Expected owners are
 * compared as a whole board, so a stray change on another point fails too.
 */
#include "game/board_input.h"

#include <gtest/gtest.h>

#include "game/move.h"
#include "game_fixture.h"
#include "port_log_reading.h"

namespace {
class BoardClick : public BoardScreen {
 protected:
  // Buttons go back to 1 on each call, so a 3 afterwards comes from this click and not from an
  // earlier quit.
  static void clickAt(int x, int y) {
    MouseState.buttons = 1;
    MouseState.x = static_cast<uint16_t>(x);
    MouseState.y = static_cast<uint16_t>(y);
    handleBoardClick();
  }
};
}  // namespace

TEST_F(BoardClick, APointIsHitFromSevenBeforeToEightAfterIt) {
  struct Offset {
    int dx, dy;
    bool hit;
  };
  const Offset offsets[] = {
      {0, 0, true},   {-7, -7, true}, {8, 8, true},   {-7, 8, true},  {8, -7, true},
      {-8, 0, false}, {9, 0, false},  {0, -8, false}, {0, 9, false},  {-8, -8, false},
      {9, 9, false},  {-7, 9, false}, {9, -7, false}, {-8, 8, false},
  };
  for (uint8_t p = 1; p <= PointCount; ++p) {
    for (const Offset& o : offsets) {
      // A hit takes the point and passes the turn, so each offset needs a fresh game.
      startGame();
      clickAt(game.board[p].x + o.dx, game.board[p].y + o.dy);
      // A miss expects an empty board, so the offset must not land in a neighbour's box either.
      // For point 1 at (147, 15), columns 140 to 155 hit while 139 and 156 miss.
      Owners expected{};
      if (o.hit) expected[p] = FirstSide;
      ASSERT_EQ(owners(), expected) << "point " << int{p} << " at " << o.dx << "," << o.dy;
      ASSERT_EQ(game.sideToMove, o.hit ? SecondSide : FirstSide);
    }
  }
}

TEST_F(BoardClick, PositionsFarOffTheBoardHitNothing) {
  // Below a box the unsigned difference wraps round to a large number rather than going negative.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{65535, 99}, std::pair{146, 65535},
                      std::pair{65535, 65535}, std::pair{146 + 65536 / 2, 99}}) {
    // Three of these clicks share a row or column with point 11 at (146, 99), so one matching
    // coordinate must not be enough for a hit.
    startGame();
    clickAt(x, y);
    EXPECT_EQ(owners(), Owners{}) << x << "," << y;
    EXPECT_EQ(MouseState.buttons, 1);
  }
}

TEST_F(BoardClick, AnOwnedPointOnlyWhenTheSideToMoveFlanksIt) {
  // SecondSide to move; FirstSide owns 1, 3 and 11, SecondSide 2 and 4, which flank 1 and 3.
  auto position = [] {
    startGame();
    Owners o{};
    o[2] = o[4] = SecondSide;
    o[1] = o[3] = o[11] = FirstSide;
    setOwners(o);
    game.sideToMove = SecondSide;
    // Point 1 is flanked just as 3 is, so only having been played last can explain its refusal.
    game.lastPoint = 1;
    return o;
  };
  struct Case {
    uint8_t point;
    bool taken;
  };
  for (Case c : {Case{3, true}, Case{1, false} /* played last */, Case{11, false} /* not flanked */,
                 Case{2, false} /* its own */, Case{5, true} /* empty */}) {
    Owners o = position();
    clickAt(game.board[c.point].x, game.board[c.point].y);
    if (c.taken) o[c.point] = SecondSide;
    EXPECT_EQ(owners(), o) << int{c.point};
    EXPECT_EQ(game.sideToMove, c.taken ? FirstSide : SecondSide) << int{c.point};
  }
}

TEST_F(BoardClick, TheQuitBoxEndsPlayFromRow183Down) {
  struct Case {
    int x, y;
    bool quits;
  };
  for (Case c : {Case{38, 183, true}, Case{53, 183, true}, Case{45, 199, true},
                 Case{45, 1000, true}, Case{45, 65535, true}, Case{37, 182, false},
                 Case{54, 190, false}, Case{45, 182, false}, Case{45, 0, false}}) {
    bool computer = game.vsComputer;
    clickAt(c.x, c.y);
    // The handler signals quitting by turning the button state from 1 to 3.
    EXPECT_EQ(MouseState.buttons, c.quits ? 3 : 1) << c.x << "," << c.y;
    EXPECT_EQ(game.vsComputer, computer) << c.x << "," << c.y;
    EXPECT_EQ(owners(), Owners{});
  }
}

TEST_F(BoardClick, OnlyTheButtonOfTheOtherModeSwitches) {
  struct Case {
    int x, y;
    bool vsComputerBefore;
    bool switches;
  };
  // Columns 24 to 37 switch the computer on and 4 to 22 switch it off, both in rows 183 to 195.
  // Column 23 belongs to neither, and pressing the button of the current mode does nothing.
  const Case cases[] = {
      {24, 183, false, true},  {37, 195, false, true},  {37, 190, false, true},
      {30, 189, true, false},  {23, 190, false, false}, {23, 190, true, false},
      {4, 183, true, true},    {22, 195, true, true},   {10, 190, false, false},
      {3, 190, true, false},   {38, 190, false, false}, {10, 182, true, false},
      {10, 196, true, false},  {30, 199, false, false}, {30, 182, false, false},
      {30, 196, false, false},
  };
  for (const Case& c : cases) {
    game.vsComputer = c.vsComputerBefore;
    // Green and blue get distinct values, so the expected writes show that a switch changes only
    // the red of each lamp.
    graphics.workPalette[modeLampComputer] =
        PaletteEntry{c.vsComputerBefore ? uint8_t{63} : uint8_t{0}, 11, 12};
    graphics.workPalette[modeLampTwoPlayer] =
        PaletteEntry{c.vsComputerBefore ? uint8_t{0} : uint8_t{63}, 13, 14};
    // Drops the writes of the earlier cases, so the log holds this click's alone.
    pc.machine().portLog.clear();
    pc.machine().portLog.enabled = true;
    clickAt(c.x, c.y);
    bool now = c.switches ? !c.vsComputerBefore : c.vsComputerBefore;
    EXPECT_EQ(game.vsComputer, now) << c.x << "," << c.y;
    auto writes = dacWrites(pc.machine().portLog);
    if (c.switches) {
      uint8_t computerRed = now ? 63 : 0;
      uint8_t twoPlayerRed = now ? 0 : 63;
      // The comparison also fixes the order: the computer's lamp is written first.
      std::vector<DacWrite> expected{{modeLampComputer, computerRed, 11, 12},
                                     {modeLampTwoPlayer, twoPlayerRed, 13, 14}};
      EXPECT_EQ(writes, expected) << c.x << "," << c.y;
      EXPECT_EQ(dacRed(modeLampComputer), computerRed);
      EXPECT_EQ(dacRed(modeLampTwoPlayer), twoPlayerRed);
    } else {
      EXPECT_TRUE(writes.empty()) << c.x << "," << c.y;
    }
    EXPECT_EQ(owners(), Owners{});
    EXPECT_EQ(MouseState.buttons, c.x >= 38 ? 3 : 1) << "column 38 is the quit box's";
  }
}

TEST_F(BoardClick, AfterTheGameOnlyTheQuitBoxAndTheModeButtonsWork) {
  Owners full{};
  for (uint8_t p = 1; p <= PointCount; ++p)
    full[p] = p % 2 ? FirstSide : SecondSide;
  setOwners(full);
  // With no side to move nothing counts as flanked, so even owned points cannot be taken.
  game.sideToMove = 0;
  game.lastPoint = 25;
  for (uint8_t p = 1; p <= PointCount; ++p)
    clickAt(game.board[p].x, game.board[p].y);
  EXPECT_EQ(owners(), full);
  EXPECT_EQ(game.sideToMove, 0);
  clickAt(30, 190);
  EXPECT_TRUE(game.vsComputer);
  clickAt(40, 190);
  EXPECT_EQ(MouseState.buttons, 3);
}
