#pragma once
// Taking a point: the side to move must own both points of one of its flanking pairs.
#include <array>
#include <cstdint>

#include "game/game_state.h"

struct FlankingList {
  uint8_t count = 0;
  std::array<std::array<uint8_t, 2>, 4> pairs{};
};

// For each point, its pairs: along its spoke, around its ring, and along the side of the star
// it lies on. An outer point has its ring pair only; the centre has the four lines through it.
inline constexpr std::array<FlankingList, PointCount + 1> flankingPairs{{
    {0, {}},
    {1, {{{2, 4}}}},                                // 1 outer N
    {1, {{{1, 9}}}},                                // 2 outer NW
    {3, {{{1, 22}, {5, 6}, {2, 4}}}},               // 3 middle N
    {1, {{{1, 13}}}},                               // 4 outer NE
    {3, {{{2, 7}, {3, 10}, {1, 9}}}},               // 5 middle NW
    {3, {{{4, 8}, {3, 12}, {1, 13}}}},              // 6 middle NE
    {2, {{{5, 11}, {22, 23}}}},                     // 7 inner NW
    {2, {{{6, 11}, {22, 24}}}},                     // 8 inner NE
    {1, {{{2, 18}}}},                               // 9 outer W
    {3, {{{9, 23}, {5, 16}, {2, 18}}}},             // 10 middle W
    {4, {{{22, 25}, {23, 24}, {8, 14}, {7, 15}}}},  // 11 centre
    {3, {{{13, 24}, {6, 17}, {4, 20}}}},            // 12 middle E
    {1, {{{4, 20}}}},                               // 13 outer E
    {2, {{{11, 16}, {23, 25}}}},                    // 14 inner SW
    {2, {{{11, 17}, {24, 25}}}},                    // 15 inner SE
    {3, {{{14, 18}, {10, 19}, {9, 21}}}},           // 16 middle SW
    {3, {{{15, 20}, {12, 19}, {13, 21}}}},          // 17 middle SE
    {1, {{{9, 21}}}},                               // 18 outer SW
    {3, {{{21, 25}, {16, 17}, {18, 20}}}},          // 19 middle S
    {1, {{{13, 21}}}},                              // 20 outer SE
    {1, {{{18, 20}}}},                              // 21 outer S
    {2, {{{3, 11}, {7, 8}}}},                       // 22 inner N
    {2, {{{10, 11}, {7, 14}}}},                     // 23 inner W
    {2, {{{11, 12}, {8, 15}}}},                     // 24 inner E
    {2, {{{11, 19}, {14, 15}}}},                    // 25 inner S
}};

// True when sideToMove owns both points of one of point's pairs. Out of 1..25: false. Once the
// game is over sideToMove is 0, and since every point is owned no pair matches.
inline bool isFlanked(uint8_t point) {
  if (point == 0 || point > PointCount) return false;
  const FlankingList& list = flankingPairs[point];
  for (uint8_t k = 0; k < list.count; ++k) {
    if (game.board[list.pairs[k][0]].owner == game.sideToMove &&
        game.board[list.pairs[k][1]].owner == game.sideToMove)
      return true;
  }
  return false;
}
