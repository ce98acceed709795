#include "game/capture_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "game/board.h"
#include "game/game_state.h"
#include "shell/shell_state.h"
#include "star_geometry.h"

namespace {
std::set<star::Pair> tablePairs(uint8_t point) {
  std::set<star::Pair> pairs;
  const FlankingList& list = flankingPairs[point];
  for (uint8_t k = 0; k < list.count; ++k)
    pairs.insert(star::pair(list.pairs[k][0], list.pairs[k][1]));
  return pairs;
}

void fillBoard(uint16_t owner) {
  for (uint8_t p = 1; p <= PointCount; ++p)
    game.board[p].owner = owner;
}

uint16_t otherSide(uint16_t side) {
  return side == FirstSide ? SecondSide : FirstSide;
}
}  // namespace

TEST(SpokeTable, MatchesThePositionsOfThePoints) {
  // Each spoke runs from the centre in its compass direction, inner, middle, outer outward.
  std::set<uint8_t> all{star::Centre};
  const PointPosition c = PointPositions[star::Centre];
  for (const star::Spoke& s : star::Spokes) {
    double last = 0;
    for (uint8_t p : {s.inner, s.middle, s.outer}) {
      all.insert(p);
      double dx = PointPositions[p].x - c.x, dy = PointPositions[p].y - c.y;
      // Along the direction to within a few pixels across it.
      double across = std::abs(dx * s.dy - dy * s.dx) / std::hypot(s.dx, s.dy);
      double along = (dx * s.dx + dy * s.dy) / std::hypot(s.dx, s.dy);
      EXPECT_LE(across, 3.0) << s.name << " " << int{p};
      EXPECT_GT(along, last) << s.name << " " << int{p};
      last = along;
    }
  }
  EXPECT_EQ(all.size(), 25u);
}

TEST(FlankingPairs, AreExactlyThoseOfTheSpokesAndRings) {
  auto derived = star::derivedPairSets();
  size_t total = 0;
  for (uint8_t p = 1; p <= PointCount; ++p) {
    EXPECT_EQ(tablePairs(p), derived[p]) << "point " << int{p};
    EXPECT_EQ(flankingPairs[p].count, derived[p].size()) << "point " << int{p};
    total += flankingPairs[p].count;
  }
  EXPECT_EQ(total, 52u);
  EXPECT_EQ(flankingPairs[0].count, 0);
}

TEST(FlankingPairs, SpokeAndStarSidePairsAreStraightAndRingPairsAreNot) {
  auto derived = star::derivedPairs();
  for (uint8_t p = 1; p <= PointCount; ++p) {
    for (const star::KindedPair& k : derived[p]) {
      PointPosition a = PointPositions[k.pair.first], b = PointPositions[k.pair.second];
      PointPosition m = PointPositions[p];
      double abx = b.x - a.x, aby = b.y - a.y;
      double length = std::hypot(abx, aby);
      double off = std::abs(abx * (m.y - a.y) - aby * (m.x - a.x)) / length;
      double t = (abx * (m.x - a.x) + aby * (m.y - a.y)) / (length * length);
      if (k.kind == star::Kind::Ring) {
        EXPECT_GT(off, 8.0) << int{p};
      } else {
        EXPECT_LE(off, 2.0) << int{p} << " between " << int{k.pair.first} << ", "
                            << int{k.pair.second};
        EXPECT_GT(t, 0.0);
        EXPECT_LT(t, 1.0);
      }
    }
  }
}

TEST(IsFlanked, HoldsForExactlyTheFlankingPairsOfEachPoint) {
  // Every point, every two other points owned by the side to move and all the rest by the
  // other side (the tested point in either hand): a take only through one of its pairs.
  resetProgramState();
  auto derived = star::derivedPairSets();
  for (uint16_t side : {FirstSide, SecondSide}) {
    game.sideToMove = static_cast<uint8_t>(side);
    for (uint8_t p = 1; p <= PointCount; ++p) {
      for (uint8_t a = 1; a <= PointCount; ++a) {
        for (uint8_t b = static_cast<uint8_t>(a + 1); b <= PointCount; ++b) {
          if (a == p || b == p) continue;
          for (uint16_t ownerOfPoint : {otherSide(side), side, uint16_t{0}}) {
            fillBoard(otherSide(side));
            game.board[a].owner = side;
            game.board[b].owner = side;
            game.board[p].owner = ownerOfPoint;
            bool expected = derived[p].count(star::pair(a, b)) == 1;
            ASSERT_EQ(isFlanked(p), expected)
                << "point " << int{p} << " pair " << int{a} << ", " << int{b};
          }
        }
      }
    }
  }
}

TEST(IsFlanked, CasesOfTheOuterPointsAndTheCentre) {
  resetProgramState();
  game.sideToMove = SecondSide;
  game.board[2].owner = SecondSide;
  game.board[4].owner = SecondSide;
  game.board[1].owner = FirstSide;
  game.board[3].owner = FirstSide;
  game.board[22].owner = FirstSide;
  EXPECT_TRUE(isFlanked(1));
  game.board[4].owner = 0;
  game.board[3].owner = SecondSide;
  EXPECT_FALSE(isFlanked(1)) << "2, 3 is no pair of point 1";

  fillBoard(0);
  game.board[22].owner = SecondSide;
  game.board[23].owner = SecondSide;
  EXPECT_FALSE(isFlanked(11));
  game.board[25].owner = SecondSide;
  EXPECT_TRUE(isFlanked(11));
  game.sideToMove = FirstSide;
  EXPECT_FALSE(isFlanked(11)) << "judged for the side to move";
}

TEST(IsFlanked, NoPointOutsideTheBoard) {
  resetProgramState();
  initBoard();
  game.sideToMove = FirstSide;
  fillBoard(FirstSide);
  for (int p : {0, 26, 27, 100, 255})
    EXPECT_FALSE(isFlanked(static_cast<uint8_t>(p))) << p;
  EXPECT_TRUE(isFlanked(1));
}

TEST(IsFlanked, NothingOnceTheGameIsOver) {
  resetProgramState();
  game.sideToMove = 0;
  for (uint8_t p = 1; p <= PointCount; ++p)
    game.board[p].owner = p % 3 ? FirstSide : SecondSide;
  for (uint8_t p = 1; p <= PointCount; ++p)
    EXPECT_FALSE(isFlanked(p)) << int{p};
}
