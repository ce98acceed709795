// The pause the program's thread stands still in, and the pace that moves on by as long.
#ifdef ZARN_DESKTOP_PROGRAM
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "host/common/wall_clock_pace.h"
#include "host/desktop/pause.h"

using namespace std::chrono_literals;

namespace {
// Waits for a state of the other thread; the machine may be loaded.
template <typename Reached>
bool eventually(Reached reached) {
  for (int look = 0; look < 6000 && !reached(); ++look)
    std::this_thread::sleep_for(10ms);
  return reached();
}

TEST(Pause, NothingHeldLetsTheProgramGoOnAtOnce) {
  Pause pause;
  EXPECT_FALSE(pause.held());
  EXPECT_EQ(pause.standStill(), Pause::Clock::duration::zero());
  pause.hold(PauseReason::PauseKey);
  pause.release(PauseReason::PauseKey);
  EXPECT_EQ(pause.standStill(), Pause::Clock::duration::zero());
}

TEST(Pause, TheProgramStandsUntilEveryReasonIsGoneAndIsToldHowLong) {
  Pause pause;
  pause.hold(PauseReason::HelpShown);
  pause.hold(PauseReason::Unfocused);
  EXPECT_TRUE(pause.heldFor(PauseReason::HelpShown));
  EXPECT_FALSE(pause.heldFor(PauseReason::PauseKey));
  std::atomic<bool> done = false;
  Pause::Clock::duration stood{};
  std::thread program([&] {
    stood = pause.standStill();
    done = true;
  });
  ASSERT_TRUE(eventually([&] { return pause.standing(); }));
  std::this_thread::sleep_for(200ms);  // the time the player is away
  pause.release(PauseReason::HelpShown);
  // One reason is left: the program still stands.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(done.load());
  EXPECT_TRUE(pause.standing());
  pause.release(PauseReason::Unfocused);
  program.join();
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(pause.standing());
  EXPECT_GE(stood, 250ms) << "told it stood less than it did";
}

TEST(Pause, AHoldCutsASleepShortAndAReleaseDoesNot) {
  Pause pause;
  std::atomic<bool> cut = false, done = false;
  std::thread program([&] {
    cut = pause.sleepFor(10min);
    done = true;
  });
  std::this_thread::sleep_for(20ms);
  pause.hold(PauseReason::PauseKey);
  ASSERT_TRUE(eventually([&] { return done.load(); })) << "the sleep went on under the pause";
  program.join();
  EXPECT_TRUE(cut.load());
  pause.release(PauseReason::PauseKey);
  EXPECT_FALSE(pause.sleepFor(1ms)) << "a sleep with nothing held is not cut";
}

TEST(WallClockPace, StandingStillMovesEveryMachineTimesMomentOnByAsLong) {
  const auto origin = WallClockPace::Clock::now();
  WallClockPace pace(origin);
  pace.stoodStill(3s);
  EXPECT_EQ(pace.wallAt(MachineTime::zero()), origin + 3s);
  EXPECT_EQ(pace.wallAt(std::chrono::milliseconds(5)), origin + 3s + 5ms);
  // The machine time the wall clock has reached is 3 s short of the wall clock's own.
  EXPECT_LT(pace.wallTime(), WallClockPace::Clock::now() - origin - 2s);
}
}  // namespace
#endif
