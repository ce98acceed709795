#include "game/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "game/game_state.h"
#include "host/headless/headless_pc.h"
#include "shell/shell_state.h"

namespace {
std::vector<uint16_t> draws(uint16_t n, int count) {
  std::vector<uint16_t> out;
  for (int i = 0; i < count; ++i)
    out.push_back(randomBelow(n));
  return out;
}

std::vector<uint16_t> drawsAfterSeedAt(uint32_t clockSeconds) {
  MachineConfig config;
  config.clockSeconds = clockSeconds;
  HeadlessPc pc(config);
  resetProgramState();
  seedRandomFromClock();
  return draws(1000, 50);
}
}  // namespace

TEST(RandomBelow, StaysBelowItsBoundAndReachesEveryValue) {
  HeadlessPc pc;
  resetProgramState();
  for (int bound : {1, 2, 3, 7, 89, 53, 1000, 65535}) {
    auto n = static_cast<uint16_t>(bound);
    std::vector<bool> seen(n, false);
    int reached = 0;
    for (int i = 0; i < 200000 && reached < std::min<int>(n, 1000); ++i) {
      uint16_t v = randomBelow(n);
      ASSERT_LT(v, n);
      if (!seen[v]) {
        seen[v] = true;
        ++reached;
      }
    }
    EXPECT_EQ(reached, std::min<int>(n, 1000)) << "n = " << n;
  }
}

TEST(RandomBelow, IsUniformForBoundsThatDoNotDivideTheWord) {
  // A draw taken modulo n would favour the low values for n = 40,000 by half as much again
  // (65,536 = 40,000 + 25,536): the first 25,536 values would turn up 2 times in 3 more often.
  HeadlessPc pc;
  resetProgramState();
  for (int bound : {3, 7, 40000}) {
    auto n = static_cast<uint16_t>(bound);
    const int count = 700000;
    int low = 0;
    uint16_t lowEnd = static_cast<uint16_t>(n == 40000 ? 25536 : n / 2);
    std::vector<int> histogram(n, 0);
    for (int i = 0; i < count; ++i) {
      uint16_t v = randomBelow(n);
      ++histogram[v];
      if (v < lowEnd) ++low;
    }
    double expected = static_cast<double>(count) * lowEnd / n;
    double sigma = std::sqrt(expected * (1.0 - static_cast<double>(lowEnd) / n));
    EXPECT_NEAR(low, expected, 5 * sigma) << "n = " << n;
    if (n < 100) {
      for (uint16_t v = 0; v < n; ++v)
        EXPECT_NEAR(histogram[v], count / n, 5 * std::sqrt(count / n)) << n << " " << v;
    }
  }
}

TEST(RandomBelow, SuccessiveDrawsAreIndependent) {
  // The stone animation draws a column and then a row: every one of the 49 cells must come up
  // equally often, which a generator with poor low bits fails.
  HeadlessPc pc;
  resetProgramState();
  std::array<int, 49> cells{};
  const int count = 490000;
  for (int k = 0; k < count; ++k) {
    uint16_t i = randomBelow(7);
    uint16_t j = randomBelow(7);
    ++cells[i * 7 + j];
  }
  for (int c : cells)
    EXPECT_NEAR(c, count / 49, 5 * std::sqrt(count / 49.0));
}

TEST(SeedRandomFromClock, TheSameTimeOfDayGivesTheSameDraws) {
  EXPECT_EQ(drawsAfterSeedAt(12 * 3600), drawsAfterSeedAt(12 * 3600));
  EXPECT_EQ(drawsAfterSeedAt(23 * 3600 + 59 * 60), drawsAfterSeedAt(23 * 3600 + 59 * 60));
}

TEST(SeedRandomFromClock, AnotherTimeOfDayGivesOtherDraws) {
  EXPECT_NE(drawsAfterSeedAt(12 * 3600), drawsAfterSeedAt(12 * 3600 + 1));
  EXPECT_NE(drawsAfterSeedAt(0), drawsAfterSeedAt(1));
}

TEST(SeedRandomFromClock, ForgetsWhatWasDrawnBefore) {
  HeadlessPc pc;
  resetProgramState();
  seedRandomFromClock();
  std::vector<uint16_t> first = draws(1000, 20);
  resetProgramState();
  draws(7, 123);  // a different history before the same seed
  seedRandomFromClock();
  EXPECT_EQ(draws(1000, 20), first);
}
