#include "host/common/wall_clock_pace.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {
// The margins are wide: nothing here waits, and a loaded machine may pause the test a while
// between two looks at the clock.
TEST(WallClockPace, SleepsOnlyWhenMachineTimeIsAheadOfTheWallClock) {
  WallClockPace pace;
  EXPECT_EQ(pace.sleepAfterCalls(0ms), MachineTime::zero());
  EXPECT_EQ(pace.sleepAfterCalls(WallClockPace::Slack / 2), MachineTime::zero())
      << "within the slack the calls go on";
  EXPECT_GT(pace.sleepAfterCalls(10s), 5s);
  EXPECT_GT(pace.sleepUntil(10s), 5s);
  EXPECT_LE(pace.sleepUntil(10s), 10s);
}

TEST(WallClockPace, ALongLagIsLetGoAndAShortOneKept) {
  // The wall clock 30 s on from machine time 0: a machine stopped half a minute.
  WallClockPace stopped(WallClockPace::Clock::now() - 30s);
  EXPECT_EQ(stopped.sleepUntil(1s), MachineTime::zero());
  // Let go: machine time 1 s is now about the wall clock's, so 10 s is well ahead of it.
  EXPECT_GT(stopped.sleepUntil(10s), 5s);

  // 100 ms behind is caught up by the next waits instead.
  WallClockPace behind(WallClockPace::Clock::now() - 100ms);
  EXPECT_EQ(behind.sleepAfterCalls(0ms), MachineTime::zero());
  EXPECT_GE(behind.wallTime(), 100ms);
}

// The host slept through ticks on purpose: the machine catches up with the wall clock, and the
// time of day it keeps stays the wall clock's. A lag past the moment it catches up to is still
// a stopped machine's, and let go.
TEST(WallClockPace, ALagSleptOnPurposeIsCaughtUpNotLetGo) {
  WallClockPace slept(WallClockPace::Clock::now() - 30s);
  slept.catchUpTo(30s);
  EXPECT_EQ(slept.sleepAfterCalls(1s), MachineTime::zero());
  EXPECT_EQ(slept.sleepUntil(2s), MachineTime::zero());
  EXPECT_GE(slept.wallTime(), 30s) << "the lag was kept";
  EXPECT_FALSE(slept.caughtUp(29s));
  EXPECT_TRUE(slept.caughtUp(30s));

  WallClockPace stoppedAfter(WallClockPace::Clock::now() - 30s);
  stoppedAfter.catchUpTo(1s);
  EXPECT_EQ(stoppedAfter.sleepUntil(1s), MachineTime::zero());
  EXPECT_GT(stoppedAfter.sleepUntil(10s), 5s) << "the lag past the catch-up was let go";
}
}  // namespace
