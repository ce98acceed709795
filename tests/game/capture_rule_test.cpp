#include "game/capture_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "game/board.h"
#include "game/game_state.h"
#include "shell/shell_state.h"
#include "support/star_geometry.h"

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

TEST(Board, PutsThePointsOnTheSpokesOfTheStar) {
  // The game's board as a new game lays it out, over a board that held something else: each
  // spoke runs from the centre in its compass direction, inner, middle, outer outward.
  resetProgramState();
  for (uint8_t p = 1; p <= PointCount; ++p)
    game.board[p] = {uint16_t(p * 3), uint16_t(p * 5), FirstSide};
  initBoard();
  auto at = [](uint8_t p) { return PointPosition{game.board[p].x, game.board[p].y}; };
  std::set<uint8_t> all{star::Centre};
  const PointPosition c = at(star::Centre);
  for (const star::Spoke& s : star::Spokes) {
    double last = 0;
    for (uint8_t p : {s.inner, s.middle, s.outer}) {
      all.insert(p);
      double dx = at(p).x - c.x, dy = at(p).y - c.y;
      // Along the direction to within a few pixels across it.
      double across = std::abs(dx * s.dy - dy * s.dx) / std::hypot(s.dx, s.dy);
      double along = (dx * s.dx + dy * s.dy) / std::hypot(s.dx, s.dy);
      EXPECT_LE(across, 3.0) << s.name << " " << int{p};
      EXPECT_GT(along, last) << s.name << " " << int{p};
      last = along;
    }
  }
  EXPECT_EQ(all.size(), 25u);
  // Points 1 to 21 in reading order: row by row from the top, left to right in a row.
  for (uint8_t p = 2; p <= 21; ++p) {
    const PointPosition a = at(static_cast<uint8_t>(p - 1)), b = at(p);
    EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x < b.x)) << int{p - 1} << " before " << int{p};
  }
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

TEST(FlankingPairs, OfEachPlaceAreItsStraightLinesAndItsRing) {
  // The game's own table, pair by pair, on the board's own positions: a pair is straight (the
  // point between its two, on the line that joins them to within two pixels) or a ring pair
  // (the point well off that line). An outer point has its ring pair alone, a middle point two
  // straight pairs (its spoke, its side of the star) and its ring, an inner point its spoke and
  // its ring, the centre its four lines.
  std::map<uint8_t, std::pair<int, int>> straightAndRing;  // by point
  for (const star::Spoke& s : star::Spokes) {
    straightAndRing[s.outer] = {0, 1};
    straightAndRing[s.middle] = {2, 1};
    straightAndRing[s.inner] = {1, 1};
  }
  straightAndRing[star::Centre] = {4, 0};
  for (uint8_t p = 1; p <= PointCount; ++p) {
    int straight = 0, ring = 0;
    const FlankingList& list = flankingPairs[p];
    for (uint8_t k = 0; k < list.count; ++k) {
      const PointPosition a = PointPositions[list.pairs[k][0]],
                          b = PointPositions[list.pairs[k][1]];
      const PointPosition m = PointPositions[p];
      double abx = b.x - a.x, aby = b.y - a.y;
      double length = std::hypot(abx, aby);
      double off = std::abs(abx * (m.y - a.y) - aby * (m.x - a.x)) / length;
      double t = (abx * (m.x - a.x) + aby * (m.y - a.y)) / (length * length);
      if (off <= 2.0 && t > 0.0 && t < 1.0)
        ++straight;
      else if (off > 8.0)
        ++ring;
      else
        ADD_FAILURE() << int{p} << ": the pair " << int{list.pairs[k][0]} << ", "
                      << int{list.pairs[k][1]} << " is neither a line through it nor its ring";
    }
    EXPECT_EQ(std::make_pair(straight, ring), straightAndRing[p]) << "point " << int{p};
  }
  // Point 1 lies 24 pixels above the line from 2 to 4, its ring pair.
  EXPECT_EQ(PointPositions[2].y - PointPositions[1].y, 24);
  EXPECT_EQ(PointPositions[4].y, PointPositions[2].y);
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
