#pragma once
// The star as the tests see it, from its eight spokes alone: the flanking pairs each point
// ought to have, worked out here without the game's own table.
#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace star {

constexpr uint8_t Centre = 11;

struct Spoke {
  const char* name;
  int dx, dy;  // the compass direction on the screen (y grows downward)
  uint8_t inner, middle, outer;
};

// N, NE, E, SE, S, SW, W, NW: each spoke's neighbours are the entries either side.
constexpr std::array<Spoke, 8> Spokes{{
    {"N", 0, -1, 22, 3, 1},
    {"NE", 1, -1, 8, 6, 4},
    {"E", 1, 0, 24, 12, 13},
    {"SE", 1, 1, 15, 17, 20},
    {"S", 0, 1, 25, 19, 21},
    {"SW", -1, 1, 14, 16, 18},
    {"W", -1, 0, 23, 10, 9},
    {"NW", -1, -1, 7, 5, 2},
}};

using Pair = std::pair<uint8_t, uint8_t>;

inline Pair pair(uint8_t a, uint8_t b) {
  return a < b ? Pair{a, b} : Pair{b, a};
}

enum class Kind { Spoke, Ring, StarSide };
struct KindedPair {
  Kind kind;
  Pair pair;
};

// The pairs of every point, by kind.
inline std::array<std::vector<KindedPair>, 26> derivedPairs() {
  std::array<std::vector<KindedPair>, 26> pairs;
  for (int s = 0; s < 8; ++s) {
    const Spoke& here = Spokes[s];
    const Spoke& before = Spokes[(s + 7) % 8];
    const Spoke& after = Spokes[(s + 1) % 8];
    const Spoke& opposite = Spokes[(s + 4) % 8];
    pairs[here.outer].push_back({Kind::Ring, pair(before.outer, after.outer)});
    pairs[here.middle].push_back({Kind::Spoke, pair(here.outer, here.inner)});
    pairs[here.middle].push_back({Kind::Ring, pair(before.middle, after.middle)});
    pairs[here.middle].push_back({Kind::StarSide, pair(before.outer, after.outer)});
    pairs[here.inner].push_back({Kind::Spoke, pair(here.middle, Centre)});
    pairs[here.inner].push_back({Kind::Ring, pair(before.inner, after.inner)});
    if (s < 4) pairs[Centre].push_back({Kind::Spoke, pair(here.inner, opposite.inner)});
  }
  return pairs;
}

inline std::array<std::set<Pair>, 26> derivedPairSets() {
  std::array<std::set<Pair>, 26> sets;
  auto pairs = derivedPairs();
  for (int p = 0; p < 26; ++p)
    for (const KindedPair& k : pairs[p])
      sets[p].insert(k.pair);
  return sets;
}

}  // namespace star
