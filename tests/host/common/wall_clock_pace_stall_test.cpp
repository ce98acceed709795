// The window's pace after a stall (the process stopped, the window dragged): the lag is let go
// at the machine time the program has reached, whichever call comes first, so the game neither
// races to catch up nor sleeps for the time it was stopped.
#include <gtest/gtest.h>

#include "host/common/wall_clock_pace.h"

using namespace std::chrono_literals;

namespace {
// The margins are seconds wide: nothing here waits, and a loaded machine may pause the test a
// while between two looks at the clock.
TEST(WallClockPaceAfterAStall, TheProgramsCallsLetTheLagGoAtTheirMachineTime) {
  // Machine time 2 s, with the wall clock 30 s on from machine time 0.
  WallClockPace stopped(WallClockPace::Clock::now() - 30s);
  EXPECT_EQ(stopped.sleepAfterCalls(2s), MachineTime::zero());
  // The wall clock now stands at about machine time 2 s: not back at 0, not still at 30 s.
  EXPECT_GE(stopped.wallTime(), 2s);
  EXPECT_LT(stopped.wallTime(), 7s);
  // So the next calls and waits keep the pace from there.
  EXPECT_GT(stopped.sleepAfterCalls(12s), 5s);
  EXPECT_GT(stopped.sleepUntil(12s), 5s);
  EXPECT_LE(stopped.sleepUntil(12s), 10s);
}

TEST(WallClockPaceAfterAStall, AWaitLetsTheLagGoAtItsEnd) {
  WallClockPace stopped(WallClockPace::Clock::now() - 30s);
  EXPECT_EQ(stopped.sleepUntil(2s), MachineTime::zero());
  EXPECT_GE(stopped.wallTime(), 2s);
  EXPECT_LT(stopped.wallTime(), 7s);
}

TEST(WallClockPaceAfterAStall, ALagWithinTheBoundIsCaughtUpNotLetGo) {
  WallClockPace behind(WallClockPace::Clock::now() - WallClockPace::MaxLag / 2);
  EXPECT_EQ(behind.sleepAfterCalls(0ms), MachineTime::zero());
  EXPECT_GE(behind.wallTime(), WallClockPace::MaxLag / 2);
  EXPECT_EQ(behind.sleepUntil(0ms), MachineTime::zero());
  EXPECT_GE(behind.wallTime(), WallClockPace::MaxLag / 2);
}
}  // namespace
