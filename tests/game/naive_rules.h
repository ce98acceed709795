#pragma once
// The rules worked out the long way, for checking the game against: on a copy of the owners,
// with the flanking pairs derived from the spokes.
#include <map>
#include <set>
#include <vector>

#include "game_fixture.h"
#include "support/star_geometry.h"

namespace naive {

// The computer's count: list every placement open to either side with its weight per level,
// then add weight x depth and the count of the board after it, one level down.
struct Placement {
  uint8_t point;
  uint16_t side;
  int weight;
};

inline const std::array<std::set<star::Pair>, 26>& pairSets() {
  static const auto sets = star::derivedPairSets();
  return sets;
}

inline bool flankedFor(const Owners& o, uint8_t point, uint16_t side) {
  for (const star::Pair& p : pairSets()[point])
    if (o[p.first] == side && o[p.second] == side) return true;
  return false;
}

inline std::vector<Placement> placements(const Owners& o) {
  std::vector<Placement> list;
  for (uint8_t i = 1; i <= PointCount; ++i) {
    if (o[i] == 0) {
      list.push_back({i, SecondSide, 0});
      list.push_back({i, FirstSide, -1});
    } else if (o[i] == FirstSide && flankedFor(o, i, SecondSide)) {
      list.push_back({i, SecondSide, 2});
    } else if (o[i] == SecondSide && flankedFor(o, i, FirstSide)) {
      list.push_back({i, FirstSide, -3});
    }
  }
  return list;
}

inline int count(const Owners& o, int depth) {
  if (depth == 0) return 0;
  int sum = 0;
  for (const Placement& p : placements(o)) {
    Owners after = o;
    after[p.point] = p.side;
    sum += p.weight * depth + count(after, depth - 1);
  }
  return sum;
}

// Every point open to SecondSide with what it scores as the computer's candidate.
inline std::map<uint8_t, int> candidates(const Owners& o) {
  std::map<uint8_t, int> values;
  for (const Placement& p : placements(o)) {
    if (p.side != SecondSide) continue;
    Owners after = o;
    after[p.point] = SecondSide;
    values[p.point] = (o[p.point] == FirstSide ? 600 : 0) + count(after, 2);
  }
  return values;
}

// The candidates the computer may pick: the best scores, the point played last left out.
inline std::set<uint8_t> bestChoices(const Owners& o, uint8_t lastPoint) {
  std::set<uint8_t> best;
  int bestValue = 0;
  for (auto [point, value] : candidates(o)) {
    if (point == lastPoint) continue;
    if (best.empty() || value > bestValue) {
      best = {point};
      bestValue = value;
    } else if (value == bestValue) {
      best.insert(point);
    }
  }
  return best;
}

// A move a side may make: an empty point, or one of the other side's that it flanks; never
// the point played last.
inline bool legalFor(const Owners& o, uint8_t point, uint16_t side, uint8_t lastPoint) {
  if (point == lastPoint || o[point] == side) return false;
  return o[point] == 0 || flankedFor(o, point, side);
}

}  // namespace naive
