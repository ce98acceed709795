// The computer's coin: tossed only when a candidate ties the best so far, and a 0 takes it.
#include <gtest/gtest.h>

#include "game/computer.h"
#include "game/random.h"
#include "game_fixture.h"
#include "naive_rules.h"

namespace {
class ComputerCoin : public BoardScreen {};

// The computer's choice worked out from the candidates' values, tossing the program's own coin
// from the same generator state: a later candidate wins when it scores more, or when it ties
// and the toss gives 0; the point played last never becomes the choice, but a tie there still
// costs a toss.
uint8_t expectedChoice(const Owners& o, uint8_t lastPoint) {
  bool any = false;
  int best = 0;
  uint8_t choice = 0;
  for (auto [point, value] : naive::candidates(o)) {
    bool wins = !any || value > best || (value == best && randomBelow(2) == 0);
    any = true;
    if (wins && point != lastPoint) {
      best = value;
      choice = point;
    }
  }
  return choice;
}
}  // namespace

TEST_F(ComputerCoin, FollowsTheTossesOfTheGeneratorExactly) {
  // FirstSide opened at the centre: sixteen points share the best score, so nearly every
  // candidate is a toss. The second board has a single best, a take.
  Owners centre{};
  centre[11] = FirstSide;
  Owners take{};
  take[2] = SecondSide;
  take[4] = SecondSide;
  take[1] = FirstSide;
  take[9] = FirstSide;
  struct Case {
    Owners owners;
    uint8_t lastPoint;
  };
  for (const Case& c : {Case{centre, 11}, Case{take, 9}}) {
    for (uint64_t state : {1ull, 0x5DEECE66Dull, 0x0123456789ABCDEFull, 0xFFFFFFFFFFFFFFFFull}) {
      setOwners(c.owners);
      game.randomState = state;
      uint8_t expected = expectedChoice(c.owners, c.lastPoint);
      uint64_t stateAfterTosses = game.randomState;

      setOwners(c.owners);
      game.lastPoint = c.lastPoint;
      game.randomState = state;
      EXPECT_EQ(computerChoice(), expected) << "state " << state;
      EXPECT_EQ(game.randomState, stateAfterTosses) << "as many tosses as ties, state " << state;
    }
  }
}
