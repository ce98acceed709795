#pragma once
// The machine's clock against the wall clock, for a host in real time (the desktop, a browser
// page). Machine time moves only by the program's calls and waits; the host sleeps until the
// wall clock has caught up with it, so that machine time never runs ahead of it by more than a
// sleep's grain. A machine that falls far behind (the process stopped, the window dragged) does
// not race to catch up: the lag is let go, as the PC would simply have been switched off a while.
#include <chrono>

#include "machine/machine_time.h"

class WallClockPace {
 public:
  using Clock = std::chrono::steady_clock;

  // How far the program's calls may take machine time past the wall clock before the host
  // sleeps: sleeping at every call of a microsecond would cost more than the calls.
  static constexpr MachineTime Slack = std::chrono::milliseconds(1);
  // How far machine time may fall behind the wall clock before the lag is let go.
  static constexpr MachineTime MaxLag = std::chrono::milliseconds(250);

  // The host slept on purpose through moments in which nothing changed for the program: the
  // machine is behind the wall clock up to `until` and catches up with it, tick by tick, rather
  // than have that lag let go; the time of day it keeps stays that of the wall clock.
  void catchUpTo(MachineTime until) { catchUpTo_ = until; }
  // Where the machine is catching up to; nothing to catch up once it is past.
  MachineTime catchingUpTo() const { return catchUpTo_; }
  bool caughtUp(MachineTime now) const { return now >= catchUpTo_; }

  // Machine time 0 is now, or the moment given.
  WallClockPace() : origin_(Clock::now()) {}
  explicit WallClockPace(Clock::time_point origin) : origin_(origin) {}

  // The machine time the wall clock has reached.
  MachineTime wallTime() const {
    return std::chrono::duration_cast<MachineTime>(Clock::now() - origin_);
  }
  // The wall clock's moment for a machine time.
  Clock::time_point wallAt(MachineTime time) const {
    return origin_ + std::chrono::duration_cast<Clock::duration>(time);
  }
  // The machine stood still this long (a pause, the help page): the wall clock's moment for
  // every machine time moves on by it, so that the run goes on as if the time had not passed.
  void stoodStill(Clock::duration length) { origin_ += length; }
  // How long to sleep after the program's calls took machine time to now: nothing while it is
  // within Slack of the wall clock. Lets a lag past MaxLag go first.
  MachineTime sleepAfterCalls(MachineTime now) {
    letLagGo(now);
    MachineTime ahead = now - wallTime();
    return ahead > Slack ? ahead : MachineTime::zero();
  }
  // How long to sleep until the wall clock reaches a wait's end. Lets a lag past MaxLag go first.
  MachineTime sleepUntil(MachineTime deadline) {
    letLagGo(deadline);
    MachineTime ahead = deadline - wallTime();
    return ahead > MachineTime::zero() ? ahead : MachineTime::zero();
  }

 private:
  void letLagGo(MachineTime now) {
    if (now < catchUpTo_) return;
    MachineTime lag = wallTime() - now;
    if (lag > MaxLag) origin_ += std::chrono::duration_cast<Clock::duration>(lag);
  }

  Clock::time_point origin_;
  MachineTime catchUpTo_ = MachineTime::min();
};
