// Whole games on the headless PC: the pointer and buttons come from the host's timetable, as a
// person's hand would give them, and a pass of the board screen's loop reads them.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "game/board_input.h"
#include "game/computer.h"
#include "game/random.h"
#include "machine/machine.h"
#include "naive_rules.h"

using namespace std::chrono_literals;

namespace {

struct MoveSeen {
  uint8_t mover;
  uint8_t lastPointBefore;
  Owners before;
  Owners after;
};

// A player at the mouse: whenever the cursor shows and it is a person's turn, a press on a
// point the player may take, released a little later. Now and then a press on a point that
// must be refused first: its own stone, or the point just played.
class Hand {
 public:
  Hand(HeadlessPc& pc, unsigned seed, bool playsSecondSide)
      : pc_(pc), gen_(seed), both_(playsSecondSide) {}

  void start(MachineTime at) {
    pc_.at(at, [this](Machine& m) { tick(m); });
  }
  // The points the hand meant to play, in order.
  std::vector<uint8_t> intended;
  int refusedPresses = 0;

 private:
  void tick(Machine& m) {
    if (game.sideToMove == 0) return;
    if (m.mouse.buttons() != 0) {
      m.buttonsChanged(0);
    } else if (m.mouse.pointerVisible() && (game.sideToMove == FirstSide || both_)) {
      press(m);
    }
    pc_.at(m.now() + 20ms, [this](Machine& mm) { tick(mm); });
  }

  void press(Machine& m) {
    Owners o{};
    for (uint8_t p = 1; p <= PointCount; ++p)
      o[p] = game.board[p].owner;
    uint8_t side = game.sideToMove;
    std::vector<uint8_t> legal, takes, refused;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      if (naive::legalFor(o, p, side, game.lastPoint)) {
        legal.push_back(p);
        if (o[p] != 0) takes.push_back(p);
      } else if (o[p] == side || p == game.lastPoint) {
        refused.push_back(p);
      }
    }
    uint8_t target;
    if (!refused.empty() && gen_() % 4 == 0) {
      target = refused[gen_() % refused.size()];
      ++refusedPresses;
    } else if (!takes.empty() && takesLeft_ > 0) {
      target = takes[gen_() % takes.size()];
      --takesLeft_;
      intended.push_back(target);
    } else {
      std::vector<uint8_t> empty;
      for (uint8_t p : legal)
        if (o[p] == 0) empty.push_back(p);
      target = empty[gen_() % empty.size()];
      intended.push_back(target);
    }
    int dx = static_cast<int>(gen_() % 16) - 7, dy = static_cast<int>(gen_() % 16) - 7;
    m.pointerMoved(game.board[target].x + dx, game.board[target].y + dy);
    m.buttonsChanged(1);
  }

  HeadlessPc& pc_;
  std::mt19937 gen_;
  bool both_;
  int takesLeft_ = 6;
};

class PlayedGame : public BoardScreen {
 protected:
  // The board screen's loop, its turn step: a person's turn reads the mouse and hands a press
  // of the left button alone to the click handler; the computer's turn moves at once.
  void playToTheEnd() {
    pc.host().timeLimit = pc.machine().now() + 30min;
    auto result = pc.run([this] {
      while (game.sideToMove != 0) {
        Owners before = owners();
        uint8_t mover = game.sideToMove, last = game.lastPoint;
        if (game.sideToMove == FirstSide || !game.vsComputer) {
          mouseCall(MouseRead);
          MouseState.x = static_cast<uint16_t>(MouseState.x >> 1);
          if (MouseState.buttons == 1) handleBoardClick();
        } else {
          computerMove();
        }
        if (owners() != before) moves.push_back({mover, last, before, owners()});
      }
    });
    ASSERT_FALSE(result.has_value());
    ASSERT_FALSE(pc.stopped()) << "the game did not come to its end";
  }

  void expectEveryMoveLegal() {
    for (size_t k = 0; k < moves.size(); ++k) {
      const MoveSeen& m = moves[k];
      int changed = 0;
      for (uint8_t p = 1; p <= PointCount; ++p) {
        if (m.before[p] == m.after[p]) continue;
        ++changed;
        EXPECT_EQ(m.after[p], m.mover) << "move " << k;
        EXPECT_TRUE(naive::legalFor(m.before, p, m.mover, m.lastPointBefore))
            << "move " << k << " on " << int{p};
      }
      EXPECT_EQ(changed, 1) << "move " << k;
      EXPECT_EQ(m.mover, k % 2 ? SecondSide : FirstSide) << "turns alternate, move " << k;
    }
  }

  void expectTheFinalBoard() {
    Owners o = owners();
    int first = 0, second = 0;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      ASSERT_NE(o[p], 0);
      first += o[p] == FirstSide;
      second += o[p] == SecondSide;
      // The centre of every stone in one of its side's two centre shades.
      uint8_t centre = pixel(game.board[p].x, game.board[p].y);
      EXPECT_TRUE(centre == o[p] || centre == o[p] - 1) << int{p};
    }
    EXPECT_EQ(game.firstScore, first - 1);
    EXPECT_EQ(game.secondScore, second);
    EXPECT_EQ(game.sideToMove, 0);
    EXPECT_EQ(game.lastPoint, playedPoint(moves.back()));
  }

  static uint8_t playedPoint(const MoveSeen& m) {
    for (uint8_t p = 1; p <= PointCount; ++p)
      if (m.before[p] != m.after[p]) return p;
    return 0;
  }

  std::vector<MoveSeen> moves;
};
}  // namespace

TEST_F(PlayedGame, TwoPeoplePlayAWholeGameByClicks) {
  seedRandomFromClock();
  Hand hand(pc, 2024, true);
  hand.start(pc.machine().now() + 10ms);
  playToTheEnd();
  expectEveryMoveLegal();
  expectTheFinalBoard();
  ASSERT_EQ(moves.size(), hand.intended.size());
  for (size_t k = 0; k < moves.size(); ++k)
    EXPECT_EQ(playedPoint(moves[k]), hand.intended[k]);
  EXPECT_GT(hand.refusedPresses, 3) << "refused presses were tried, and changed nothing";
  EXPECT_GT(moves.size(), 25u) << "with takes, more moves than points";
}

TEST_F(PlayedGame, APersonPlaysTheComputerToTheEnd) {
  seedRandomFromClock();
  // First a click on the computer's button, then the game.
  pc.at(pc.machine().now() + 10ms, [](Machine& m) {
    m.pointerMoved(30, 190);
    m.buttonsChanged(1);
  });
  pc.at(pc.machine().now() + 20ms, [](Machine& m) { m.buttonsChanged(0); });
  Hand hand(pc, 77, false);
  hand.start(pc.machine().now() + 30ms);
  playToTheEnd();
  EXPECT_TRUE(game.vsComputer);
  EXPECT_EQ(dacRed(modeLampComputer), 63);
  EXPECT_EQ(dacRed(modeLampTwoPlayer), 0);
  expectEveryMoveLegal();
  expectTheFinalBoard();
  EXPECT_GE(moves.size(), 25u);
  for (size_t k = 1; k < moves.size(); k += 2) {
    const MoveSeen& m = moves[k];
    EXPECT_TRUE(naive::bestChoices(m.before, m.lastPointBefore).count(playedPoint(m)) == 1)
        << "the computer's move " << k << " is one of its best";
  }
}
