#include "game/computer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "game/random.h"
#include "game_fixture.h"
#include "naive_rules.h"
#include "port_log_reading.h"

namespace {
// Positions as a game can leave them: some points empty, the rest in either hand.
std::vector<Owners> samplePositions(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<Owners> positions;
  while (static_cast<int>(positions.size()) < n) {
    Owners o{};
    int emptyShare = static_cast<int>(gen() % 80) + 10;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      int r = static_cast<int>(gen() % 100);
      o[p] = r < emptyShare ? 0 : (r % 2 ? FirstSide : SecondSide);
    }
    if (std::count(o.begin() + 1, o.end(), 0) == 0) continue;
    positions.push_back(o);
  }
  return positions;
}

class Computer : public BoardScreen {
 protected:
  // The computer to move, just after FirstSide played lastPoint.
  static void setUp(const Owners& o, uint8_t lastPoint) {
    setOwners(o);
    game.sideToMove = SecondSide;
    game.lastPoint = lastPoint;
  }
  static uint8_t movePlayed(const Owners& before) {
    Owners after = owners();
    uint8_t moved = 0;
    for (uint8_t p = 1; p <= PointCount; ++p) {
      if (after[p] == before[p]) continue;
      EXPECT_EQ(moved, 0) << "a second point changed: " << int{p};
      EXPECT_EQ(after[p], SecondSide);
      moved = p;
    }
    return moved;
  }
};

uint8_t someFirstSidePoint(const Owners& o, unsigned k) {
  std::vector<uint8_t> points;
  for (uint8_t p = 1; p <= PointCount; ++p)
    if (o[p] == FirstSide) points.push_back(p);
  return points.empty() ? 0 : points[k % points.size()];
}
}  // namespace

TEST_F(Computer, SearchScoreIsTheSumOfTheWeightedPlacementsTwoLevelsDeep) {
  std::vector<Owners> positions = samplePositions(12, 7);
  positions.push_back(Owners{});
  for (const Owners& o : positions) {
    for (uint8_t depth = 0; depth <= 2; ++depth) {
      setOwners(o);
      game.sideToMove = 0;
      EXPECT_EQ(searchScore(depth), naive::count(o, depth)) << "depth " << int{depth};
      EXPECT_EQ(owners(), o) << "the board as it was";
      EXPECT_EQ(game.sideToMove, depth == 0 ? 0 : FirstSide) << "the last trial's side";
    }
  }
}

TEST_F(Computer, SearchScoreOfTheOpeningPosition) {
  // FirstSide has played the centre. Each of 24 empty points is open to both sides; a count
  // any change to the weights or the order of the levels would move.
  Owners o{};
  o[11] = FirstSide;
  setOwners(o);
  EXPECT_EQ(searchScore(1), 24 * -1);
  EXPECT_EQ(searchScore(2), naive::count(o, 2));
}

TEST_F(Computer, TheSearchAsksNothingOfThePc) {
  setOwners(samplePositions(1, 3)[0]);
  pc.machine().portLog.enabled = true;
  MachineTime before = pc.machine().now();
  searchScore(SearchDepth);
  EXPECT_TRUE(pc.machine().portLog.entries.empty());
  EXPECT_EQ(pc.machine().now(), before);
}

TEST_F(Computer, PlaysTheBestCandidateAndChangesNothingElse) {
  seedRandomFromClock();
  unsigned k = 0;
  for (const Owners& o : samplePositions(40, 11)) {
    uint8_t last = someFirstSidePoint(o, k++);
    std::set<uint8_t> best = naive::bestChoices(o, last);
    ASSERT_FALSE(best.empty());
    setUp(o, last);
    computerMove();
    uint8_t played = movePlayed(o);
    EXPECT_TRUE(best.count(played) == 1) << "played " << int{played};
    EXPECT_NE(played, last);
    EXPECT_EQ(game.lastPoint, played);
    bool full = std::count(o.begin() + 1, o.end(), 0) == 1 && o[played] == 0;
    EXPECT_EQ(game.sideToMove, full ? 0 : FirstSide);
    EXPECT_TRUE(pc.machine().mouse.pointerVisible());
  }
}

TEST_F(Computer, ATakeScoresTheCaptureBonusOnTopOfItsCount) {
  // SecondSide owns 2 and 4; FirstSide owns 1 and 3, both flanked by that pair, and 11.
  Owners o{};
  o[2] = o[4] = SecondSide;
  o[1] = o[3] = o[11] = FirstSide;
  auto values = naive::candidates(o);
  Owners taken = o;
  taken[3] = SecondSide;
  EXPECT_EQ(values[3], CaptureBonus + naive::count(taken, 2));
  // The two takes outscore every placement on an empty point; whichever was not played last
  // is played.
  setUp(o, 1);
  computerMove();
  EXPECT_EQ(movePlayed(o), 3);
  setUp(o, 3);
  computerMove();
  EXPECT_EQ(movePlayed(o), 1);
}

TEST_F(Computer, TheBestCandidateIsSkippedWhenItIsThePointPlayedLast) {
  // Positions where FirstSide's stone just played is the one best candidate (a take that
  // scores the capture bonus), by the naive count: the computer plays the best of the others.
  // Board: '.' empty, 'f' FirstSide, 's' SecondSide, points 1 to 25.
  struct Case {
    const char* board;
    uint8_t playedLast;
  };
  const Case cases[] = {
      {".ff.ss.s.f....s........s.", 3},  {"ffs.sfssffsf.sfsfssfs.sss", 10},
      {"ffffss.fff..f..s...fff...", 10}, {"fs.ff.ff.ss.ff.f.fsff.f.f", 16},
      {".sfff.sfffsss.s..s..fss.s", 9},  {".sf.ssf....fss...sfff....", 3},
  };
  for (const Case& c : cases) {
    Owners o{};
    for (uint8_t p = 1; p <= PointCount; ++p)
      o[p] = c.board[p - 1] == 'f' ? FirstSide : c.board[p - 1] == 's' ? SecondSide : 0;
    setUp(o, c.playedLast);
    computerMove();
    uint8_t played = movePlayed(o);
    EXPECT_NE(played, c.playedLast) << c.board;
    EXPECT_TRUE(naive::bestChoices(o, c.playedLast).count(played) == 1) << c.board;
  }
}

TEST_F(Computer, AnEqualScoreReplacesTheBestSoFarOnTheTossOfACoin) {
  // FirstSide opened at the centre: the star looks the same from every spoke, and the middle
  // and outer rings share the best score, 16 points. Taken in order, each later one replaces the
  // best so far with probability one half: the last is played half the time, the one before it a
  // quarter, ... and the first as often as the second.
  Owners o{};
  o[11] = FirstSide;
  std::set<uint8_t> best = naive::bestChoices(o, 11);
  ASSERT_EQ(best.size(), 16u);
  std::vector<uint8_t> order(best.begin(), best.end());
  const size_t n = order.size();

  seedRandomFromClock();
  const int runs = 4096;
  std::vector<int> played(n, 0);
  for (int run = 0; run < runs; ++run) {
    setUp(o, 11);
    computerMove();
    uint8_t p = movePlayed(o);
    auto at = std::find(order.begin(), order.end(), p);
    ASSERT_NE(at, order.end()) << int{p};
    ++played[static_cast<size_t>(at - order.begin())];
  }
  // Rank k of n (from 0) is played with probability 2^-(n - k), the first with 2^-(n - 1).
  // Ranks expected fewer than 32 times are pooled into one class for the test: ranks 9 to 15
  // and the pool, eight classes.
  std::vector<double> expected(n);
  for (size_t k = 0; k < n; ++k)
    expected[k] = runs * std::ldexp(1.0, -static_cast<int>(n - std::max<size_t>(k, 1)));
  double pooledPlayed = 0, pooledExpected = 0, chiSquare = 0;
  for (size_t k = 0; k < n; ++k) {
    if (expected[k] < 32) {
      pooledPlayed += played[k];
      pooledExpected += expected[k];
      continue;
    }
    EXPECT_NEAR(played[k], expected[k], 5 * std::sqrt(expected[k])) << "rank " << k;
    chiSquare += (played[k] - expected[k]) * (played[k] - expected[k]) / expected[k];
  }
  chiSquare += (pooledPlayed - pooledExpected) * (pooledPlayed - pooledExpected) / pooledExpected;
  EXPECT_LT(chiSquare, 24.3) << "seven degrees of freedom, one in a thousand";
}

TEST_F(Computer, HidesTheCursorForTheSearchAndTheMove) {
  Owners o{};
  o[11] = FirstSide;
  setUp(o, 11);
  pc.machine().portLog.enabled = true;
  computerMove();
  std::vector<uint16_t> functions;
  for (const MouseCallSeen& c : mouseCalls(pc.machine().portLog))
    functions.push_back(c.function);
  EXPECT_EQ(functions, (std::vector<uint16_t>{MouseHideCursor, MouseHideCursor, MouseShowCursor,
                                              MouseShowCursor}));
  EXPECT_TRUE(pc.machine().mouse.pointerVisible());
}
